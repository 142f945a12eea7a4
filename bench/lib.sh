# shellcheck shell=bash
# Shared by the scripts that measure the real game under Xvfb (cpu.sh, mix.sh): the game, its
# data and the real-window tests' helpers checked, and the real-window tests' library loaded with
# its progress lines left out, as the figures are the scripts' output (its failures still show).
#
#   bench_begin NAME BUILD_DIR DATA_DIR [TOOL...]
#       sets binary, data and FARRUN_E2E_TOOLS (default BUILD_DIR/tests/e2e, built with the
#       tests); a missing game, data or TOOL (a helper there) ends the script with status 2.

bench_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source-path=SCRIPTDIR source=../tests/e2e/lib.sh
. "$bench_dir/../tests/e2e/lib.sh"
e2e_log() { :; }

bench_missing() { echo "$bench_name: $*" >&2; exit 2; }

bench_begin()
{
    bench_name=$1
    local build=$2 tool
    data=$3
    shift 3
    export FARRUN_E2E_TOOLS=${FARRUN_E2E_TOOLS:-$build/tests/e2e}
    binary=$(realpath -e "$build/farrun" 2>/dev/null) || bench_missing "no game at $build/farrun"
    [ -x "$binary" ] || bench_missing "no game at $binary"
    [ -f "$data/map.ini" ] || bench_missing "no game data in $data"
    for tool in "$@"; do
        [ -x "$FARRUN_E2E_TOOLS/$tool" ] || bench_missing "no $FARRUN_E2E_TOOLS/$tool (cmake --build $build --target $tool)"
    done
    data=$(realpath "$data")
    FARRUN_E2E_TOOLS=$(realpath "$FARRUN_E2E_TOOLS")
}
