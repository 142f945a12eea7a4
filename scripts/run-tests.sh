#!/usr/bin/env bash
# Runs every test suite of an already configured and built tree.
set -eu
build=${1:-build}
ctest --test-dir "$build" --output-on-failure -j "${JOBS:-2}"
bash "$(dirname "$0")/test-sanitize.sh" "$build"   # the whole suite again under ASan and UBSan
bash "$(dirname "$0")/test-fuzz.sh" "$build"       # every file reader under libFuzzer, 36 s each
bash "$(dirname "$0")/test-compat.sh" "$build"     # every test again on sdl12-compat (SDL 1.2 over SDL 2)
