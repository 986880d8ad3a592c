#!/usr/bin/env bash
# Proves the build keeps the layers: a game-side file that includes SDL, a puzzle file that
# includes the game screen, and an engine UI file that includes the renderer all fail to compile
# for that reason; and every file of the game's layers is compiled behind the SDL fence, with no
# SDL folder on its include path.
#   check.sh SOURCE_DIR BUILD_DIR
set -uo pipefail
source=$1 build=$2
status=0

expect_refused() {  # target, what the compiler must say
  local out
  if out=$(cmake --build "$build" --target "$1" 2>&1); then
    echo "FAIL: $1 compiled; the layers do not hold"
    status=1
  elif ! grep -q -- "$2" <<<"$out"; then
    echo "FAIL: $1 failed, but not with \"$2\":"
    grep -m 5 -E 'error' <<<"$out"
    status=1
  else
    echo "ok: $1 refused ($2)"
  fi
}
expect_refused layer_probe_game_sdl "the game does not use SDL"
expect_refused layer_probe_puzzles_game "game/GameManager.h\(: No such file\|' file not found\)"
expect_refused layer_probe_engine_ui_render "engine/render/Painter.h\(: No such file\|' file not found\)"

# Every compiled source of the game's folders carries the fence ahead of anything else.
python3 - "$source" "$build/compile_commands.json" <<'PY' || status=1
import json, re, sys
layers = ("base", "input", "services", "audio", "puzzles", "game")
bad, seen = [], 0
folders = "|".join(layers)
for entry in json.load(open(sys.argv[2])):
    if not re.fullmatch(re.escape(sys.argv[1].rstrip("/")) + r"/(%s)/.+\.cpp" % folders, entry["file"]):
        continue
    seen += 1
    command = entry.get("command") or " ".join(entry["arguments"])
    if "sdl-fence" not in command or re.search(r"-(I|isystem) ?\S*/SDL2\b", command):
        bad.append(entry["file"])
if bad or seen == 0:
    print("FAIL: compiled without the SDL fence:", *bad[:10], sep="\n  ")
    sys.exit(1)
print(f"ok: {seen} game-side sources compile behind the SDL fence")
PY
exit $status
