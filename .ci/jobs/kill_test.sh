#!/usr/bin/env bash
# Kills the headless game with SIGKILL at random moments of play, 200 seeded rounds on one data
# folder, and checks after each that the store opens, every value the game reported written is
# there and the progress flags agree (tests/stress/kill_test.py; --rounds N for more by hand).
set -euo pipefail
cd "$(dirname "$0")/../.."
bash scripts/build >/dev/null
python3 tests/stress/kill_test.py --bin build/mindlark --rounds "${KILL_ROUNDS:-200}" --seed "${KILL_SEED:-1}"
