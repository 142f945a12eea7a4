#!/usr/bin/env bash
# The page replays a recorded run to the same lines the desktop game prints for it (the frames
# played, each game's end; not the seconds, which are the machine's). Usage: replay-test.sh
# DEMO [classic]. Skipped (77) when the page is not built or there is no Chromium to run it.
set -eu
demo=$(realpath "$1")
option=()
[ "${2:-}" = classic ] && option=(--classic)
site=${FARRUN_WEB_SITE:?}
here=$(cd "$(dirname "$0")" && pwd)

# The figures of time vary from run to run: the frame count before them is what must agree.
figures() { sed 's/^\(timedemo: [0-9]* frames\),.*/\1/'; }

# The page first: it says when it cannot run (77, skipped) and why.
status=0
page=$(python3 "$here/pagetest.py" replay "$site" "$demo" ${option:+--classic}) || status=$?
if [ $status -eq 77 ]; then echo "$page"; exit 77; fi
page=$(figures <<<"$page")
native=$(cd "$FARRUN_DATA_DIR" && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$FARRUN_BINARY" "${option[@]}" --timedemo "$demo" | figures) || true
echo "desktop:"; echo "$native"
echo "page:"; echo "$page"
if ! grep -q '^timedemo: ' <<<"$native"; then
  echo "FAIL: the desktop game gave no summary"
  exit 1
fi
[ "$native" = "$page" ] || { echo "FAIL: the page's lines differ from the desktop game's"; exit 1; }
[ $status -eq 0 ] || { echo "FAIL: the page logged errors"; exit 1; }
