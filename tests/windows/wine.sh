# Sourced by the Windows tests: Wine's programs ($wine, $wineserver), quiet
# and without the Mono and Gecko installers, in the prefix $1; and every
# step that fails under set -e says which it was.
#   . wine.sh PREFIX

# A step that fails names itself, its line and its status, also inside a
# function: a test that ends with no word is one nobody can mend.
set -E
trap 'status=$?; echo "${BASH_SOURCE[0]##*/}: line $LINENO: '\''$BASH_COMMAND'\'' failed with status $status" >&2' ERR

# Runs "$@" with its output held back, and shows that output when it fails.
# A file, not a pipe: a Wine program can leave the wineserver or a desktop
# process behind holding what it was given as its output.
quietly() {
    local out status=0
    out=$(mktemp)
    "$@" >"$out" 2>&1 || status=$?
    [ "$status" -eq 0 ] || {
        cat "$out" >&2
        echo "failed with status $status: $*" >&2
    }
    rm -f "$out"
    return "$status"
}

# Debian's wine64 package keeps its loader off PATH.
wine=$(command -v wine64 || true)
[ -n "$wine" ] || wine=/usr/lib/wine/wine64
if [ ! -x "$wine" ]; then
    echo "wine64 is not installed: run scripts/deps.sh windows" >&2
    exit 1
fi
wineserver=$(dirname "$wine")/wineserver64
[ -x "$wineserver" ] || wineserver=$(dirname "$wine")/wineserver

export WINEPREFIX=$1 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
