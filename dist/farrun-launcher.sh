#!/bin/sh
# Starts Farrun in its data directory: the game opens its pictures and map list relative to its
# working directory. Paths are taken from where this launcher lies, so the installed tree can be
# moved as a whole.
bindir=$(dirname "$(readlink -f "$0")")
prefix=$(dirname "$bindir")
cd "$prefix/share/farrun" || exit 1
exec "$prefix/lib/farrun/farrun" "$@"
