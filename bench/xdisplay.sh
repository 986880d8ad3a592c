# Sourced by the window benchmarks: makes sure a virtual X display is there for them. Installs
# Xvfb when it is missing, and starts one on a free display number unless BENCH_DISPLAY names
# a display to use. The display started here stops when the sourcing script exits.
bench_xvfb_pid=""
bench_stop_xvfb() { [[ -n $bench_xvfb_pid ]] && kill "$bench_xvfb_pid" 2>/dev/null; true; }

if [[ -n ${BENCH_DISPLAY:-} ]]; then
  export DISPLAY=$BENCH_DISPLAY
else
  if ! command -v Xvfb >/dev/null; then
    echo "installing xvfb" >&2
    apt-get update -qq >&2 && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq xvfb >&2
  fi
  for n in $(seq 90 140); do
    [[ -e /tmp/.X11-unix/X$n || -e /tmp/.X$n-lock ]] && continue
    Xvfb ":$n" -screen 0 1080x1920x24 -nolisten tcp >/dev/null 2>&1 &
    bench_xvfb_pid=$!
    export DISPLAY=":$n"
    for _ in $(seq 50); do [[ -e /tmp/.X11-unix/X$n ]] && break; sleep 0.1; done
    break
  done
  [[ -n $bench_xvfb_pid ]] || { echo "no free X display number" >&2; exit 1; }
  trap bench_stop_xvfb EXIT
fi
