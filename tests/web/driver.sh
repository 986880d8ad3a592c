#!/usr/bin/env bash
# Installs the browser driver (puppeteer-core, at the version of tests/web/package-lock.json)
# into DIR without any browser of its own: the checks drive the machine's Chromium.
#   tests/web/driver.sh DIR
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
dir=${1:?usage: tests/web/driver.sh DIR}
mkdir -p "$dir"
if ! cmp -s "$here/package-lock.json" "$dir/package-lock.json" || [[ ! -d $dir/node_modules/puppeteer-core ]]; then
  cp "$here/package.json" "$here/package-lock.json" "$dir/"
  (cd "$dir" && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error >/dev/null)
fi
if ! command -v chromium >/dev/null && [[ -z ${CHROMIUM:-} ]]; then
  as_root=(); (( EUID == 0 )) || as_root=(sudo)
  echo "tests/web/driver.sh: installing chromium" >&2
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=900 update -q </dev/null >/dev/null
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=900 install -y -q \
    --no-install-recommends chromium </dev/null >/dev/null
fi
