#!/usr/bin/env bash
# A player who only builds and installs: a new build directory configured without GoogleTest and
# Google Benchmark (as if they were not installed), its default target built and nothing else,
# then installed and started as install-test.sh does.
#
# Environment: FARRUN_SOURCE_DIR, FARRUN_CMAKE, FARRUN_E2E_TOOLS; optionally FARRUN_E2E_KEEP.
set -u
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
build=$work/build
if ! "$FARRUN_CMAKE" -S "$FARRUN_SOURCE_DIR" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON >"$work/configure.log" 2>&1; then
    cat "$work/configure.log"
    echo "FAIL: configuring without the test libraries failed"
    exit 1
fi
for target in farrun_bench test_sprite; do
    if grep -q "^$target:" "$build/Makefile" 2>/dev/null; then
        echo "FAIL: $target is a target without its library"
        exit 1
    fi
done
if ! "$FARRUN_CMAKE" --build "$build" -j 2 >"$work/build.log" 2>&1; then
    tail -n 40 "$work/build.log"
    echo "FAIL: the default target did not build"
    exit 1
fi
FARRUN_BUILD_DIR=$build bash "$(dirname "$0")/install-test.sh"
