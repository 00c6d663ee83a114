#!/usr/bin/env bash
# The installer under Wine in a fresh prefix: a silent install puts the
# files, the Start-menu shortcut and the Add/Remove Programs entry in place,
# the installed program starts, and a silent uninstall takes away all of it,
# leaving the prefix's files as they were. Run under run_under_xvfb.sh.
#   installer_test.sh SETUP.exe FILE...   (the files the release holds)
set -euo pipefail
setup=$(realpath "$1")
shift
here=$(dirname "$(realpath "$0")")
. "$here/fresh_case.sh" installer_test
drive=$WINEPREFIX/drive_c
dir="$drive/Program Files/Zorvane"
link="$drive/ProgramData/Microsoft/Windows/Start Menu/Programs/Zorvane.lnk"
key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Zorvane'

# The prefix's files, but for what Wine itself changes as it runs.
files() { (cd "$drive" && find . -path ./users -prune -o -path ./windows -prune -o -print | sort); }
files >before.txt

"$wine" "$setup" /S >install.log 2>&1 || fail "the silent install failed: $(cat install.log)"
# Nothing started: the finish page's "Run Zorvane" is a page's, and a silent
# install shows none. The installer starts a program before it ends.
for pid in $(pgrep -f 'zorvane\.exe' || true); do
    if tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | grep -qxF "WINEPREFIX=$WINEPREFIX"; then
        fail "the silent install started the program"
    fi
done
"$wineserver" -w
for f in "$@" uninstall.exe; do
    [ -f "$dir/$f" ] || fail "not installed: $f"
done
[ -f "$link" ] || fail "no Start-menu shortcut"
"$wine" reg query "$key" >entry.txt 2>&1 || fail "no uninstall entry"
tr -d '\r' <entry.txt >entry
expect() { grep -qE "^ +$1 +$2 +$3\$" entry || fail "the uninstall entry lacks $1 = $3: $(cat entry)"; }
expect DisplayName REG_SZ 'Zorvane'
expect DisplayVersion REG_SZ '1\.0\.3'
expect Publisher REG_SZ 'The Zorvane developers'
expect DisplayIcon REG_SZ 'C:\\Program Files\\Zorvane\\zorvane\.exe,0'
expect UninstallString REG_SZ '"C:\\Program Files\\Zorvane\\uninstall\.exe"'
# What management tools run to uninstall with nobody at the screen.
expect QuietUninstallString REG_SZ '"C:\\Program Files\\Zorvane\\uninstall\.exe" /S'
expect EstimatedSize REG_DWORD '0x[0-9a-f]+'
size=$(sed -n 's/^ *EstimatedSize *REG_DWORD *//p' entry)
kb=$(du -sk --apparent-size "$dir" | cut -f1)
[ $((size)) -ge $((kb * 9 / 10)) ] && [ $((size)) -le $((kb * 11 / 10)) ] ||
    fail "EstimatedSize is $((size)) KB for $kb KB installed"

# The installed program starts into its window; Esc ends it.
"$wine" 'C:\Program Files\Zorvane\zorvane.exe' >program.log 2>&1 &
program=$!
w=$(window_named Zorvane) || fail "the installed program shows no window"
eval "$(xdotool getwindowgeometry --shell "$w")"
xdotool mousemove --sync $((X + 2)) $((Y + 2)) click 1 key Escape
wait "$program" || fail "the installed program ended with status $?"

"$wine" 'C:\Program Files\Zorvane\uninstall.exe' /S >uninstall.log 2>&1 ||
    fail "the silent uninstall failed: $(cat uninstall.log)"
# The uninstaller runs on from a copy of itself in the temporary folder.
"$wineserver" -w
[ ! -e "$dir" ] || fail "left behind: $(cd "$dir" && find . | tr '\n' ' ')"
[ ! -e "$link" ] || fail "the shortcut is left"
"$wine" reg query "$key" >/dev/null 2>&1 && fail "the uninstall entry is left"
files >after.txt
diff before.txt after.txt >&2 || fail "the prefix's files differ after the uninstall"
echo "installer_test: install, start and uninstall passed"
