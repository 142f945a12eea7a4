#!/usr/bin/env bash
# Plays the built game in a real X window under Xvfb, as a person would: real key events through
# XTEST, the window closed through its close request, the numbers read back from screenshots.
#
#   window-tests.sh CASE        CASE: start, title, titlemute, play, pause, stage, demo, lostdisplay, nodisplay, tallicon,
#                               scale3, defaultscale, fullscreen, smallscreen, heldf11, centred, notice, retry
# Environment: FARRUN_BINARY (the game), FARRUN_DATA_DIR (its data directory), FARRUN_E2E_TOOLS
# (catchwindow, wmclose, readscreen), and optionally FARRUN_E2E_KEEP and FARRUN_E2E_EXPECT_SDL
# (see lib.sh).
set -u
here=$(cd "$(dirname "$0")" && pwd)
. "$here/lib.sh"

font=$FARRUN_DATA_DIR/Images/font.bmp
num=$FARRUN_DATA_DIR/Images/num.bmp

field() { echo "$1" | awk -v k="$2" '{ for (i = 1; i < NF; i++) if ($i == k) print $(i + 1) }'; }

close_and_expect_off()
{
    e2e_close_window
    e2e_wait_exit 10
    [ "$GAME_STATUS" = 1 ] || e2e_fail "exit status $GAME_STATUS after closing the window, not 1"
    [ "$(tail -n1 "$e2e_work/out.txt")" = OFF ] || e2e_fail "the last line is not OFF"
}

no_missing_files()
{
    if grep -q '^Not Found' "$e2e_work/out.txt"; then e2e_fail "the game misses data files"; fi
}

# The window, its caption and size, "open" while it runs; a close on the title ends it.
case_start()
{
    e2e_begin 60
    e2e_start_xvfb
    e2e_start_game "$FARRUN_DATA_DIR" "$FARRUN_BINARY"
    e2e_catch_window
    e2e_check_runtime
    [ "$(xdotool getwindowname "$WINDOW")" = Farrun ] || e2e_fail "caption is not Farrun"
    local geometry
    geometry=$(xdotool getwindowgeometry "$WINDOW" | awk '/Geometry:/ { print $2 }')
    [ "$geometry" = 420x250 ] || e2e_fail "window is $geometry, not 420x250"
    e2e_wait_line open 10
    no_missing_files
    close_and_expect_off
    [ "$(grep -c . "$e2e_work/out.txt")" = 2 ] || e2e_fail "more than open and OFF on standard output"
}

# A key in the lockout is dropped; one after it starts play.
case_title()
{
    e2e_begin 90
    e2e_start_xvfb
    # The designed title: its lockout counts passes, which a stopped game does not run.
    e2e_start_game --stopped "$FARRUN_DATA_DIR" "$FARRUN_BINARY" --classic
    e2e_catch_window stop
    e2e_check_runtime
    # The game is stopped at its first drawing: the key waits in its queue and is read at once.
    e2e_shot frozen
    e2e_key Right
    e2e_resume
    e2e_wait_still title 20
    # The picture was still dropping in (it rests from pass 428), so the key came well inside
    # the 500-pass lockout.
    if e2e_same_shot frozen title; then e2e_fail "the title was already at rest when the key was sent"; fi
    sleep 1
    e2e_shot after-lockout
    if e2e_read_status after-lockout "$font" >/dev/null; then e2e_fail "the key in the lockout started play"; fi
    e2e_same_shot title after-lockout || e2e_fail "the title screen changed after the key in the lockout"
    e2e_start_play "$font"
    local time score
    time=$(field "$STATUS" time)
    score=$(field "$STATUS" score)
    [ "$time" -le 99 ] && [ "$time" -ge 90 ] || e2e_fail "play starts with time $time"
    [ "$score" = 0 ] || e2e_fail "play starts with score $score"
    close_and_expect_off
}

# M on the title mutes and unmutes and leaves the title on screen; Escape after it still quits.
case_titlemute()
{
    e2e_begin 90
    e2e_start_xvfb
    e2e_start_game "$FARRUN_DATA_DIR" "$FARRUN_BINARY"
    e2e_catch_window
    e2e_check_runtime
    e2e_wait_still title 20
    sleep 1   # past the lockout, where any other key would start play
    e2e_key m
    sleep 1
    e2e_shot muted
    if e2e_read_status muted "$font" >/dev/null; then e2e_fail "M on the title started play"; fi
    e2e_same_shot title muted || e2e_fail "the title screen changed after M"
    e2e_key m
    sleep 1
    e2e_shot unmuted
    e2e_same_shot title unmuted || e2e_fail "the title screen changed after the second M"
    e2e_key Escape
    e2e_wait_exit 10
    [ "$GAME_STATUS" = 1 ] || e2e_fail "exit status $GAME_STATUS after Escape on the title, not 1"
    [ "$(tail -n1 "$e2e_work/out.txt")" = OFF ] || e2e_fail "the last line is not OFF"
}

# Holding right makes the score grow; standing still does not. A close during play ends the
# program at once: "OFF", status 1, no result screen (which would wait for E or R).
case_play()
{
    e2e_begin 90
    e2e_start_xvfb
    e2e_start_game "$FARRUN_DATA_DIR" "$FARRUN_BINARY"
    e2e_catch_window
    e2e_check_runtime
    e2e_start_play "$font"
    sleep 1
    e2e_shot idle
    local idle held
    idle=$(e2e_read_status idle "$font") || e2e_fail "no status line in play: $idle"
    [ "$(field "$idle" score)" = 0 ] || e2e_fail "the score moved with no key held: $idle"
    e2e_keydown Right
    sleep 2
    e2e_shot held
    e2e_keyup Right
    held=$(e2e_read_status held "$font") || e2e_fail "no status line in play: $held"
    e2e_log "before: $idle; after 2 s of right: $held"
    [ "$(field "$held" score)" -gt 0 ] || e2e_fail "holding right did not move the score"
    [ "$(field "$held" time)" -lt "$(field "$idle" time)" ] || e2e_fail "the time did not fall"
    close_and_expect_off
    [ "$(grep -c '^open$' "$e2e_work/out.txt")" = 1 ] || e2e_fail "a new game was built"
    no_missing_files
}

# P pauses play: for two seconds the TIME digits, and the whole picture, stand still; P resumes
# and the time falls again; Q while paused ends the program as a close does.
case_pause()
{
    e2e_begin 90
    e2e_start_xvfb
    e2e_start_game "$FARRUN_DATA_DIR" "$FARRUN_BINARY"
    e2e_catch_window
    e2e_check_runtime
    e2e_start_play "$font"
    e2e_key p
    sleep 0.5
    e2e_shot paused
    sleep 2
    e2e_shot still-paused
    local paused later resumed
    paused=$(e2e_read_status paused "$font") || e2e_fail "no status line while paused: $paused"
    later=$(e2e_read_status still-paused "$font") || e2e_fail "no status line while paused: $later"
    e2e_log "paused: $paused; two seconds later: $later"
    [ "$(field "$later" time)" = "$(field "$paused" time)" ] || e2e_fail "the time moved while paused"
    e2e_same_shot paused still-paused || e2e_fail "the picture changed while paused"
    e2e_key p
    sleep 1.5
    e2e_shot resumed
    resumed=$(e2e_read_status resumed "$font") || e2e_fail "no status line after resuming: $resumed"
    e2e_log "resumed: $resumed"
    [ "$(field "$resumed" time)" -lt "$(field "$paused" time)" ] || e2e_fail "the time did not fall after P again"
    e2e_key p
    sleep 0.3
    e2e_key q
    e2e_wait_exit 10
    [ "$GAME_STATUS" = 1 ] || e2e_fail "exit status $GAME_STATUS after Q while paused, not 1"
    [ "$(tail -n1 "$e2e_work/out.txt")" = OFF ] || e2e_fail "the last line is not OFF"
}

# Plays a stage until its result screen and returns the score of the last status line seen.
play_until_result()
{
    local tag=$1 last="" shown
    for i in $(seq 120); do
        e2e_shot "$tag-$i"
        if shown=$(e2e_read_status "$tag-$i" "$font"); then
            last=$shown
        elif e2e_read_result "$tag-$i" "$num" >/dev/null; then
            break
        fi
        sleep 1
    done
    [ -n "$last" ] || e2e_fail "no status line seen in stage $tag"
    e2e_log "stage $tag: last status line $last"
    # The result screen follows the time running out (or the last life lost).
    [ "$(field "$last" time)" -le 5 ] || [ "$(field "$last" life)" = 0 ] \
        || e2e_fail "the stage ended early: $last"
    e2e_wait_still "$tag-result" 20
    sleep 2   # past the 600-pass lockout: 172 passes after the picture comes to rest
    local result
    result=$(e2e_read_result "$tag-result" "$num") || e2e_fail "no result screen after stage $tag: $result"
    e2e_log "stage $tag: result screen $result"
    [ "$(field "$result" score)" = "$(field "$last" score)" ] \
        || e2e_fail "result shows $result, the stage ended with $last"
}

# A stage to the end, the result screen, R: a new game from the title; its result, E: the end.
# The designed screens: with the comforts R would skip the new title.
case_stage()
{
    e2e_begin 280
    e2e_start_xvfb
    e2e_start_game "$FARRUN_DATA_DIR" "$FARRUN_BINARY" --classic
    e2e_catch_window
    e2e_check_runtime
    e2e_start_play "$font"
    cp "$e2e_work/title.bmp" "$e2e_work/first-title.bmp"
    e2e_keydown Right
    sleep 2
    e2e_keyup Right
    play_until_result one
    e2e_key r
    # Retry destroys the game with its window and builds a new one, which says "open" again
    # before it opens its window (the X server may give it the same id).
    e2e_wait_line open 10 2
    e2e_catch_window
    e2e_start_play "$font"
    # --classic keeps no best score: the second title is the designed picture, as the first.
    e2e_same_shot first-title title || e2e_fail "the second title screen differs from the first"
    [ "$(field "$STATUS" score)" = 0 ] || e2e_fail "the retry starts with $STATUS"
    play_until_result two
    e2e_key e
    e2e_wait_exit 10
    [ "$GAME_STATUS" = 1 ] || e2e_fail "exit status $GAME_STATUS after E, not 1"
    [ "$(tail -n1 "$e2e_work/out.txt")" = OFF ] || e2e_fail "the last line is not OFF"
    no_missing_files
}

# A stage played by keys with --record, with the sound on and another library of the process
# drawing from the C library's rand() on a thread of its own (as PulseAudio's client does), then
# timed with --timedemo: it ends as recorded. On --classic it is also shown again with --playdemo:
# the same score on both result screens. "default": the default game, recorded and timed.
case_demo()
{
    local rules=${1:-classic}
    e2e_begin 290
    e2e_start_xvfb
    local demo=$e2e_work/run.demo recorded shown
    local rule_args=()
    [ "$rules" = classic ] && rule_args=(--classic)
    # The preloaded library is not instrumented: the sanitizer build must not insist on coming first.
    local with_foreign_rand=(env LD_PRELOAD="$FARRUN_E2E_TOOLS/foreignrand.so"
        ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0")
    e2e_start_game "$FARRUN_DATA_DIR" "${with_foreign_rand[@]}" SDL_AUDIODRIVER=disk \
        SDL_DISKAUDIOFILE="$e2e_work/sound.raw" "$FARRUN_BINARY" "${rule_args[@]}" --record "$demo"
    e2e_catch_window
    e2e_check_runtime
    e2e_start_play "$font"
    grep -q '^no sound' "$e2e_work/out.txt" && e2e_fail "the sound did not open: $(grep '^no sound' "$e2e_work/out.txt")"
    e2e_keydown Right
    sleep 3
    e2e_keyup Right
    if [ "$rules" = classic ]; then
        play_until_result record
        recorded=$(e2e_read_result record-result "$num") || e2e_fail "no result screen"
    else
        # The recording is written when the stage ends, before the result screen.
        for i in $(seq 100); do [ -s "$demo" ] && break; sleep 1; done
        sleep 1
    fi
    [ -s "$demo" ] || e2e_fail "no demo file when the result screen shows"
    [ -s "$e2e_work/sound.raw" ] || e2e_fail "the sound was not played"
    e2e_key e
    e2e_wait_exit 10
    [ "$GAME_STATUS" = 1 ] || e2e_fail "exit status $GAME_STATUS after E, not 1"
    mv "$e2e_work/out.txt" "$e2e_work/record-out.txt"

    local timed status=0
    timed=$(cd "$FARRUN_DATA_DIR" && "${with_foreign_rand[@]}" SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
        XDG_DATA_HOME="$e2e_work/data" XDG_CONFIG_HOME="$e2e_work/config" \
        timeout 60 "$FARRUN_BINARY" --timedemo "$demo" 2>&1) || status=$?
    e2e_log "timedemo: $timed"
    [ "$status" = 0 ] || e2e_fail "the timed recording ended with status $status: $timed"
    grep -q '^game 1: .*, as recorded$' <<<"$timed" || e2e_fail "the timed recording did not end as recorded"
    [ "$rules" = classic ] || return 0

    e2e_start_game "$FARRUN_DATA_DIR" "$FARRUN_BINARY" --classic --playdemo "$demo"
    e2e_catch_window
    play_until_result playback
    shown=$(e2e_read_result playback-result "$num") || e2e_fail "no result screen after the playback"
    e2e_log "recorded: $recorded; played back: $shown"
    [ "$shown" = "$recorded" ] || e2e_fail "the playback shows $shown, the recording $recorded"
    [ "$(field "$shown" score)" -gt 0 ] || e2e_fail "the recorded game never moved"
    grep -q '^game 1: .*, as recorded$' "$e2e_work/out.txt" || e2e_fail "the playback did not end as recorded"
    e2e_key e
    e2e_wait_exit 10
    [ "$GAME_STATUS" = 0 ] || e2e_fail "exit status $GAME_STATUS after a playback as recorded, not 0"
}

# The X server dies in play with the sound open: SDL's handler ends the program, which must close
# the audio device before the samples its thread mixes are freed (the sanitizer build sees it).
case_lostdisplay()
{
    e2e_begin 90
    e2e_start_xvfb
    e2e_start_game "$FARRUN_DATA_DIR" "$FARRUN_BINARY"
    e2e_catch_window
    e2e_check_runtime
    e2e_start_play "$font"
    grep -q '^no sound' "$e2e_work/out.txt" && e2e_fail "the sound did not open: $(grep '^no sound' "$e2e_work/out.txt")"
    e2e_keydown Right
    sleep 1
    kill "$e2e_xvfb_pid"
    e2e_xvfb_pid=""
    e2e_wait_exit 20
    # SDL's X11 handler exits with 1; a signal is above 128, a sanitizer report 23.
    [ "$GAME_STATUS" = 1 ] || e2e_fail "exit status $GAME_STATUS after the display was lost, not 1: $(head -c 2000 "$e2e_work/err.txt")"
}

# No display and no video driver named: SDL cannot open a window.
case_nodisplay()
{
    e2e_begin 30
    local status=0
    ( cd "$FARRUN_DATA_DIR" && exec env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER \
        timeout 20 "$FARRUN_BINARY" </dev/null >"$e2e_work/out.txt" 2>"$e2e_work/err.txt" ) || status=$?
    e2e_log "status $status"
    [ "$status" = 255 ] || e2e_fail "exit status $status, not 255"
    grep -q 'Can Not Init$' "$e2e_work/out.txt" || e2e_fail "no \"Can Not Init\""
}

# Little-endian fields for printf.
le16() { printf '\\x%02x\\x%02x' $(($1 & 255)) $(($1 >> 8 & 255)); }
le32() { printf '\\x%02x\\x%02x\\x%02x\\x%02x' $(($1 & 255)) $(($1 >> 8 & 255)) $(($1 >> 16 & 255)) $(($1 >> 24 & 255)); }

# A valid 1x32768 BMP of 1 bit per pixel, all black (ImageMagick refuses to make one so tall).
tall_icon()
{
    local h=32768 data_at=62
    local rows=$((4 * h))
    printf "BM$(le32 $((data_at + rows)))$(le32 0)$(le32 $data_at)$(le32 40)$(le32 1)$(le32 $h)$(le16 1)$(le16 1)"
    printf "$(le32 0)$(le32 $rows)$(le32 0)$(le32 0)$(le32 2)$(le32 0)$(le32 0)$(le32 0xffffff)"
    head -c "$rows" /dev/zero
}

# A 1x32768 icon, whose pixmap X would refuse (ending the game as its window opens): the game
# says so, keeps the default icon and plays on.
case_tallicon()
{
    e2e_begin 60
    local data=$e2e_work/data
    cp -r "$FARRUN_DATA_DIR" "$data"
    tall_icon >"$data/p.bmp"
    e2e_start_xvfb
    e2e_start_game "$data" "$FARRUN_BINARY"
    e2e_catch_window
    e2e_check_runtime
    e2e_wait_line open 10
    grep -qx 'p.bmp: 1x32768 pixels, more than 256 on a side; read as missing' "$e2e_work/out.txt" \
        || e2e_fail "no line for the icon"
    no_missing_files
    close_and_expect_off
}

window_geometry() { xdotool getwindowgeometry "$WINDOW" 2>/dev/null | awk '/Geometry:/ { print $2 }'; }

# Finds the game's window again after a mode change: SDL 2 (sdl12-compat) may make a new one.
# Sets WINDOW once the visible window named Farrun has SIZE, within 10 s.
find_window_sized()
{
    local size=$1 w
    for _ in $(seq 40); do
        for w in $(xdotool search --onlyvisible --name '^Farrun$' 2>/dev/null); do
            if [ "$(xdotool getwindowgeometry "$w" 2>/dev/null | awk '/Geometry:/ { print $2 }')" = "$size" ]; then
                WINDOW=$w
                return 0
            fi
        done
        sleep 0.25
    done
    e2e_fail "no visible window named Farrun of $size (now $(window_geometry))"
}

# Starts play from the title and reads the status line from shots of window WHAT (a window id,
# or root) taken back to 1x from scale N at (X, Y). Sets STATUS. Space is pressed once a second
# until play shows: a large window can make title passes slow enough (SDL 2's renderer under
# sdl12-compat) that a fixed wait may still fall within the 500-pass lockout.
start_play_scaled()
{
    local what=$1 n=$2 x=$3 y=$4 i shown=$WINDOW
    WINDOW=$what
    for i in $(seq 60); do
        e2e_key space
        e2e_shot "play-start-$i"
        e2e_unscale "play-start-$i" "$n" "$x" "$y"
        if STATUS=$(e2e_read_status "play-start-$i-1x" "$font"); then
            WINDOW=$shown
            e2e_log "play started: $STATUS"
            return 0
        fi
        sleep 1
    done
    e2e_fail "no status line at scale $n within 60 s of pressing keys on the title screen"
}

# --scale 3: a 1260x750 window of 3x3 blocks whose every third pixel is the 1x picture: the status
# line reads back as at 1x.
case_scale3()
{
    e2e_begin 90
    e2e_start_xvfb 1920x1080
    e2e_start_game "$FARRUN_DATA_DIR" "$FARRUN_BINARY" --scale 3
    e2e_catch_window
    e2e_check_runtime
    [ "$(window_geometry)" = 1260x750 ] || e2e_fail "window is $(window_geometry), not 1260x750"
    start_play_scaled "$WINDOW" 3 0 0
    close_and_expect_off
}

# With no --scale, the largest enlargement within 9/10 of the desktop: on 1920x1080 that is 3
# (4 would need 1000 of the 972 rows).
case_defaultscale()
{
    e2e_begin 60
    e2e_start_xvfb 1920x1080
    e2e_start_game "$FARRUN_DATA_DIR" "$FARRUN_BINARY"
    e2e_catch_window
    e2e_check_runtime
    e2e_wait_line open 10
    [ "$(window_geometry)" = 1260x750 ] || e2e_fail "window is $(window_geometry), not 1260x750"
    close_and_expect_off
}

# The region of shot NAME at WxH+X+Y is black.
expect_black()
{
    local max
    max=$(convert "$e2e_work/$1.bmp" -crop "$2" +repage -format '%[fx:maxima]' info:)
    [ "$max" = 0 ] || e2e_fail "$1 is not black at $2 (max $max)"
}

# --fullscreen on 1280x800: the screen shows a 3x picture (1260x750) centred on black; F11 goes
# back to the default window (2x on this desktop), Alt+Enter to fullscreen again; play goes on.
case_fullscreen()
{
    e2e_begin 120
    e2e_start_xvfb 1280x800
    e2e_start_game "$FARRUN_DATA_DIR" "$FARRUN_BINARY" --fullscreen
    e2e_catch_window
    e2e_check_runtime
    e2e_wait_line open 10
    find_window_sized 1280x800
    start_play_scaled root 3 10 25
    e2e_log "fullscreen: $STATUS"
    local saved=$WINDOW
    WINDOW=root
    e2e_shot full
    WINDOW=$saved
    e2e_unscale full 3 10 25
    expect_black full 1280x25+0+0
    expect_black full 1280x25+0+775
    expect_black full 10x800+0+0
    expect_black full 10x800+1270+0
    e2e_key F11
    find_window_sized 840x500
    xdotool mousemove --window "$WINDOW" 200 120
    e2e_shot windowed
    e2e_unscale windowed 2 0 0
    local windowed
    windowed=$(e2e_read_status windowed-1x "$font") || e2e_fail "no status line in the window after F11"
    e2e_log "after F11: $windowed"
    [ "$(field "$windowed" life)" = "$(field "$STATUS" life)" ] || e2e_fail "lives changed in the switch"
    e2e_key alt+Return
    find_window_sized 1280x800
    close_and_expect_off
    [ "$(grep -c '^open$' "$e2e_work/out.txt")" = 1 ] || e2e_fail "a new game was built"
}

# --fullscreen on a 400x240 screen, smaller than the picture: its middle shows at 1x, F11 goes to
# a window and back, and play goes on to an orderly end (the sanitizer build watches the writes).
case_smallscreen()
{
    e2e_begin 90
    e2e_start_xvfb 400x240
    e2e_start_game "$FARRUN_DATA_DIR" "$FARRUN_BINARY" --fullscreen
    e2e_catch_window
    e2e_check_runtime
    e2e_wait_line open 10
    find_window_sized 400x240
    sleep 1
    e2e_key space
    sleep 1
    e2e_key F11
    sleep 1
    e2e_key F11
    find_window_sized 400x240
    sleep 1
    close_and_expect_off
}

# The status line of play in a fullscreen 3x picture (on 1280x800, at 10,25) or in the 2x window
# (840x500) on the same desktop, from shot NAME. Sets SHOWN; fails without one.
scaled_status()
{
    local name=$1 where=$2 saved=$WINDOW
    if [ "$where" = full ]; then
        WINDOW=root
        e2e_shot "$name"
        WINDOW=$saved
        e2e_unscale "$name" 3 10 25
    else
        e2e_shot "$name"
        e2e_unscale "$name" 2 0 0
    fi
    SHOWN=$(e2e_read_status "$name-1x" "$font") || e2e_fail "no status line in $name: $SHOWN"
}

# A Right held across F11 walks on (the comforts' default and the mend alike): the score rises in
# fullscreen, and again back in the window, with no new press of the key. Up is held with it: the
# runner hops over what would stop it (a full charge jumps, and jumps again on landing). A window
# manager runs, as on a desktop: it is what puts a fullscreen window at the screen's corner
# (SDL 2 under sdl12-compat leaves that to it).
case_heldf11()
{
    e2e_begin 100
    e2e_start_xvfb 1280x800
    e2e_start_wm
    e2e_start_game "$FARRUN_DATA_DIR" "$FARRUN_BINARY"
    e2e_catch_window
    e2e_check_runtime
    [ "$(window_geometry)" = 840x500 ] || e2e_fail "window is $(window_geometry), not 840x500"
    start_play_scaled "$WINDOW" 2 0 0
    e2e_keydown Up
    e2e_keydown Right
    sleep 0.5
    e2e_key F11
    find_window_sized 1280x800
    sleep 0.5
    local a b c d
    scaled_status full-a full
    a=$SHOWN
    sleep 1.5
    scaled_status full-b full
    b=$SHOWN
    e2e_log "fullscreen, Right held: $a, then $b"
    [ "$(field "$b" score)" -gt "$(field "$a" score)" ] || e2e_fail "the runner stood after F11: $a, then $b"
    e2e_key F11
    find_window_sized 840x500
    sleep 0.5
    scaled_status window-c window
    c=$SHOWN
    sleep 1.5
    scaled_status window-d window
    d=$SHOWN
    e2e_keyup Right
    e2e_keyup Up
    e2e_log "window again, Right held: $c, then $d"
    [ "$(field "$d" score)" -gt "$(field "$c" score)" ] || e2e_fail "the runner stood after F11 back: $c, then $d"
    close_and_expect_off
    [ "$(grep -c '^open$' "$e2e_work/out.txt")" = 1 ] || e2e_fail "a new game was built"
}

# The window's place on the screen: "left top right bottom frame-width frame-height", where the
# frame is what a window manager adds around it (_NET_FRAME_EXTENTS; none without one).
window_edges()
{
    local x y w h extents l=0 r=0 t=0 b=0
    read -r x y w h < <(xwininfo -id "$WINDOW" | awk '/Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF }
        /^ *Width:/ { w = $NF } /^ *Height:/ { h = $NF } END { print x, y, w, h }')
    extents=$(xprop -id "$WINDOW" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.*= *//p' | tr -d ' ')
    [ -n "$extents" ] && IFS=, read -r l r t b <<<"$extents"
    echo "$x $y $((x + w)) $((y + h)) $((l + r)) $((t + b))"
}

# Fails unless the window stands in the middle of a W x H screen: to a pixel of rounding, and
# moved by no more than its frame where a window manager frames it (the game asks for the middle;
# the manager may put its frame's corner, not the window's, where the game asked).
# A window manager places the window some time after it is mapped (later on a loaded machine):
# its place is read again for up to 10 s before the window is called off-centre.
expect_centred()
{
    local sw=$1 sh=$2 what=$3 left top right bottom fw fh dx dy tries=0
    while :; do
        read -r left top right bottom fw fh < <(window_edges)
        dx=$((left - (sw - right))) dy=$((top - (sh - bottom)))
        [ "${dx#-}" -le $((2 * fw + 1)) ] && [ "${dy#-}" -le $((2 * fh + 1)) ] && break
        tries=$((tries + 1))
        [ $tries -lt 100 ] || e2e_fail "$what: the window is not centred (from $left,$top to $right,$bottom on ${sw}x$sh)"
        sleep 0.1
    done
    e2e_log "$what: window from $left,$top to $right,$bottom on ${sw}x$sh, frame adds ${fw}x$fh"
}

# The window opens in the middle of the desktop, and comes back there after fullscreen; with a
# window manager (openbox) as a desktop has one, and with none (the window where the game put it).
case_centred()
{
    e2e_begin 100
    e2e_start_xvfb 1280x800
    [ "${1:-}" = wm ] && e2e_start_wm
    e2e_start_game "$FARRUN_DATA_DIR" "$FARRUN_BINARY"
    e2e_catch_window
    e2e_check_runtime
    e2e_wait_line open 10
    find_window_sized 840x500
    expect_centred 1280 800 "opened"
    xdotool mousemove --window "$WINDOW" 200 120
    e2e_key F11
    find_window_sized 1280x800
    xdotool mousemove --window "$WINDOW" 200 120
    e2e_key F11
    find_window_sized 840x500
    expect_centred 1280 800 "back from fullscreen"
    close_and_expect_off
}

# The pause notice leaves the picture as it was where its text has a space, in both modes: every
# cell of it read back from the screen is its letter, and no space shows the life marker.
case_notice()
{
    e2e_begin 120
    e2e_start_xvfb
    local expected="PAUSED - P, PAUSE, ESC: RESUME - Q: QUIT" mode shown i want got
    for mode in "" --classic; do
        # shellcheck disable=SC2086  # no option for the default
        e2e_start_game "$FARRUN_DATA_DIR" "$FARRUN_BINARY" $mode
        e2e_catch_window
        e2e_check_runtime
        # Space once a second until play shows: the designed title's lockout counts passes, which
        # SDL 2 under sdl12-compat runs slowly.
        start_play_scaled "$WINDOW" 1 0 0
        e2e_key p
        sleep 0.5
        e2e_shot "notice$mode"
        shown=$("$FARRUN_E2E_TOOLS/readscreen" text "$e2e_work/notice$mode.bmp" "$font" 10 22 ${#expected})
        e2e_log "${mode:-default}: the notice reads \"$shown\""
        for ((i = 0; i < ${#expected}; i++)); do
            want=${expected:i:1}
            got=${shown:i:1}
            if [ "$want" = " " ]; then
                [ "$got" != "#" ] || e2e_fail "${mode:-default}: a life marker where the notice has a space: \"$shown\""
            else
                [ "$got" = "$want" ] || e2e_fail "${mode:-default}: the notice reads \"$shown\", not \"$expected\""
            fi
        done
        e2e_key q
        e2e_wait_exit 10
        [ "$GAME_STATUS" = 1 ] || e2e_fail "exit status $GAME_STATUS after Q while paused, not 1"
    done
}

# R in the default game plays again in the same window: through the result screen's last picture
# and the next game's first frames the window stays mapped, is never destroyed and never shows a
# blank (black) picture, and keeps its place and size; the sound device stays open (SDL's disk
# driver writes on into the same file, which a reopened device would start again empty).
case_retry()
{
    e2e_begin 190
    e2e_start_xvfb
    e2e_start_wm
    local sound=$e2e_work/sound.raw
    export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=$sound
    e2e_start_game "$FARRUN_DATA_DIR" "$FARRUN_BINARY"
    e2e_catch_window
    e2e_check_runtime
    e2e_start_play "$font"
    # Standing still, the runner is knocked out of its lives in about half a minute.
    play_until_result one
    local edges soundBefore soundAfter watch
    edges=$(window_edges)
    soundBefore=$(stat -c %s "$sound")
    [ "$soundBefore" -gt 0 ] || e2e_fail "the disk driver wrote nothing before R"
    "$FARRUN_E2E_TOOLS/watchwindow" "$WINDOW" 3000 >"$e2e_work/watch.txt" &
    local watcher=$!
    sleep 0.3
    e2e_key r
    wait "$watcher"
    watch=$(cat "$e2e_work/watch.txt")
    e2e_log "through R: $watch"
    [ "$(field "$watch" frames)" -gt 10 ] || e2e_fail "the window showed too few pictures through R: $watch"
    [ "$(field "$watch" blank)" = 0 ] || e2e_fail "a blank picture showed through R: $watch"
    [ "$(field "$watch" unmapped)" = 0 ] || e2e_fail "the window left the screen through R: $watch"
    [ "$(field "$watch" destroyed)" = 0 ] || e2e_fail "the window was destroyed through R: $watch"
    [ "$(window_edges)" = "$edges" ] || e2e_fail "the window moved or changed size: $edges, now $(window_edges)"
    soundAfter=$(stat -c %s "$sound")
    e2e_log "sound file: $soundBefore bytes before R, $soundAfter after"
    [ "$soundAfter" -gt "$soundBefore" ] || e2e_fail "the sound device was opened again (its file went from $soundBefore to $soundAfter bytes)"
    e2e_shot second
    STATUS=$(e2e_read_status second "$font") || e2e_fail "no play after R"
    [ "$(field "$STATUS" life)" -ge 1 ] || e2e_fail "the second game starts with $STATUS"
    close_and_expect_off
    no_missing_files
}

case "${1:-}" in
start | title | titlemute | play | pause | stage | lostdisplay | nodisplay | tallicon | scale3 | defaultscale | fullscreen | smallscreen | heldf11 | notice | retry) "case_$1" ;;
demo) case_demo "${2:-}" ;;
centred) case_centred "${2:-}" ;;
*) echo "usage: $0 start|title|titlemute|play|pause|stage|demo|lostdisplay|nodisplay|tallicon|scale3|defaultscale|fullscreen|smallscreen|heldf11|notice|retry|centred [wm]|demo [default]" >&2; exit 2 ;;
esac
