#!/usr/bin/env bash
# Installs the build into a scratch prefix, moves the installed tree elsewhere (the launcher must
# find its files relative to itself), and starts the game through the launcher from an unrelated
# working directory under Xvfb: it must find all its data, open its window and close on request.
#
# Environment: FARRUN_BUILD_DIR (the build tree), FARRUN_CMAKE (cmake), FARRUN_E2E_TOOLS, and
# optionally FARRUN_E2E_KEEP and FARRUN_E2E_EXPECT_SDL (see lib.sh).
set -u
here=$(cd "$(dirname "$0")" && pwd)
. "$here/lib.sh"

e2e_begin 90
"$FARRUN_CMAKE" --install "$FARRUN_BUILD_DIR" --prefix "$e2e_work/staged" >"$e2e_work/install.log" 2>&1 \
    || { cat "$e2e_work/install.log"; e2e_fail "cmake --install failed"; }
prefix=$e2e_work/moved/usr
mkdir -p "$(dirname "$prefix")"
mv "$e2e_work/staged" "$prefix"

for path in bin/farrun lib/farrun/farrun; do
    [ -x "$prefix/$path" ] || e2e_fail "$path is not an installed program"
done
for path in share/farrun/map.ini share/farrun/p.bmp share/farrun/Images/font.bmp; do
    [ -f "$prefix/$path" ] || e2e_fail "$path is not installed"
done
desktop=$prefix/share/applications/farrun.desktop
[ -f "$desktop" ] || e2e_fail "no desktop entry"
grep -qx 'Exec=farrun' "$desktop" || e2e_fail "the desktop entry does not start the launcher"
grep -qx 'Icon=farrun' "$desktop" || e2e_fail "the desktop entry names no icon farrun"
for size in 32 64 128 256 512; do
    icon=$prefix/share/icons/hicolor/${size}x${size}/apps/farrun.png
    [ "$(identify -format '%m %wx%h' "$icon" 2>/dev/null)" = "PNG ${size}x${size}" ] || e2e_fail "no ${size}x${size} PNG icon"
done
ls "$prefix"/share/metainfo/*.metainfo.xml >/dev/null 2>&1 || e2e_fail "no AppStream metadata"
# The manual page where man looks for section 6 under the prefix.
manpage=$prefix/share/man/man6/farrun.6
[ "$(MANPATH=$prefix/share/man man -w 6 farrun 2>/dev/null)" = "$manpage" ] || e2e_fail "man does not find farrun(6)"
# The launcher hands the command line on.
[ "$("$prefix/bin/farrun" --version)" = "$("$FARRUN_BUILD_DIR/farrun" --version)" ] \
    || e2e_fail "the launcher does not pass --version on"

e2e_start_xvfb
mkdir -p "$e2e_work/elsewhere"
e2e_run_installed "$e2e_work/elsewhere" "$prefix/bin/farrun"
e2e_log "installed game ran from $prefix"

# File names on the command line are the player's, relative to where the launcher was started:
# a recorded run beside the player plays; a recording that cannot be written is refused at once.
cp "$here/../data/stage.demo" "$e2e_work/elsewhere/run.demo"
status=0
( cd "$e2e_work/elsewhere" && SDL_VIDEODRIVER=dummy timeout 60 "$prefix/bin/farrun" --timedemo run.demo \
    >"$e2e_work/timed.txt" 2>&1 ) || status=$?
[ "$status" = 0 ] || e2e_fail "--timedemo run.demo from its directory: status $status: $(cat "$e2e_work/timed.txt")"
grep -q ', as recorded$' "$e2e_work/timed.txt" || e2e_fail "the relative demo did not play as recorded"
status=0
( cd "$e2e_work/elsewhere" && SDL_VIDEODRIVER=dummy timeout 20 "$prefix/bin/farrun" --record no-such-dir/run.demo \
    >"$e2e_work/record.txt" 2>&1 ) || status=$?
[ "$status" = 2 ] || e2e_fail "--record into a missing directory: status $status, not 2"
grep -q "$e2e_work/elsewhere/no-such-dir/run.demo" "$e2e_work/record.txt" \
    || e2e_fail "the refusal does not name the player's path: $(cat "$e2e_work/record.txt")"
e2e_log "relative paths resolved where the launcher was started"
