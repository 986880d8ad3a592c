#!/usr/bin/env bash
# Plays one scenario headless on a data folder of its own, so every run starts fresh.
set -euo pipefail
bin=$1 scn=$2
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
"$bin" --headless --data-dir "$dir/data" --script "$scn"
