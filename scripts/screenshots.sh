#!/usr/bin/env bash
# Retakes the README's screenshots from the real game in a real window under Xvfb: the title at
# rest, a moment of play, and the result screen after a whole stage (about 64 s).
#
#   scripts/screenshots.sh [BUILD_DIR]      (a built tree; writes docs/screenshots/*.png)
set -u
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
out=$root/docs/screenshots
export FARRUN_E2E_TOOLS=$build/tests/e2e
. "$root/tests/e2e/lib.sh"

font=$build/game/Images/font.bmp
num=$build/game/Images/num.bmp
save() { convert "$e2e_work/$1.bmp" -strip "PNG24:$out/$2.png" || e2e_fail "cannot write $out/$2.png"; }

e2e_begin 200
mkdir -p "$out"
e2e_start_xvfb
e2e_start_game "$build/game" "$build/farrun" --scale 1   # the original 420x250 picture
e2e_catch_window
e2e_start_play "$font"
save title title

# A second into the run, before the first shots arrive.
e2e_keydown Right
sleep 1
e2e_shot play
e2e_keyup Right
save play play

for _ in $(seq 90); do
    e2e_shot now
    e2e_read_result now "$num" >/dev/null && break
    sleep 1
done
e2e_wait_still result 20
e2e_read_result result "$num" >/dev/null || e2e_fail "no result screen"
save result result
sleep 2   # past the 600-pass lockout: 172 passes after the picture comes to rest
e2e_key e
e2e_wait_exit 10
ls -l "$out"
