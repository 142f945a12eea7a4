#!/usr/bin/env bash
# Installs what the browser build and its tests need, from Debian's packages: emscripten, Chromium
# and SDL 1.2's source package (compiled into the page by make web). Kept apart from
# setup-deps.sh so that building and playing the desktop game installs none of it.
# Usage: setup-web-deps.sh SOURCE_DIR  (where SDL's source tree is unpacked; nothing is done
# when it is already there).
set -eu
sdl_dir=${1:?usage: setup-web-deps.sh SOURCE_DIR}

packages=(
  emscripten               # em++ and its prebuilt system libraries
  chromium                 # the headless browser of the web tests
  dpkg-dev                 # dpkg-source unpacks SDL's source package with Debian's patches
  python3                  # a local server for the web tests
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
if [ ${#missing[@]} -gt 0 ]; then
  echo "setup-web: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

[ -f "$sdl_dir/src/video/SDL_blit_A.c" ] && exit 0

# SDL 1.2.15 with Debian's patches, the same source as the desktop's libsdl1.2debian. A deb-src
# entry of the system's own archive is given to apt for this one fetch, in a folder of its own:
# the system's lists are left as they are.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/parts" "$work/lists/partial"
uris=$(sed -n 's/^URIs: *//p' /etc/apt/sources.list.d/debian.sources 2>/dev/null | head -1)
uris=${uris:-http://deb.debian.org/debian}
cat > "$work/parts/farrun-src.sources" <<SOURCES
Types: deb-src
URIs: $uris
Suites: bookworm
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SOURCES
apt_opts=(-o APT::Sandbox::User=root -o Dir::Etc::SourceList=/dev/null -o Dir::Etc::SourceParts="$work/parts" -o Dir::State::Lists="$work/lists")
echo "setup-web: fetching SDL 1.2's Debian source package"
apt-get "${apt_opts[@]}" update -qq
(cd "$work" && apt-get "${apt_opts[@]}" source --download-only libsdl1.2 >/dev/null 2>&1)
mkdir -p "$(dirname "$sdl_dir")"
partial=$(realpath -m "$sdl_dir.partial")
rm -rf "$partial"
# The package's signature is not checked here (its key is not in the system's keyring); apt
# checked the files against the archive's signed index when it fetched them.
(cd "$work" && dpkg-source -q --no-check -x libsdl1.2_*.dsc "$partial")
mv "$sdl_dir.partial" "$sdl_dir"
