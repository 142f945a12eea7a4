#!/usr/bin/env bash
# Runs every test suite of an already configured and built tree.
set -eu
build=${1:-build}
ctest --test-dir "$build" --output-on-failure -j 2
