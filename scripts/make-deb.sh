#!/usr/bin/env bash
# Builds the Debian package BUILD_DIR/farrun_VERSION_ARCH.deb (build by default) from the tree:
# a build of its own in BUILD_DIR/deb with Debian's hardening flags and the games layout
# (dist/package.cmake), its dependencies worked out from what the game links, then CPack.
# Prints the package's path last.
#
#   scripts/make-deb.sh [BUILD_DIR]
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-build}
mkdir -p "$build"
build=$(cd "$build" && pwd)
pkg=$build/deb
cd "$root"

# Debian's compiler and linker flags (stack protector, fortified functions, read-only
# relocations bound at start), the way its own packages are built.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cxxflags="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
ldflags=$(dpkg-buildflags --get LDFLAGS)
cmake -S "$root" -B "$pkg" -DCMAKE_BUILD_TYPE=None -DFARRUN_DEBIAN_LAYOUT=ON -DBUILD_TESTING=OFF \
    -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON \
    -DCMAKE_CXX_FLAGS="$cxxflags" -DCMAKE_EXE_LINKER_FLAGS="$ldflags" >"$pkg.configure.log" 2>&1 \
    || { cat "$pkg.configure.log"; exit 1; }
cmake --build "$pkg" -j "${JOBS:-2}" --target farrun_game

# Depends, from the libraries the game links. SDL 1.2's own shlibs file asks for its Debian
# repack (>= 1.2.15+dfsg2), which sdl12-compat's stand-in (libsdl1.2-compat-shim, providing
# libsdl1.2debian 1.2.15-1) does not meet although it offers the same 1.2.15 interface; the
# local shlibs file asks for that interface, so either runtime satisfies the package.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/debian"
: >"$work/debian/control"
echo "libSDL-1.2 0 libsdl1.2debian (>= 1.2.15-1)" >"$work/debian/shlibs.local"
# (It warns that the game is not yet in a package's tree, which is where CPack puts it later.)
depends=$(cd "$work" && dpkg-shlibdeps -O "$pkg/farrun" 2>"$work/shlibdeps.log" | sed -n 's/^shlibs:Depends=//p')
[ -n "$depends" ] || { cat "$work/shlibdeps.log" >&2; echo "make-deb: dpkg-shlibdeps found no dependencies" >&2; exit 1; }
echo "make-deb: Depends: $depends"

rm -f "$pkg"/package/*.deb
(cd "$pkg" && cpack -G DEB -D CPACK_DEBIAN_PACKAGE_DEPENDS="$depends" >"$pkg/cpack.log" 2>&1) \
    || { cat "$pkg/cpack.log"; exit 1; }
deb=$(ls "$pkg"/package/farrun_*.deb)
cp "$deb" "$build/"
echo "$build/$(basename "$deb")"
