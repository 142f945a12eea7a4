#!/usr/bin/env bash
# The Debian package (scripts/make-deb.sh), in three steps that CTest runs in order:
#   build    builds BUILD/farrun_VERSION_ARCH.deb
#   lint     lintian finds no error or warning; the AppStream metadata and the menu entry
#            validate; icons, version, layout and dependencies are as Debian and both SDL 1.2
#            runtimes want them
#   install  (as root) dpkg -i, the game started from / opens its window, man finds its page,
#            and dpkg -r leaves nothing of it behind
# Exit status 77 is a skip.
#
# Environment: FARRUN_SOURCE_DIR, FARRUN_BUILD_DIR, FARRUN_VERSION, FARRUN_E2E_TOOLS; optionally
# FARRUN_E2E_KEEP.
set -u
here=$(cd "$(dirname "$0")" && pwd)
. "$here/lib.sh"

step=${1:?usage: package-test.sh build|lint|install}
deb=$FARRUN_BUILD_DIR/farrun_${FARRUN_VERSION}_$(dpkg --print-architecture).deb
readonly kSkip=77

package_build()
{
    rm -f "$deb"
    bash "$FARRUN_SOURCE_DIR/scripts/make-deb.sh" "$FARRUN_BUILD_DIR" || e2e_fail "make-deb.sh failed"
    [ -f "$deb" ] || e2e_fail "no $deb"
    e2e_log "built $deb"
}

# The words of a licence text from its grant to its end, whatever the wrapping and the Debian
# copyright format's indent and paragraph dots.
licence_words()
{
    sed -n '/Permission is hereby granted/,$p' "$1" | sed 's/^ \.$//' | tr -s ' \n' '  ' | sed 's/^ //; s/ $//'
}

package_lint()
{
    [ -f "$deb" ] || e2e_fail "no $deb (the build step makes it)"
    lintian --fail-on error,warning --display-info "$deb" >"$e2e_work/lintian.txt" 2>&1
    local status=$?
    cat "$e2e_work/lintian.txt"
    [ "$status" = 0 ] || e2e_fail "lintian reports errors or warnings"

    local root=$e2e_work/root
    dpkg-deb -x "$deb" "$root" || e2e_fail "dpkg-deb cannot unpack the package"
    local metainfo
    metainfo=$(ls "$root"/usr/share/metainfo/*.metainfo.xml 2>/dev/null)
    [ -n "$metainfo" ] || e2e_fail "no AppStream metadata in /usr/share/metainfo"
    appstreamcli validate --no-net "$metainfo" || e2e_fail "appstreamcli rejects $(basename "$metainfo")"
    desktop-file-validate "$root/usr/share/applications/farrun.desktop" || e2e_fail "desktop-file-validate rejects the menu entry"
    grep -q '<description>' "$metainfo" || e2e_fail "the AppStream metadata has no description"
    grep -q '<project_license>MIT</project_license>' "$metainfo" || e2e_fail "the AppStream metadata does not name the MIT licence"
    # The project has no public home yet: no web address may be made up for it.
    ! grep -n -E 'https?://' "$metainfo" || e2e_fail "the AppStream metadata names a web address"
    ! dpkg-deb -f "$deb" Homepage | grep -q . || e2e_fail "the package names a homepage"
    [ "$(licence_words "$root/usr/share/doc/farrun/copyright")" = "$(licence_words "$FARRUN_SOURCE_DIR/LICENSE")" ] ||
        e2e_fail "the package's copyright file and LICENSE give different licence texts"

    for path in usr/games/farrun usr/lib/games/farrun/farrun; do
        [ -x "$root/$path" ] || e2e_fail "/$path is not a program in the package"
    done
    for path in map.ini p.bmp Images/font.bmp; do
        [ -f "$root/usr/share/games/farrun/$path" ] || e2e_fail "no /usr/share/games/farrun/$path"
    done
    for path in usr/share/doc/farrun/copyright usr/share/doc/farrun/changelog.gz usr/share/man/man6/farrun.6.gz; do
        [ -f "$root/$path" ] || e2e_fail "no /$path"
    done

    # Version: the package's and the game's own are the project's.
    [ "$(dpkg-deb -f "$deb" Version)" = "$FARRUN_VERSION" ] || e2e_fail "the package version is not $FARRUN_VERSION"
    [ "$(SDL_VIDEODRIVER=dummy "$root/usr/lib/games/farrun/farrun" --version)" = "farrun $FARRUN_VERSION" ] \
        || e2e_fail "the packaged game does not say it is version $FARRUN_VERSION"

    # Icons at the sizes a desktop asks for (their pixels: tests/shell/icons.sh).
    local size
    for size in 32 64 128 256 512; do
        [ "$(identify -format '%m %wx%h' "$root/usr/share/icons/hicolor/${size}x${size}/apps/farrun.png" 2>/dev/null)" \
            = "PNG ${size}x${size}" ] || e2e_fail "no ${size}x${size} PNG icon"
    done

    # Dependencies: worked out from the game's libraries, and met by classic SDL 1.2 and by
    # sdl12-compat's stand-in for it alike.
    local depends sdl_min
    depends=$(dpkg-deb -f "$deb" Depends)
    e2e_log "Depends: $depends"
    for lib in libc6 libstdc++6 libsdl1.2debian; do
        grep -q "\\b$lib\\b" <<<"$depends" || e2e_fail "Depends lacks $lib"
    done
    sdl_min=$(sed -n 's/.*libsdl1\.2debian (>= \([^)]*\)).*/\1/p' <<<"$depends")
    [ -n "$sdl_min" ] || e2e_fail "Depends asks for no version of libsdl1.2debian"
    local classic shim
    classic=$(dpkg-query -W -f='${Version}' libsdl1.2debian 2>/dev/null)
    [ -n "$classic" ] || e2e_fail "classic SDL 1.2 (libsdl1.2debian) is not installed"
    dpkg --compare-versions "$classic" ge "$sdl_min" || e2e_fail "classic SDL 1.2 $classic does not meet >= $sdl_min"
    shim=$(apt-cache show libsdl1.2-compat-shim 2>/dev/null | sed -n 's/^Provides:.*libsdl1\.2debian (= \([^)]*\)).*/\1/p' | head -n1)
    if [ -n "$shim" ]; then
        dpkg --compare-versions "$shim" ge "$sdl_min" || e2e_fail "sdl12-compat's libsdl1.2debian $shim does not meet >= $sdl_min"
        e2e_log "libsdl1.2debian >= $sdl_min: met by classic $classic and sdl12-compat's $shim"
    else
        e2e_log "apt knows no libsdl1.2-compat-shim: its libsdl1.2debian version is not checked"
    fi
}

# dpkg waits for nobody: another installation holding its lock is waited out.
dpkg_retry()
{
    local i
    for i in $(seq 60); do
        if dpkg "$@" >"$e2e_work/dpkg.log" 2>&1; then return 0; fi
        grep -q 'lock' "$e2e_work/dpkg.log" || break
        sleep 2
    done
    cat "$e2e_work/dpkg.log"
    return 1
}

# Files and directories under the trees a package may touch.
system_files()
{
    find /usr /etc /opt -xdev 2>/dev/null | LC_ALL=C sort
}

package_install()
{
    if [ "$(id -u)" -ne 0 ]; then
        echo "SKIP: installing the package needs root (dpkg -i); run the tests as root to include it"
        exit $kSkip
    fi
    if dpkg-query -W -f='${Status}' farrun 2>/dev/null | grep -q 'install ok installed'; then
        echo "SKIP: a farrun package is already installed here; it is left alone"
        exit $kSkip
    fi
    [ -f "$deb" ] || e2e_fail "no $deb (the build step makes it)"

    system_files >"$e2e_work/before.txt"
    installed=1
    dpkg_retry -i "$deb" || e2e_fail "dpkg -i failed"
    dpkg -L farrun | LC_ALL=C sort >"$e2e_work/owned.txt"

    local page
    page=$(man -w farrun 2>&1) || e2e_fail "man -w farrun finds no page: $page"
    [ "$page" = /usr/share/man/man6/farrun.6.gz ] || e2e_fail "man -w farrun finds $page"

    e2e_start_xvfb
    e2e_run_installed / /usr/games/farrun

    dpkg_retry -r farrun || e2e_fail "dpkg -r farrun failed"
    installed=0
    system_files >"$e2e_work/after.txt"
    # What appeared and stayed: the package's own files, or anything else, as another
    # developer's installation may have added files meanwhile; those are only shown.
    LC_ALL=C comm -13 "$e2e_work/before.txt" "$e2e_work/after.txt" >"$e2e_work/added.txt"
    LC_ALL=C comm -12 "$e2e_work/added.txt" "$e2e_work/owned.txt" >"$e2e_work/left.txt"
    grep -i farrun "$e2e_work/added.txt" >>"$e2e_work/left.txt"
    if [ -s "$e2e_work/left.txt" ]; then
        sort -u "$e2e_work/left.txt"
        e2e_fail "dpkg -r farrun left these behind"
    fi
    if [ -s "$e2e_work/added.txt" ]; then
        e2e_log "new since the install, not the package's (another installation?):"
        cat "$e2e_work/added.txt"
    fi
    e2e_log "installed, ran from /, removed without a trace ($(wc -l <"$e2e_work/owned.txt") paths)"
}

installed=0
# Inside CTest's timeouts (tests/package.cmake): the build step builds the game anew.
if [ "$step" = build ]; then e2e_begin 840; else e2e_begin 240; fi
# A failed run does not leave the package installed.
trap 'e2e_failed=$(( $? != 0 ? 1 : e2e_failed )); [ "$installed" = 1 ] && dpkg -r farrun >/dev/null 2>&1; e2e_cleanup' EXIT
case $step in
build) package_build ;;
lint) package_lint ;;
install) package_install ;;
*) e2e_fail "unknown step $step" ;;
esac
