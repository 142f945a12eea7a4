#!/usr/bin/env bash
# The real game under Xvfb (a 1920x1080, 24-bit screen): time from launch to the end of the first
# title pass (the median of six launches after a first one, which also pays for the fresh X
# server's own start-up), then for each scale in SCALES: the title's pass rate and CPU use (the
# title is not paced: it runs as fast as the present allows), CPU use over PLAY_SECONDS of play,
# and peak memory.
#
#   bench/cpu.sh [BUILD_DIR] [DATA_DIR]     defaults: build, BUILD_DIR/game; PLAY_SECONDS=20,
#                                           PAUSE_SECONDS=5, SCALES="1 3"
#
# Play is followed by PAUSE_SECONDS paused (P). FARRUN_ARGS is passed to the game
# (FARRUN_ARGS=--mute). With no sound card, sound is measured on SDL's dummy audio driver, whose
# thread calls the mixer at the pace of a real device:
#   SDL_AUDIODRIVER=dummy bench/cpu.sh; SDL_AUDIODRIVER=dummy FARRUN_ARGS=--mute bench/cpu.sh
#
# Needs Xvfb, xdotool and a C compiler. Starts its own X server on a free display and stops it.
set -eu

build=${1:-build}
data=${2:-$build/game}
binary=$(realpath "$build/farrun")
play_seconds=${PLAY_SECONDS:-20}
scales=${SCALES:-1 3}
pause_seconds=${PAUSE_SECONDS:-5}
[ -x "$binary" ] || { echo "cpu.sh: no game at $binary" >&2; exit 2; }
[ -f "$data/map.ini" ] || { echo "cpu.sh: no game data in $data" >&2; exit 2; }

display=
for n in $(seq 140 199); do
  if [ ! -e /tmp/.X11-unix/X$n ] && [ ! -e /tmp/.X$n-lock ]; then display=:$n; break; fi
done
[ -n "$display" ] || { echo "cpu.sh: no free X display" >&2; exit 2; }

game_pid=
xvfb_pid=
work=$(mktemp -d)
cleanup() {
  # The game first (a terminate signal reaches it as a window close), then its X server.
  if [ -n "$game_pid" ]; then kill "$game_pid" 2>/dev/null || true; wait "$game_pid" 2>/dev/null || true; fi
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; wait "$xvfb_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

# The end of the first title pass is the first SDL_Flip: a small preloaded library notes its time,
# keeps the number of flips in a file every 16 flips, and passes every call on.
cat >"$work/firstflip.c" <<'C'
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
int SDL_Flip(void* screen)
{
    static int flips = 0;
    static int (*real)(void*) = 0;
    if (!real) real = (int (*)(void*))dlsym(RTLD_NEXT, "SDL_Flip");
    int result = real(screen);
    if (flips++ == 0) {
        struct timespec t;
        clock_gettime(CLOCK_REALTIME, &t);
        FILE* f = fopen(getenv("FIRST_FLIP_FILE"), "w");
        if (f) { fprintf(f, "%lld\n", (long long)t.tv_sec * 1000000LL + t.tv_nsec / 1000); fclose(f); }
    }
    if (flips % 16 == 0 && getenv("FLIP_COUNT_FILE")) {
        FILE* f = fopen(getenv("FLIP_COUNT_FILE"), "w");
        if (f) { fprintf(f, "%d\n", flips); fclose(f); }
    }
    return result;
}
C
cc -O2 -shared -fPIC -o "$work/firstflip.so" "$work/firstflip.c" -ldl

Xvfb "$display" -screen 0 1920x1080x24 -nolisten tcp -noreset >/dev/null 2>&1 &
xvfb_pid=$!
export DISPLAY=$display
for _ in $(seq 100); do
  [ -n "$(xdotool getdisplaygeometry 2>/dev/null || true)" ] && break
  sleep 0.05
done

now_us() { echo $(($(date +%s%N) / 1000)); }

# Launches at scale $1 until the first title pass; the launches are ended at once, the play runs
# below go on.
launch() {
  rm -f "$work/first" "$work/flips"
  start=$(now_us)
  FIRST_FLIP_FILE="$work/first" FLIP_COUNT_FILE="$work/flips" LD_PRELOAD="$work/firstflip.so" "$binary" --scale "$1" ${FARRUN_ARGS:-} >"$work/out" 2>&1 &
  game_pid=$!
  for _ in $(seq 200); do
    [ -s "$work/first" ] && break
    kill -0 "$game_pid" 2>/dev/null || { echo "cpu.sh: the game ended before its first title pass:" >&2; cat "$work/out" >&2; exit 1; }
    sleep 0.01
  done
  [ -s "$work/first" ] || { echo "cpu.sh: no title pass after 2 s" >&2; exit 1; }
  launch_us=$(($(cat "$work/first") - start))
}
stop() {
  kill "$game_pid" 2>/dev/null || true
  wait "$game_pid" 2>/dev/null || true
  game_pid=
}

cd "$data"
launches=()
for _ in 1 2 3 4 5 6 7; do
  launch 1
  launches+=("$launch_us")
  stop
done
first_launch=${launches[0]}
median_launch=$(printf '%s\n' "${launches[@]:1}" | sort -n | sed -n 3p)
awk -v cold="$first_launch" -v launch="$median_launch" 'BEGIN {
  printf "launch to first title pass    %7.1f ms   median of 6 launches at 1x (target < 150 ms); first launch on a fresh X server %.1f ms\n", launch / 1000, cold / 1000
}'

ticks=$(getconf CLK_TCK)
cpu_ticks() { awk '{print $14 + $15}' "/proc/$game_pid/stat"; }
# The count file is rewritten as the game runs: a read that finds it empty counts as 0.
flips() { local n; n=$(cat "$work/flips" 2>/dev/null); echo "${n:-0}"; }

for scale in $scales; do
  launch "$scale"
  window=$(xdotool search --name '^Farrun$' | head -1)
  xdotool mousemove --window "$window" 200 120

  # The title: CPU and passes over one second inside the 500-pass lockout (or as much of it as
  # there is), then a key once the lockout is surely over.
  sleep 0.2
  f0=$(flips); c0=$(cpu_ticks); t0=$(now_us)
  sleep 1
  f1=$(flips); c1=$(cpu_ticks); t1=$(now_us)
  for _ in $(seq 300); do [ "$(flips)" -ge 520 ] && break; sleep 0.05; done
  xdotool key space
  sleep 0.5
  xdotool keydown Right

  # Play, the right arrow held for the whole run.
  before=$(cpu_ticks)
  p0=$(now_us)
  sleep "$play_seconds"
  after=$(cpu_ticks)
  p1=$(now_us)
  xdotool keyup Right
  # A paused game sleeps between looks at its events.
  xdotool key p
  sleep 0.5
  q0=$(cpu_ticks)
  r0=$(now_us)
  sleep "$pause_seconds"
  q1=$(cpu_ticks)
  r1=$(now_us)
  hwm_kb=$(awk '/^VmHWM/ {print $2}' "/proc/$game_pid/status")
  stop

  awk -v s="$scale" -v tf=$((f1 - f0)) -v tc=$((c1 - c0)) -v tus=$((t1 - t0)) -v used=$((after - before)) -v hz="$ticks" \
      -v us=$((p1 - p0)) -v hwm="$hwm_kb" -v pused=$((q1 - q0)) -v pus=$((r1 - r0)) 'BEGIN {
    rate = tf / (tus / 1e6)
    lockout = rate > 0 ? 500 / rate : 0
    printf "%dx  title: %6.0f passes/s, %5.1f %% of one core; the 500-pass key lockout lasts %.1f s\n", s, rate, 100 * tc / hz / (tus / 1e6), lockout
    printf "%dx  CPU while playing      %7.1f %%    of one core over %.1f s (targets: 1x < 2 %%, 3x < 12 %%)\n", s, 100 * used / hz / (us / 1e6), us / 1e6
    printf "%dx  CPU while paused       %7.1f %%    of one core over %.1f s\n", s, 100 * pused / hz / (pus / 1e6), pus / 1e6
    printf "%dx  peak memory (VmHWM)    %7.1f MB   (target < 40 MB)\n", s, hwm / 1024
  }'
done
