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

if [ ! -f "$site/game.wasm" ]; then
  echo "SKIP: the page is not built in $site (make web builds it; make test does so first)"
  exit 77
fi
if ! command -v "${FARRUN_CHROMIUM:-chromium}" >/dev/null; then
  echo "SKIP: no Chromium to run the page (make web installs it)"
  exit 77
fi

# The figures of time vary from run to run: the frame count before them is what must agree.
figures() { sed 's/^\(timedemo: [0-9]* frames\),.*/\1/'; }

native=$(cd "$FARRUN_DATA_DIR" && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$FARRUN_BINARY" "${option[@]}" --timedemo "$demo" | figures) || true
page=$(python3 "$here/pagetest.py" replay "$site" "$demo" ${option:+--classic} | figures)
echo "desktop:"; echo "$native"
echo "page:"; echo "$page"
if ! grep -q '^timedemo: ' <<<"$native"; then
  echo "FAIL: the desktop game gave no summary"
  exit 1
fi
[ "$native" = "$page" ] || { echo "FAIL: the page's lines differ from the desktop game's"; exit 1; }
