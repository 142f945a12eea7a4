#!/usr/bin/env bash
# make web: the page in WEB_OUT (build-web/ by default): index.html, page.js, game.js, game.wasm
# and game.data (the game's files). The game's data is drawn by the desktop build's tools, in
# BUILD; the page is compiled with Debian's emscripten in WEB_OUT/cmake.
set -eu
build=${1:-build}
out=${2:-build-web}
here=$(cd "$(dirname "$0")/.." && pwd)
sdl_dir="$out/deps/libsdl1.2"

bash "$here/scripts/setup-web-deps.sh" "$sdl_dir"
# The desktop build draws the pictures and renders the sounds the page packs.
cmake --build "$build" -j "${JOBS:-2}" --target gamedata

# Emscripten's tools need Debian's node modules (acorn and friends), which a node found earlier
# on the PATH does not look for unless told.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
emcmake cmake -S "$here/web" -B "$out/cmake" -DCMAKE_BUILD_TYPE=Release \
  -DFARRUN_SDL_SOURCE="$(realpath "$sdl_dir")" \
  -DFARRUN_GAME_DATA="$(realpath "$build/game")" \
  -DFARRUN_WEB_OUT="$(realpath "$out")" >/dev/null
cmake --build "$out/cmake" -j "${JOBS:-2}"
echo "web: the page is in $out (serve it, for example: python3 -m http.server -d $out)"
