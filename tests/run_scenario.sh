#!/usr/bin/env bash
# Plays one scenario headless on a data folder of its own, so every run starts fresh.
# A first line "#! FLAGS" passes extra flags to the program (for example "#! --puzzle 12").
set -euo pipefail
bin=$1 scn=$2
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
extra=()
first=$(head -n 1 "$scn")
if [[ $first == '#!'* ]]; then read -r -a extra <<< "${first#\#!}"; fi
"$bin" --headless --data-dir "$dir/data" "${extra[@]}" --script "$scn"
