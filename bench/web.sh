#!/usr/bin/env bash
# The browser build's sizes and first-frame times (bench/web_start.mjs) into bench/WEB.md, which
# bench/report.py carries into bench/RESULTS.md; this run also puts it there at once.
#   RUNS=N   page loads of each kind (default 7)
#   PORT=N   where the site is served on 127.0.0.1 (default 8616)
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/web >&2
bash tests/web/driver.sh build-web/browser-checks
table=$(node bench/web_start.mjs build-web/site build-web/browser-checks "${PORT:-8616}" "${RUNS:-7}")
{
  echo "## The browser build"
  echo
  echo "Written by \`bash bench/web.sh\` on $(date -u +%F), load average $(cut -d' ' -f1 /proc/loadavg): the site from"
  echo "\`scripts/web\` served from 127.0.0.1, Chromium headless (software WebGL) at 390 × 844 CSS pixels, 2× density,"
  echo "each visit in a fresh profile; times from the start of the navigation to the game's first frame."
  echo
  echo "$table"
} >bench/WEB.md
python3 - <<'PY'
import pathlib, re
results, section = pathlib.Path("bench/RESULTS.md"), pathlib.Path("bench/WEB.md").read_text().rstrip() + "\n\n"
text = results.read_text()
old = re.search(r"^## The browser build\n.*?(?=^## |\Z)", text, re.S | re.M)
if old:
    text = text[:old.start()] + section + text[old.end():]
else:
    at = text.find("## Every puzzle")
    text = text + "\n" + section if at < 0 else text[:at] + section + text[at:]
results.write_text(text.rstrip() + "\n")
PY
cat bench/WEB.md
