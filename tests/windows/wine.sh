# Sourced by the Windows tests: Wine's programs ($wine, $wineserver), quiet
# and without the Mono and Gecko installers, in the prefix $1.
#   . wine.sh PREFIX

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
