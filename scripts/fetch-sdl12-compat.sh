#!/usr/bin/env bash
# Fetches Debian's sdl12-compat (SDL 1.2 on top of SDL 2, package libsdl1.2-compat) into the
# build tree, beside the classic SDL 1.2 the game is built against, and prints the directory to
# put on LD_LIBRARY_PATH to run the same binaries on it. Installs nothing system-wide; the SDL 2
# library it sits on (libsdl2-2.0-0) comes from scripts/setup-deps.sh.
#
#   scripts/fetch-sdl12-compat.sh BUILD_DIR
set -eu
build=${1:?usage: fetch-sdl12-compat.sh BUILD_DIR}
package=libsdl1.2-compat
mkdir -p "$build"
dest=$(cd "$build" && pwd)/sdl12-compat

find_libdir() { find "$dest/root" -type f -name 'libSDL-1.2.so.*' -path '*/sdl12-compat/*' -printf '%h\n' 2>/dev/null | head -n1; }

libdir=$(find_libdir)
if [ -n "$libdir" ] && [ -e "$libdir/libSDL-1.2.so.0" ]; then
    echo "$libdir"
    exit 0
fi

if ! dpkg-query -W -f='${Status}' libsdl2-2.0-0 2>/dev/null | grep -q 'install ok installed'; then
    echo "fetch-sdl12-compat: libsdl2-2.0-0 is not installed (scripts/setup-deps.sh installs it)" >&2
    exit 1
fi

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
rm -rf "$dest"
mkdir -p "$dest/download"
# As root apt would hand the download to its sandbox user, who may not write into the build
# tree; the file is only unpacked, never installed.
download() { (cd "$dest/download" && apt-get download -o APT::Sandbox::User=root "$package") >&2; }
# A fresh machine may have no package lists yet, and old lists may name a version the mirror no
# longer has: update them once and try again.
if ! download; then
    echo "fetch-sdl12-compat: updating the package lists and trying again" >&2
    $sudo apt-get update -qq >&2
    download
fi

deb=$(find "$dest/download" -name "${package}_*.deb" | head -n1)
[ -n "$deb" ] || { echo "fetch-sdl12-compat: no $package package was downloaded" >&2; exit 1; }
dpkg-deb -x "$deb" "$dest/root"
libdir=$(find_libdir)
if [ -z "$libdir" ] || [ ! -e "$libdir/libSDL-1.2.so.0" ]; then
    echo "fetch-sdl12-compat: $deb holds no sdl12-compat/libSDL-1.2.so.0" >&2
    exit 1
fi
echo "fetch-sdl12-compat: $(basename "$deb") unpacked" >&2
echo "$libdir"
