#!/usr/bin/env bash
# The BMP fuzz target linked to an SDL 1.2 of its own, built from Debian's source package with
# coverage and AddressSanitizer, so that the fuzzer sees the branches of SDL's BMP loader and its
# conversions (the packaged library is not instrumented: against it the target sees only the
# game's own code). Not part of `make test`.
#
#   scripts/fuzz-deep.sh [BUILD]      (make fuzz-deep)
#
# Steps, in "<build>-fuzz-deep" (build-fuzz-deep by default):
#   1. Debian's source package of SDL 1.2 (libsdl1.2) through a deb-src entry of the system's own
#      Debian release, given to this apt-get run alone: the system's lists stay as they are.
#   2. SDL built from it with -fsanitize=fuzzer-no-link,address, installed in sdl/.
#   3. The game's fuzz targets built against it (as scripts/test-fuzz.sh builds them).
#   4. fuzz_bmp run for FUZZ_SECONDS (600 by default) on the seeds of bmp_seeds.
# Steps 1 and 2 are done once; remove the directory to start again. A crash, sanitizer report,
# leak or hang fails the run and leaves the input in the directory as fuzz_bmp-crash-* and so on.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-build}
out="$build-fuzz-deep"
seconds=${FUZZ_SECONDS:-600}
mkdir -p "$out"
out=$(cd "$out" && pwd)
apt="$out/apt"
sdl="$out/sdl"

unpacked() { find "$out/source" -maxdepth 1 -mindepth 1 -type d -name 'libsdl1.2-*' 2>/dev/null | head -n 1; }

# 1. The source package, through an apt configuration of its own.
if [ -z "$(unpacked)" ]; then
    . /etc/os-release
    mkdir -p "$apt/sources" "$apt/lists/partial" "$apt/cache/archives/partial" "$out/source"
    cat >"$apt/sources/debian-src.sources" <<SOURCES
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: $VERSION_CODENAME
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SOURCES
    aptopts=(-o Dir::Etc::SourceList=/dev/null -o Dir::Etc::SourceParts="$apt/sources"
             -o Dir::State::Lists="$apt/lists" -o Dir::Cache="$apt/cache")
    apt-get "${aptopts[@]}" update -qq
    (cd "$out/source" && apt-get "${aptopts[@]}" source -qq libsdl1.2)
fi
src=$(unpacked)
[ -n "$src" ] || { echo "fuzz-deep: no unpacked libsdl1.2 source in $out/source" >&2; exit 1; }

# 2. SDL instrumented: its C only (no assembly blitters), no devices (the target needs none).
# The configure checks run small programs that leak: leak reports stay off while it builds.
if [ ! -f "$sdl/lib/pkgconfig/sdl.pc" ]; then
    rm -rf "$out/sdl-build"
    mkdir -p "$out/sdl-build"
    flags="-g -O1 -fno-omit-frame-pointer -fsanitize=fuzzer-no-link,address"
    (cd "$out/sdl-build" && export ASAN_OPTIONS=detect_leaks=0 &&
        CC=clang CFLAGS="$flags" LDFLAGS="-fsanitize=address" "$src/configure" --prefix="$sdl" \
            --disable-static --disable-assembly --disable-nasm --disable-audio --disable-video-x11 \
            --disable-joystick --disable-cdrom >/dev/null &&
        make -j2 >/dev/null && make install >/dev/null)
fi

# 3. The targets, against that SDL.
PKG_CONFIG_PATH="$sdl/lib/pkgconfig" CXX=${FUZZ_CXX:-clang++} cmake -S "$root" -B "$out/game" -DFARRUN_FUZZ=ON \
    -DBUILD_TESTING=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$out/game" --target fuzz_bmp bmp_seeds -j2
bin="$out/game/tests/fuzz"
mkdir -p "$out/bmp-corpus" "$out/bmp-seeds"
"$bin/bmp_seeds" "$out/bmp-seeds"

# 4. The run. Standard output is closed: the game prints a line for every picture it refuses.
echo "== fuzz_bmp against instrumented SDL, $seconds s"
"$bin/fuzz_bmp" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -close_fd_mask=1 -print_final_stats=1 \
    -artifact_prefix="$out/fuzz_bmp-" -max_len=8192 "$out/bmp-corpus" "$out/bmp-seeds"
