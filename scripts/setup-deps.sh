#!/usr/bin/env bash
# Installs what building, running and testing Farrun need, from Debian's packages.
# Does nothing when everything is already there.
set -eu

packages=(
  g++ make cmake pkg-config
  ccache                   # clean clones on one machine share their compiled objects
  libsdl1.2-dev            # the game's one dependency
  libgtest-dev             # unit tests
  libbenchmark-dev         # bench/
  xvfb xauth xdotool imagemagick libx11-dev libxdamage-dev   # real-window tests and screenshots
  openbox x11-utils        # a window manager for the desktop-like window tests; xprop, xwininfo
  man-db                   # the install test finds the manual page with man
  clang libclang-rt-14-dev # sanitizers and the fuzz targets
  libsdl2-2.0-0            # the runtime sdl12-compat sits on (tested beside classic SDL 1.2)
  dpkg-dev lintian appstream desktop-file-utils man-db   # make deb and its checks
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
