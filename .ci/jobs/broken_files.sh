#!/usr/bin/env bash
# The program on broken preferences, templates and game screen: one clear message naming the
# file (and field) each, and the game plays on where it can (tests/stress/broken_files.py).
set -euo pipefail
cd "$(dirname "$0")/../.."
bash scripts/build >/dev/null
python3 tests/stress/broken_files.py --bin build/mindlark
