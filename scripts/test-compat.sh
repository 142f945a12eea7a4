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

# Two tests take classic SDL 1.2 itself as their reference, and there the runtimes differ by
# themselves, with or without the game: sdl12-compat allocates inside every SDL_Flip (SDL 2's
# renderer queue) and its heap grows by about 700 bytes at every SDL_Init/SDL_Quit pair. They
# hold the game to its rules on the classic runtime; here they would only measure SDL 2. (The
# exactness tests of the terrain draw and the present do run here: they compare with the running
# SDL's own blit, whose rounding differs between the runtimes, and the game follows each.)
# The Debian package tests are not run again either: the package is built its own way and the
# installed game loads the system's SDL 1.2; its dependency check covers sdl12-compat's stand-in.
echo "== sdl12-compat: not run here (classic SDL 1.2 is their reference):"
ctest --test-dir "$build" -N -L classic-sdl | sed -n 's/^ *Test *#[0-9]*: /   /p'
ctest --test-dir "$build" --output-on-failure -j "${JOBS:-2}" -LE 'classic-sdl|fresh-build|package|web'
