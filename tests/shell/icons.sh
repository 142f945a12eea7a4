#!/usr/bin/env bash
# The menu icons (makeart --icons): PNG files at 32, 64, 128, 256 and 512 pixels that any reader takes, each
# the window icon p.bmp with every pixel grown to a whole block (ImageMagick's -sample), so
# nothing is blurred.
#
#   icons.sh ICON_DIR DATA_DIR
set -u
icons=$1
data=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
for size in 32 64 128 256 512; do
    icon=$icons/hicolor/${size}x${size}/apps/farrun.png
    if [ "$(identify -format '%m %wx%h' "$icon" 2>/dev/null)" != "PNG ${size}x${size}" ]; then
        echo "FAIL: $icon is not a ${size}x${size} PNG"
        status=1
        continue
    fi
    convert "$data/p.bmp" -sample "${size}x${size}" "PNG24:$work/expected.png"
    if ! differing=$(compare -metric AE "$icon" "$work/expected.png" null: 2>&1); then
        echo "FAIL: the ${size}x${size} icon differs from p.bmp grown without blur in $differing pixels"
        status=1
    fi
done
exit $status
