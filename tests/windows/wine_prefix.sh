# Sourced by the Windows tests: Wine's programs (wine.sh), and a fresh prefix in
# $1 built whole before anything runs in it, with what the windows are
# measured at pinned: Wine's Tahoma (Windows' dialog font; a fresh prefix
# has none and Qt falls back to a serif) and LogPixels ($2, 96 by default).
#   . wine_prefix.sh PREFIX [DPI]

. "$(dirname "${BASH_SOURCE[0]}")/wine.sh" "$1"
# In a CI run a fresh prefix's first process once ended with "could not load
# kernel32.dll, status c0000135" before anything of ours ran; 670 prefixes
# made side by side here never did. So a failed prefix is made anew once,
# with the first failure left in the log.
for boot in 1 2; do
    "$wine" wineboot --init >"$WINEPREFIX.boot.log" 2>&1 && break
    cat "$WINEPREFIX.boot.log" >&2
    if [ "$boot" -eq 2 ]; then
        echo "wineboot --init failed again" >&2
        exit 1
    fi
    echo "wineboot --init failed: making the prefix anew" >&2
    "$wineserver" -k 2>/dev/null || true
    "$wineserver" -w 2>/dev/null || true
    rm -rf "$WINEPREFIX"
done
cp /usr/share/wine/fonts/tahoma.ttf /usr/share/wine/fonts/tahomabd.ttf "$WINEPREFIX/drive_c/windows/Fonts/"
quietly "$wine" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "${2:-96}" /f
# The registry is written when the server ends; what comes next starts anew.
"$wineserver" -w
