#!/usr/bin/env bash
# The build's layer check passes the tree as it is and refuses each include that crosses a layer
# the wrong way, naming the file and the header.
set -u
src=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
check() { cmake -DSRC="$work/src" -P "$src/layers.cmake" 2>&1; }

cp -r "$src" "$work/src"
out=$(check) || { echo "the tree as it is was refused: $out"; exit 1; }

# file to spoil, header it must not include
cases=(
  "files/Files.cpp Present.h"
  "files/Settings.h GameBase.h"
  "platform/Input.cpp RunState.h"
  "platform/Present.h SpriteClass.h"
  "game/MapClass.cpp Ghost.h"
  "game/CharaClass.h Splits.h"
)
failed=0
for c in "${cases[@]}"; do
  set -- $c
  rm -rf "$work/src"; cp -r "$src" "$work/src"
  printf '#include "%s"\n' "$2" >> "$work/src/$1"
  if out=$(check); then
    echo "not refused: $1 including $2"; failed=1
  elif ! grep -q "$1 includes .*$2" <<<"$out"; then
    echo "refused without naming $1 and $2: $out"; failed=1
  fi
done
# The seam and the additions may include the classes and the additions.
rm -rf "$work/src"; cp -r "$src" "$work/src"
printf '#include "Ghost.h"\n' >> "$work/src/game/GameBase.cpp"
printf '#include "GameBase.h"\n' >> "$work/src/additions/Medals.cpp"
out=$(check) || { echo "an allowed include was refused: $out"; failed=1; }
exit $failed
