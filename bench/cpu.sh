#!/usr/bin/env bash
# The real game under Xvfb (a 1920x1080, 24-bit screen): time from launch to the end of the first
# title pass (the median of six launches after a first one, which also pays for the fresh X
# server's own start-up), then for each scale in SCALES: the game's CPU use on the title over
# SCREEN_SECONDS from its drop-in, over PLAY_SECONDS of play, PAUSE_SECONDS paused (P), and over
# SCREEN_SECONDS of the result screen at rest once the stage has run out; and peak memory.
#
#   bench/cpu.sh [BUILD_DIR] [DATA_DIR]     defaults: build, BUILD_DIR/game; PLAY_SECONDS=20,
#                                           PAUSE_SECONDS=5, SCREEN_SECONDS=3, SCALES="1 3"
#
# The screens are measured as the game starts by default, paced by the clock (a pass each
# millisecond, shown only when the picture moves); with FARRUN_ARGS=--classic, the designed
# screens, which run a pass per present as fast as it allows. FARRUN_ARGS is passed to the game
# (FARRUN_ARGS=--mute). With no sound card, sound is measured on SDL's dummy audio driver, whose
# thread calls the mixer at the pace of a real device:
#   SDL_AUDIODRIVER=dummy bench/cpu.sh; SDL_AUDIODRIVER=dummy FARRUN_ARGS=--mute bench/cpu.sh
#
# Needs Xvfb and xdotool, and from the build: the game, its data, BUILD_DIR/bench/firstflip.so
# (built with the game) and the real-window tests' helpers under BUILD_DIR/tests/e2e (built with
# the tests). The X server and the game are started and ended as the real-window tests do
# (tests/e2e/lib.sh): a display number the X server picks itself, every process ended by its id.
set -u
here=$(cd "$(dirname "$0")" && pwd)

build=${1:-build}
data=${2:-$build/game}
play_seconds=${PLAY_SECONDS:-20}
scales=${SCALES:-1 3}
pause_seconds=${PAUSE_SECONDS:-5}
screen_seconds=${SCREEN_SECONDS:-3}
# A stage lasts 64 s of play; the bench waits that long at most for its result screen.
stage_seconds=64
classic=0
case " ${FARRUN_ARGS:-} " in *" --classic "*) classic=1 ;; esac
# shellcheck source-path=SCRIPTDIR source=lib.sh
. "$here/lib.sh"
bench_begin cpu.sh "$build" "$data" catchwindow
# The end of the first title pass is the first SDL_Flip: the preloaded library notes its time,
# keeps the number of flips in a file every 16 flips, and passes every call on.
shim=$(realpath -e "$build/bench/firstflip.so" 2>/dev/null) \
  || bench_missing "no $build/bench/firstflip.so (cmake --build $build --target firstflip)"

# A bound on the whole run: the launches, then per scale the title, the stage with its pause and
# the result screen.
scale_count=$(echo "$scales" | wc -w)
e2e_begin $((60 + scale_count * (stage_seconds + pause_seconds + 2 * screen_seconds + 60)))
e2e_start_xvfb 1920x1080

now_us() { echo $(($(date +%s%N) / 1000)); }

# Launches at scale $1 until the first title pass; the launches are ended at once, the play runs
# below go on.
launch() {
  rm -f "$e2e_work/first" "$e2e_work/flips"
  start=$(now_us)
  # shellcheck disable=SC2086  # FARRUN_ARGS is a list of options
  FIRST_FLIP_FILE="$e2e_work/first" FLIP_COUNT_FILE="$e2e_work/flips" LD_PRELOAD="$shim" \
    e2e_start_game "$data" "$binary" --scale "$1" ${FARRUN_ARGS:-}
  for _ in $(seq 200); do
    [ -s "$e2e_work/first" ] && break
    kill -0 "$e2e_game_pid" 2>/dev/null || e2e_fail "the game ended before its first title pass"
    sleep 0.01
  done
  [ -s "$e2e_work/first" ] || e2e_fail "no title pass after 2 s"
  launch_us=$(($(cat "$e2e_work/first") - start))
}

launches=()
for _ in 1 2 3 4 5 6 7; do
  launch 1
  launches+=("$launch_us")
  e2e_stop_game
done
first_launch=${launches[0]}
median_launch=$(printf '%s\n' "${launches[@]:1}" | sort -n | sed -n 3p)
awk -v cold="$first_launch" -v launch="$median_launch" 'BEGIN {
  printf "launch to first title pass    %7.1f ms   median of 6 launches at 1x (target < 150 ms); first launch on a fresh X server %.1f ms\n", launch / 1000, cold / 1000
}'

ticks=$(getconf CLK_TCK)
cpu_ticks() { awk '{print $14 + $15}' "/proc/$e2e_game_pid/stat"; }
# The count file is rewritten as the game runs: a read that finds it empty counts as 0.
flips() { local n; n=$(cat "$e2e_work/flips" 2>/dev/null); echo "${n:-0}"; }

for scale in $scales; do
  launch "$scale"
  e2e_catch_window

  # The title: CPU and presents over SCREEN_SECONDS from its drop-in (the designed title's
  # 500-pass key lockout falls inside it when it runs fast, the paced one's always: 0.5 s), then a
  # key once the lockout is surely over.
  sleep 0.2
  f0=$(flips); c0=$(cpu_ticks); t0=$(now_us)
  sleep "$screen_seconds"
  f1=$(flips); c1=$(cpu_ticks); t1=$(now_us)
  if [ "$classic" = 1 ]; then
    for _ in $(seq 300); do [ "$(flips)" -ge 520 ] && break; sleep 0.05; done
  fi
  e2e_key space
  sleep 0.5
  e2e_keydown Right

  # Play, the right arrow held for the whole run.
  before=$(cpu_ticks)
  p0=$(now_us)
  sleep "$play_seconds"
  after=$(cpu_ticks)
  p1=$(now_us)
  e2e_keyup Right
  # A paused game sleeps between looks at its events.
  e2e_key p
  sleep 0.5
  q0=$(cpu_ticks)
  r0=$(now_us)
  sleep "$pause_seconds"
  q1=$(cpu_ticks)
  r1=$(now_us)
  # The rest of the stage, then the result screen once its score reads at rest (taken back to
  # 1x from the window's picture).
  e2e_key p
  e2e_keydown Right
  result=""
  for i in $(seq $((stage_seconds + 30))); do
    e2e_shot "result-$i"
    shot=result-$i
    if [ "$scale" -gt 1 ]; then
      e2e_unscale "$shot" "$scale"
      shot=$shot-1x
    fi
    if e2e_read_result "$shot" "$data/Images/num.bmp" >/dev/null; then result=$shot; break; fi
    rm -f "$e2e_work/result-$i"*.bmp
    sleep 1
  done
  e2e_keyup Right
  [ -n "$result" ] || e2e_fail "no result screen within $((stage_seconds + 30)) s of the pause"
  e0=$(cpu_ticks); g0=$(flips); u0=$(now_us)
  sleep "$screen_seconds"
  e1=$(cpu_ticks); g1=$(flips); u1=$(now_us)
  hwm_kb=$(awk '/^VmHWM/ {print $2}' "/proc/$e2e_game_pid/status")
  e2e_stop_game

  awk -v s="$scale" -v tf=$((f1 - f0)) -v tc=$((c1 - c0)) -v tus=$((t1 - t0)) -v used=$((after - before)) -v hz="$ticks" \
      -v us=$((p1 - p0)) -v hwm="$hwm_kb" -v pused=$((q1 - q0)) -v pus=$((r1 - r0)) -v classic="$classic" \
      -v ef=$((g1 - g0)) -v ec=$((e1 - e0)) -v eus=$((u1 - u0)) 'BEGIN {
    # The designed screens run a pass per present: their lockout lasts as long as 500 presents
    # (the count comes in steps of 16, so this is rough). The paced ones run a pass a millisecond.
    rate = tf / (tus / 1e6)
    lockout = "0.5 s (paced: a pass a millisecond)"
    if (classic && rate > 0) lockout = sprintf("%.1f s (500 passes at %.0f a second)", 500 / rate, rate)
    printf "%dx  CPU on the title       %7.1f %%    of one core over %.1f s from its drop-in, %.0f presents/s counted 16 at a time (targets, paced: 1x < 3 %%, 3x < 5 %%); its key lockout lasts %s\n", s, 100 * tc / hz / (tus / 1e6), tus / 1e6, rate, lockout
    printf "%dx  CPU while playing      %7.1f %%    of one core over %.1f s (targets: 1x < 2 %%, 3x < 12 %%)\n", s, 100 * used / hz / (us / 1e6), us / 1e6
    printf "%dx  CPU while paused       %7.1f %%    of one core over %.1f s\n", s, 100 * pused / hz / (pus / 1e6), pus / 1e6
    printf "%dx  CPU on the result      %7.1f %%    of one core over %.1f s at rest, %.0f presents/s counted 16 at a time (targets, paced: 1x < 3 %%, 3x < 5 %%)\n", s, 100 * ec / hz / (eus / 1e6), eus / 1e6, ef / (eus / 1e6)
    printf "%dx  peak memory (VmHWM)    %7.1f MB   (target < 40 MB)\n", s, hwm / 1024
  }'
done
