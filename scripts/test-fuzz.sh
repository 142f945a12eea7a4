#!/usr/bin/env bash
# Builds the map list fuzz target with clang (libFuzzer, AddressSanitizer, UndefinedBehaviorSanitizer)
# in "<build>-fuzz" (build-fuzz by default) and runs it for a bounded time: FUZZ_SECONDS, 60 by
# default. It starts from the seeds in tests/fuzz/corpus, which it only reads; what it finds on
# the way stays in the build tree. A crash, sanitizer report, leak or hang fails the run and
# leaves the input that caused it in the build tree as crash-*, leak-* or timeout-*.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-build}
out="$build-fuzz"
seconds=${FUZZ_SECONDS:-60}

# Every source of the game's library (all of src/ but the entry point), as the target may reach any.
sources=$(ls "$root"/src/*.cpp | grep -v '/main\.cpp$')

mkdir -p "$out/corpus"
out=$(cd "$out" && pwd)   # the target works in a directory of its own: paths must not be relative
clang++ -std=c++17 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  -fno-omit-frame-pointer -I"$root/src" $(pkg-config --cflags sdl) \
  "$root/tests/fuzz/fuzz_maplist.cpp" $sources $(pkg-config --libs sdl) \
  -o "$out/fuzz_maplist"

# Standard output is closed: the reader prints a line or two for every input.
"$out/fuzz_maplist" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=4096 \
  -close_fd_mask=1 -print_final_stats=1 -artifact_prefix="$out/" -dict="$root/tests/fuzz/maplist.dict" \
  "$out/corpus" "$root/tests/fuzz/corpus"
