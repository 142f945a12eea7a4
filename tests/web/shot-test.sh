#!/usr/bin/env bash
# The page's screenshot at one flip of the recorded run equals the desktop game's picture at the
# same flip, enlarged. Usage: shot-test.sh DEMO FLIP [classic]. Skipped (77) when the page is not
# built or there is no Chromium to run it.
set -eu
demo=$(realpath "$1")
flip=$2
option=()
[ "${3:-}" = classic ] && option=(--classic)
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
(cd "$FARRUN_DATA_DIR" && "$FARRUN_WEB_FRAME" "$demo" "$flip" "$work/desktop.ppm" "${option[@]}")
exec python3 "$here/pagetest.py" shot "${FARRUN_WEB_SITE:?}" "$demo" "$flip" "$work/desktop.ppm" ${option:+--classic} \
  --keep "${FARRUN_SHOT_KEEP:-/dev/null}"
