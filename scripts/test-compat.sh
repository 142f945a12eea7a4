#!/usr/bin/env bash
# Runs every test of an already built tree again, on sdl12-compat instead of the classic SDL 1.2:
# the same binaries, with the library swapped through LD_LIBRARY_PATH. The real-window tests
# check that the game really loaded it.
#
#   scripts/test-compat.sh BUILD_DIR
set -eu
build=${1:-build}
here=$(cd "$(dirname "$0")" && pwd)
libdir=$(bash "$here/fetch-sdl12-compat.sh" "$build")
export LD_LIBRARY_PATH=$libdir${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}
export FARRUN_E2E_EXPECT_SDL=sdl12-compat
echo "== sdl12-compat: the game now loads $(ldd "$build/farrun" | awk '/libSDL-1.2/ { print $3 }')"
ctest --test-dir "$build" --output-on-failure -j 2
