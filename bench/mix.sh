#!/usr/bin/env bash
# The sound as a player hears it: one game played under Xvfb by xdotool while SDL's disk audio
# driver writes the mix to a file at a real device's pace, then figures of that mix: its DC and
# peak, clipped samples, and around every silence of 10 ms or more (mute, pause, the ends of
# tunes) the level of the 1 ms on either side and the largest step within 20 ms of its edges,
# beside the play tune's own largest step.
#
#   bench/mix.sh [BUILD_DIR] [DATA_DIR]     defaults: build, BUILD_DIR/game; TITLE_SECONDS=5
#
# The game: TITLE_SECONDS of the title and its tune, then play with Right held, a charged and a
# second jump every two seconds, a dash every six, M twice (10 s and 12 s in) and P twice (16 s
# and 18 s in) away from the jumps and dashes, until the result screen (the stage's end or its
# last life), which is heard for four seconds. A knock-out may still fall near a mute or a pause:
# the effects have larger steps of their own than the tune (a dash's noise up to 29,699). The run keeps its best score in a fresh directory, so the game sets a new best and
# ends with the new-best jingle. MIX_FILE keeps the raw mix (16-bit mono at 22,050 Hz).
#
# Classic SDL 1.2's disk driver writes what the game asked for (22,050 Hz, mono, 16-bit);
# sdl12-compat converts it for SDL 2's driver first, which the figures here do not read.
# Needs Xvfb, xdotool, ImageMagick, the game and its data, and the real-window tests' helpers under
# BUILD_DIR/tests/e2e (built with the tests).
set -u
here=$(cd "$(dirname "$0")" && pwd)

build=${1:-build}
data=${2:-$build/game}
title_seconds=${TITLE_SECONDS:-5}
rate=22050
# A stage lasts 64 s of play; with the pause and the slack of a loaded machine, the result screen
# comes within this.
play_bound=90
# shellcheck source-path=SCRIPTDIR source=lib.sh
. "$here/lib.sh"
bench_begin mix.sh "$build" "$data" catchwindow readscreen
[ -f "$data/Sounds/play.wav" ] || bench_missing "no Sounds/play.wav in $data"

e2e_begin $((title_seconds + play_bound + 60))
e2e_start_xvfb
mix=${MIX_FILE:-$e2e_work/mix.raw}
rm -f "$mix"
# The delay keeps the disk driver at a real device's pace: a buffer of 512 samples every 23 ms.
SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=$mix SDL_DISKAUDIODELAY=23 e2e_start_game "$data" "$binary"
e2e_catch_window
e2e_check_runtime
case "$(e2e_game_sdl)" in
*compat*) echo "mix.sh: the game loaded sdl12-compat, whose disk driver writes another format" >&2; exit 2 ;;
esac
sleep "$title_seconds"

e2e_key space
sleep 0.3
e2e_keydown Right
start=$(date +%s)
result=""
i=0
marks=(10 12 16 18)
mark_keys=(m m p p)
next=0
while [ $(($(date +%s) - start)) -lt "$play_bound" ]; do
  i=$((i + 1))
  elapsed=$(($(date +%s) - start))
  if [ "$next" -lt ${#marks[@]} ] && [ "$elapsed" -ge "${marks[$next]}" ]; then
    # The next of M, M, P, P once its moment has come, with no jump or dash sounding around it,
    # so the figures near its edges are the music's and the ramps'.
    e2e_key "${mark_keys[$next]}"
    next=$((next + 1))
    sleep 1.8
  else
    e2e_keydown Up; sleep 0.08; e2e_keyup Up
    sleep 0.3
    e2e_keydown Up; sleep 0.05; e2e_keyup Up
    if [ $((i % 3)) = 0 ]; then e2e_keyup Right; sleep 0.05; e2e_keydown Right; fi
    sleep 1.4
  fi
  e2e_shot "end-$i"
  if e2e_read_result "end-$i" "$data/Images/num.bmp" >/dev/null; then result=end-$i; break; fi
  rm -f "$e2e_work/end-$i.bmp"
done
e2e_keyup Right
[ -n "$result" ] || e2e_fail "no result screen within $play_bound s of the title key"
sleep 4
e2e_stop_game

# The samples as numbers, one a line (the disk driver writes the machine's own byte order, as the
# game asked for AUDIO_S16SYS).
samples() { od -An -v -td2 -w2 "$@" | tr -d ' '; }

tune_step=$(samples -j 44 "$data/Sounds/play.wav" \
  | awk 'NR > 1 { d = $1 - p; if (d < 0) d = -d; if (d > m) m = d } { p = $1 } END { print m + 0 }')

samples "$mix" | awk -v rate="$rate" -v tune_step="$tune_step" '
  function abs(v) { return v < 0 ? -v : v }
  BEGIN {
    full = 32768
    edge = int(rate / 1000)          # 1 ms
    near = int(rate / 50)            # 20 ms
    least = int(rate / 100)          # a silence is 10 ms or more of zeros
    keep = 2 * near + least          # samples kept behind the current one
  }
  {
    x = $1; n++
    sum += x
    if (abs(x) > peak) { peak = abs(x); peak_at = (n - 1) / rate }
    if (x >= 32767 || x <= -32768) clipped++
    step = n > 1 ? abs(x - last) : 0
    last = x
    ring[n % keep] = x; steps[n % keep] = step
    if (x == 0) {
      if (zeros == 0) zstart = n
      zeros++
      # Long enough to be a silence (one at the very start has nothing before it): the 20 ms
      # before it are still kept.
      if (zeros == least && zstart > 1) {
        cur = ++silences
        at[cur] = (zstart - 1) / rate
        for (k = zstart - near; k <= zstart; k++) {
          if (k < 1) continue
          if (k < zstart && k >= zstart - edge && abs(ring[k % keep]) > before[cur]) before[cur] = abs(ring[k % keep])
          if (steps[k % keep] > stepin[cur]) stepin[cur] = steps[k % keep]
        }
      }
    } else {
      if (zeros >= least && zstart > 1) { len[cur] = (n - zstart) / rate; ended[cur] = 1; open_ = cur; since = 0 }
      zeros = 0
    }
    # The 20 ms after the silence that just ended, its first sound included.
    if (open_) {
      since++
      if (since <= edge && abs(x) > after[open_]) after[open_] = abs(x)
      if (step > stepout[open_]) stepout[open_] = step
      if (since >= near) open_ = 0
    }
  }
  END {
    if (n == 0) { print "mix.sh: the mix is empty"; exit 1 }
    printf "mix                          %.1f s at %d Hz, 16-bit mono\n", n / rate, rate
    printf "DC (mean)                    %+.6f of full scale (goal: within 0.002)\n", sum / n / full
    printf "peak                         %.2f dBFS at %.2f s, %d samples clipped (goal: near -1 dBFS, none clipped)\n", 20 * log(peak / full) / log(10), peak_at, clipped
    printf "silences of 10 ms or more    %d\n", silences
    for (s = 1; s <= silences; s++) {
      if (ended[s])
        printf "  at %6.2f s for %5.2f s: 1 ms before %.3f, after %.3f of full scale; largest step within 20 ms before %d, after %d\n", at[s], len[s], before[s] / full, after[s] / full, stepin[s], stepout[s]
      else
        printf "  at %6.2f s to the end:  1 ms before %.3f of full scale; largest step within 20 ms before %d\n", at[s], before[s] / full, stepin[s]
      if (before[s] > worst_before) worst_before = before[s]
      if (after[s] > worst_after) worst_after = after[s]
      if (stepin[s] > worst_step) worst_step = stepin[s]
      if (stepout[s] > worst_step) worst_step = stepout[s]
    }
    printf "1 ms around every silence    %.3f before, %.3f after, the most, of full scale (goal: below 0.05)\n", worst_before / full, worst_after / full
    printf "largest step near an edge    %d (goal: no more than the play tune'"'"'s own largest step, %d)\n", worst_step, tune_step
  }'
