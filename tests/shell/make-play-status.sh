#!/usr/bin/env bash
# make run's last step with stand-in games: the game's orderly end (status 1, after "OFF") leaves
# make successful; every other status fails it and is named.
set -u
root=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
for case in "1 ok" "0 fail" "255 fail" "139 fail"; do
    set -- $case
    status=$1 want=$2
    printf '#!/bin/sh\necho OFF\nexit %s\n' "$status" >"$work/game"
    chmod +x "$work/game"
    make --no-print-directory -C "$root" play GAME="$work/game" GAME_DIR="$work" >"$work/out" 2>&1
    got=$?
    if [ "$want" = ok ] && [ $got -ne 0 ]; then
        echo "FAIL: a game ending with $status made make fail:"; cat "$work/out"; failed=1
    elif [ "$want" = fail ] && [ $got -eq 0 ]; then
        echo "FAIL: a game ending with $status left make successful"; failed=1
    elif [ "$want" = fail ] && ! grep -q "the game ended with status $status" "$work/out"; then
        echo "FAIL: make did not name status $status:"; cat "$work/out"; failed=1
    else
        echo "ok: game status $status, make status $got"
    fi
done
exit $failed
