#!/usr/bin/env bash
# Builds the game, its tools and every test with AddressSanitizer, LeakSanitizer and
# UndefinedBehaviorSanitizer in "<build>-asan" (build-asan by default) and runs the suite there.
# A sanitizer report ends the process that made it with exit status 23, which no test takes for
# the game's own 1 (orderly end) or 255 (Can Not Init), so it fails the test it came from. The
# real-window tests run the instrumented game too. Left out: Allocations, which replaces the C
# allocator with a counting one that cannot share the process with AddressSanitizer's; and the
# Debian package tests, which build the package their own way and install it system-wide.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-build}
asan="$build-asan"

cmake -S "$root" -B "$asan" -DFARRUN_SANITIZE=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$asan" -j "${JOBS:-2}"

export ASAN_OPTIONS="exitcode=23:detect_leaks=1:halt_on_error=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1"
export UBSAN_OPTIONS="exitcode=23:print_stacktrace=1:halt_on_error=1"
ctest --test-dir "$asan" --output-on-failure -j "${JOBS:-2}" -E '^Allocations[.]' -LE 'fresh-build|package|web'
