# Shared by the real-window tests, the install test and scripts/screenshots.sh: an Xvfb of our
# own, the game started in a data directory, its window found, keys typed into it, pictures
# taken of it and read back. Every process started here is ended by its process id on exit.
#
# Needs: FARRUN_E2E_TOOLS (directory of catchwindow, wmclose and readscreen).
# Optional: FARRUN_E2E_KEEP (a directory: a failing run leaves its screenshots and output there),
#           FARRUN_E2E_EXPECT_SDL (a part of the SDL library's path the game must have loaded,
#           to prove which runtime was tested).

e2e_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
e2e_work=""
e2e_xvfb_pid=""
e2e_wm_pid=""
e2e_game_pid=""
e2e_watchdog_pid=""
e2e_failed=0
WINDOW=""

e2e_log() { echo "[$(date +%T)] $*"; }

e2e_fail()
{
    echo "FAIL: $*"
    if [ -n "$e2e_work" ] && [ -f "$e2e_work/out.txt" ]; then
        echo "--- game output (start):"
        head -c 2000 "$e2e_work/out.txt" | cat -v
        echo "---"
    fi
    e2e_failed=1
    exit 1
}

e2e_cleanup()
{
    # A stopped game must be let go on before it can act on SIGTERM.
    if [ -n "$e2e_game_pid" ] && kill -0 "$e2e_game_pid" 2>/dev/null; then
        kill -CONT "$e2e_game_pid" 2>/dev/null
        kill -TERM "$e2e_game_pid" 2>/dev/null
        sleep 0.2
        kill -KILL "$e2e_game_pid" 2>/dev/null
    fi
    if [ -n "$e2e_wm_pid" ] && kill -0 "$e2e_wm_pid" 2>/dev/null; then
        kill -TERM "$e2e_wm_pid" 2>/dev/null
    fi
    if [ -n "$e2e_xvfb_pid" ] && kill -0 "$e2e_xvfb_pid" 2>/dev/null; then
        kill -TERM "$e2e_xvfb_pid" 2>/dev/null
        for _ in 1 2 3 4 5 6 7 8 9 10; do kill -0 "$e2e_xvfb_pid" 2>/dev/null || break; sleep 0.1; done
        kill -KILL "$e2e_xvfb_pid" 2>/dev/null
    fi
    if [ -n "$e2e_watchdog_pid" ]; then
        kill "$e2e_watchdog_pid" 2>/dev/null
        [ -s "$e2e_work/watchdog-sleep" ] && kill "$(cat "$e2e_work/watchdog-sleep")" 2>/dev/null
    fi
    wait 2>/dev/null
    if [ -n "$e2e_work" ]; then
        if [ "$e2e_failed" = 1 ] && [ -n "${FARRUN_E2E_KEEP:-}" ]; then
            mkdir -p "$FARRUN_E2E_KEEP"
            cp -r "$e2e_work/." "$FARRUN_E2E_KEEP/" 2>/dev/null
            echo "screenshots and output kept in $FARRUN_E2E_KEEP"
        fi
        rm -rf "$e2e_work"
    fi
}

# Starts the run: a scratch directory, cleanup on every way out, and a bound on the whole run
# (seconds) that ends it, cleanup included, before ctest's own timeout would kill it bare.
e2e_begin()
{
    local limit=$1
    e2e_work=$(mktemp -d "${TMPDIR:-/tmp}/farrun-e2e.XXXXXX")
    trap 'e2e_failed=$(( $? != 0 ? 1 : e2e_failed )); e2e_cleanup' EXIT
    trap 'echo "FAIL: over the time bound of '"$limit"' s"; e2e_failed=1; exit 1' TERM INT
    ( exec >/dev/null 2>&1; sleep "$limit" & echo $! >"$e2e_work/watchdog-sleep"; wait $!; kill -TERM $$ ) &
    e2e_watchdog_pid=$!
}

# An X server of our own on a free display number (Xvfb picks it and tells us), so tests run
# side by side. -noreset: an X server resets when its last client leaves and drops connections
# that arrive meanwhile; a retry closes the game's only connection and opens a new one at once,
# which a desktop, with its other clients, never sees fail.
# SIZE (default 640x480) is the screen's: a desktop that small gets the 1x window by default.
e2e_start_xvfb()
{
    local displayfile=$e2e_work/display size=${1:-640x480}
    Xvfb -displayfd 5 -noreset -screen 0 "${size}x24" -nolisten tcp 5>"$displayfile" >"$e2e_work/xvfb.log" 2>&1 &
    e2e_xvfb_pid=$!
    for _ in $(seq 100); do
        [ -s "$displayfile" ] && break
        kill -0 "$e2e_xvfb_pid" 2>/dev/null || e2e_fail "Xvfb did not start: $(cat "$e2e_work/xvfb.log")"
        sleep 0.1
    done
    [ -s "$displayfile" ] || e2e_fail "Xvfb gave no display number"
    export DISPLAY=":$(head -n1 "$displayfile")"
    e2e_log "Xvfb on $DISPLAY (pid $e2e_xvfb_pid)"
}

# A window manager (openbox) on the running X server, as a desktop has one: it frames, places and
# focuses windows. Its configuration and cache are the run's own. Fails when it is not installed
# or does not take the screen within 10 s.
e2e_start_wm()
{
    command -v openbox >/dev/null || e2e_fail "openbox is not installed"
    XDG_CONFIG_HOME="$e2e_work/wm-config" XDG_CACHE_HOME="$e2e_work/wm-cache" HOME="$e2e_work" \
        openbox --sm-disable >"$e2e_work/wm.log" 2>&1 &
    e2e_wm_pid=$!
    for _ in $(seq 100); do
        # A window manager names itself on the root window once it manages the screen.
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
        kill -0 "$e2e_wm_pid" 2>/dev/null || e2e_fail "openbox did not start: $(cat "$e2e_work/wm.log")"
        sleep 0.1
    done
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' || e2e_fail "openbox did not take the screen"
    e2e_log "openbox on $DISPLAY (pid $e2e_wm_pid)"
}

# Starts GAME (a command) in directory DIR with any further arguments as its options, its
# standard output in $e2e_work/out.txt, its error output in err.txt, and $e2e_work/data and
# $e2e_work/config as its XDG data and configuration directories, where it keeps its best score
# and its settings (never the user's own). A game built with
# the sanitizers is told to pass over what libX11 keeps to the end (lsan-x11.supp).
e2e_start_game()
{
    local stopped=""
    if [ "$1" = --stopped ]; then stopped=1; shift; fi
    local dir=$1 game=$2
    shift 2
    local lsan="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$e2e_dir/lsan-x11.supp"
    # The best score and the settings are kept in the run's own directories, never the user's.
    # --stopped: the process stops itself before the game starts, for `e2e_catch_window stop`.
    ( if [ -n "$stopped" ]; then kill -STOP "$BASHPID"; fi
      cd "$dir" && exec env -u SDL_VIDEODRIVER XDG_DATA_HOME="$e2e_work/data" XDG_CONFIG_HOME="$e2e_work/config" LSAN_OPTIONS="$lsan" "$game" "$@" \
        >"$e2e_work/out.txt" 2>"$e2e_work/err.txt" ) &
    e2e_game_pid=$!
    e2e_log "game started (pid $e2e_game_pid) in $dir"
}

# Ends the running game as a window close would (SDL takes SIGTERM as one) and waits for it.
e2e_stop_game()
{
    [ -n "$e2e_game_pid" ] || return 0
    kill -CONT "$e2e_game_pid" 2>/dev/null
    kill -TERM "$e2e_game_pid" 2>/dev/null
    wait "$e2e_game_pid" 2>/dev/null
    e2e_game_pid=""
}

# The SDL library the running game has loaded, from its memory map.
e2e_game_sdl()
{
    grep -o '/[^ ]*libSDL-1\.2\.so[^ ]*' "/proc/$e2e_game_pid/maps" 2>/dev/null | head -n1
}

e2e_check_runtime()
{
    local lib
    lib=$(e2e_game_sdl)
    e2e_log "SDL runtime: ${lib:-unknown}"
    if [ -n "${FARRUN_E2E_EXPECT_SDL:-}" ]; then
        case "$lib" in
        *"$FARRUN_E2E_EXPECT_SDL"*) ;;
        *) e2e_fail "the game loaded '$lib', not the expected $FARRUN_E2E_EXPECT_SDL" ;;
        esac
    fi
}

# Waits for the game's window and sets WINDOW. With "stop" (the game started with --stopped),
# the game is let go and stopped again the moment it first draws into its window, at most a pass
# or two into its title; e2e_resume lets it go on.
e2e_catch_window()
{
    local stop=${1:-}
    local args=(Farrun 20000)
    [ "$stop" = stop ] && args+=("$e2e_game_pid")
    WINDOW=$("$FARRUN_E2E_TOOLS/catchwindow" "${args[@]}") || e2e_fail "no window captioned Farrun"
    e2e_log "window $WINDOW"
    # Keys reach the window through XTEST only with the pointer inside it (there is no window
    # manager to give it the focus).
    if ! xdotool mousemove --window "$WINDOW" 200 120; then
        # A window gone as soon as it was caught (X's BadWindow, seen once under sdl12-compat on a
        # loaded machine): the game shows another by then; catch that one.
        WINDOW=$("$FARRUN_E2E_TOOLS/catchwindow" Farrun 20000) || e2e_fail "no window captioned Farrun"
        e2e_log "window again $WINDOW"
        xdotool mousemove --window "$WINDOW" 200 120 || e2e_fail "cannot move the pointer into the window"
    fi
}

e2e_resume() { kill -CONT "$e2e_game_pid"; }

e2e_key() { timeout 10 xdotool key "$1" || e2e_fail "xdotool key $1"; }
e2e_keydown() { timeout 10 xdotool keydown "$1" || e2e_fail "xdotool keydown $1"; }
e2e_keyup() { timeout 10 xdotool keyup "$1" || e2e_fail "xdotool keyup $1"; }

# Closes the window as a user does.
e2e_close_window() { timeout 10 "$FARRUN_E2E_TOOLS/wmclose" "$WINDOW" || e2e_fail "cannot close the window"; }

# Takes a picture of the window into $e2e_work/NAME.bmp (24-bit, which SDL reads back).
# import is bounded: asked for a window that is gone it would wait for a mouse click.
e2e_shot()
{
    timeout 10 import -window "$WINDOW" "BMP3:$e2e_work/$1.bmp" 2>>"$e2e_work/import.log" \
        || e2e_fail "no screenshot of window $WINDOW ($1)"
}

# Shot NAME of a picture enlarged N times, at (X, Y) in it, taken back to 1x as NAME-1x: every
# Nth pixel. Fails unless the picture is made of whole N x N blocks.
e2e_unscale()
{
    local name=$1 n=$2 x=${3:-0} y=${4:-0}
    local w=$((420 * n)) h=$((250 * n)) blocks
    convert "$e2e_work/$name.bmp" -crop "${w}x${h}+$x+$y" +repage -sample 420x250 "BMP3:$e2e_work/$name-1x.bmp" \
        || e2e_fail "cannot sample $name"
    convert "$e2e_work/$name.bmp" -crop "${w}x${h}+$x+$y" +repage "BMP3:$e2e_work/$name-crop.bmp"
    convert "$e2e_work/$name-1x.bmp" -sample "${w}x${h}" "BMP3:$e2e_work/$name-blocks.bmp"
    blocks=$(compare -metric AE "$e2e_work/$name-crop.bmp" "$e2e_work/$name-blocks.bmp" null: 2>&1)
    [ "$blocks" = 0 ] || e2e_fail "$name is not made of ${n}x$n blocks ($blocks pixels differ)"
}

# Reads the status line of shot NAME with glyph sheet FONT: prints "time T score S life L", or
# "none" with a non-zero status when it is not on screen.
e2e_read_status() { "$FARRUN_E2E_TOOLS/readscreen" status "$e2e_work/$1.bmp" "$2"; }
e2e_read_result() { "$FARRUN_E2E_TOOLS/readscreen" result "$e2e_work/$1.bmp" "$2"; }

# Whether shots A and B are the same picture.
e2e_same_shot() { compare -metric AE "$e2e_work/$1.bmp" "$e2e_work/$2.bmp" null: 2>/dev/null; }

# Waits up to SECONDS for the game to end and sets GAME_STATUS.
e2e_wait_exit()
{
    local seconds=$1
    for _ in $(seq $((seconds * 10))); do
        kill -0 "$e2e_game_pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$e2e_game_pid" 2>/dev/null && e2e_fail "the game is still running after $seconds s"
    GAME_STATUS=0
    wait "$e2e_game_pid" || GAME_STATUS=$?
    e2e_game_pid=""
    e2e_log "game ended with status $GAME_STATUS"
}

# Waits up to SECONDS until standard output has COUNT lines (default 1) that are exactly TEXT.
e2e_wait_line()
{
    local text=$1 seconds=$2 count=${3:-1}
    for _ in $(seq $((seconds * 10))); do
        [ "$(grep -cx -- "$text" "$e2e_work/out.txt" 2>/dev/null)" -ge "$count" ] && return 0
        sleep 0.1
    done
    e2e_fail "no line \"$text\" ($count) on standard output within $seconds s"
}

# Waits until two shots a quarter second apart are the same and keeps that picture as NAME.
# Title and result pictures come to rest after 428 passes; keys count after 500 and 600.
# Passes are not paced, so these are waits in real time, checked against the pictures. A window
# of one colour is not at rest: it is still blank while the game loads its pictures.
e2e_wait_still()
{
    local name=$1 seconds=$2 previous="" i
    for i in $(seq $((seconds * 4))); do
        e2e_shot "$name-$i"
        if [ -n "$previous" ] && e2e_same_shot "$previous" "$name-$i" \
            && [ "$(identify -format %k "$e2e_work/$name-$i.bmp")" -gt 1 ]; then
            cp "$e2e_work/$name-$i.bmp" "$e2e_work/$name.bmp"
            return 0
        fi
        previous=$name-$i
        sleep 0.25
    done
    e2e_fail "the picture ($name) did not come to rest within $seconds s"
}

# Presses a key on the title screen once the lockout is surely over and waits for the status
# line (glyph sheet FONT), which only play draws. Sets STATUS to what it shows first; the title
# at rest is left in the shot "title".
e2e_start_play()
{
    local font=$1 i
    e2e_wait_still title 20
    sleep 1
    e2e_key space
    for i in $(seq 40); do
        e2e_shot "play-start-$i"
        if STATUS=$(e2e_read_status "play-start-$i" "$font"); then
            e2e_log "play started: $STATUS"
            return 0
        fi
        sleep 0.1
    done
    e2e_fail "no status line within 4 s of a key on the title screen"
}

# An installed game started in DIR through GAME (its launcher) on the running X server: it finds
# all its files, opens its window and ends on a close with "OFF" and status 1.
e2e_run_installed()
{
    e2e_start_game "$1" "$2"
    e2e_catch_window
    e2e_check_runtime
    e2e_wait_line open 10
    if grep -q '^Not Found' "$e2e_work/out.txt"; then e2e_fail "the installed game misses files"; fi
    e2e_close_window
    e2e_wait_exit 10
    [ "$GAME_STATUS" = 1 ] || e2e_fail "exit status $GAME_STATUS, not 1"
    [ "$(tail -n1 "$e2e_work/out.txt")" = OFF ] || e2e_fail "the last line is not OFF"
}
