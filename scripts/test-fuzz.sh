#!/usr/bin/env bash
# Builds the libFuzzer targets (CMake option FARRUN_FUZZ: clang, libFuzzer, AddressSanitizer,
# UndefinedBehaviorSanitizer) in "<build>-fuzz" (build-fuzz by default) and runs each for a
# bounded time, FUZZ_SECONDS (36 by default: the five take three minutes, as three of 60 did):
#   fuzz_maplist  bytes as map.ini, and the terrain it drives; seeds in tests/fuzz/corpus
#   fuzz_bmp      bytes as a picture through the game's own loading; seeds written by bmp_seeds
#   fuzz_demo     bytes as a recorded run: decoded, encoded back, a short playback of each game;
#                 seeded by the stored runs tests/data/*.demo (the format before) and by runs of
#                 every mode (whole course, practice, daily course; sections, assists) written by
#                 demo_seeds
#   fuzz_settings bytes as the settings file: read, written back, read again; seeds in
#                 tests/fuzz/settings
#   fuzz_bestrun  a mode byte and a best-run file: decoded (sealed first, unless the mode is 0),
#                 encoded back, raced and drawn frame by frame; seeds written by bestrun_seeds
# A longer run of every target is one command: FUZZ_SECONDS=3600 make fuzz (each target that long).
# The seed directories are only read; what a run finds on the way stays in the build tree. A
# crash, sanitizer report, leak or hang fails the run and leaves the input that caused it in the
# build tree as TARGET-crash-*, TARGET-leak-* or TARGET-timeout-*.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-build}
out="$build-fuzz"
seconds=${FUZZ_SECONDS:-36}

mkdir -p "$out"
out=$(cd "$out" && pwd)   # the targets work in directories of their own: paths must not be relative
CXX=${FUZZ_CXX:-clang++} cmake -S "$root" -B "$out" -DFARRUN_FUZZ=ON -DBUILD_TESTING=OFF \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$out" --target fuzz_maplist fuzz_bmp fuzz_demo fuzz_settings fuzz_bestrun bmp_seeds bestrun_seeds demo_seeds -j2
bin="$out/tests/fuzz"
for target in maplist bmp demo settings bestrun; do mkdir -p "$out/$target-corpus"; done
mkdir -p "$out/bmp-seeds" "$out/demo-seeds" "$out/bestrun-seeds"
cp "$root"/tests/data/*.demo "$out/demo-seeds/"
"$bin/demo_seeds" "$out/demo-seeds"
"$bin/bmp_seeds" "$out/bmp-seeds"
"$bin/bestrun_seeds" "$out/bestrun-seeds"

# Standard output is closed: the game prints a line or two for every input.
run() {
    local target=$1; shift
    echo "== $target, $seconds s"
    "$bin/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -close_fd_mask=1 \
        -print_final_stats=1 -artifact_prefix="$out/$target-" "$@"
}
run fuzz_maplist -max_len=4096 -dict="$root/tests/fuzz/maplist.dict" "$out/maplist-corpus" "$root/tests/fuzz/corpus"
run fuzz_bmp -max_len=8192 "$out/bmp-corpus" "$out/bmp-seeds"
run fuzz_demo -max_len=65536 "$out/demo-corpus" "$out/demo-seeds"
run fuzz_settings -max_len=4096 -dict="$root/tests/fuzz/settings.dict" "$out/settings-corpus" "$root/tests/fuzz/settings"
run fuzz_bestrun -max_len=40000 "$out/bestrun-corpus" "$out/bestrun-seeds"
