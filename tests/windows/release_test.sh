#!/usr/bin/env bash
# The real zorvane.exe from the release zip, under Wine in a private Xvfb:
# unpacked into a fresh folder, in a fresh prefix with Wine's Tahoma and
# LogPixels pinned, driven by mouse clicks at the table's places and by
# keys, its clipboard read and written through X11 with xclip.
#   release_test.sh ZIP TARGET.exe CASE [DPI]
# CASE: window, job, copy-exit, capacity, keys, about, sysinfo-path, sysinfo-folder,
# sysinfo-none. Run under run_under_xvfb.sh.
set -euo pipefail
zip=$(realpath "$1") target=$(realpath "$2") case=$3 dpi=${4:-96}
here=$(dirname "$(realpath "$0")")
work=$(mktemp -d)
fail() {
    echo "release_test $case: $*" >&2
    exit 1
}
cleanup() {
    [ -z "${wineserver:-}" ] || "$wineserver" -k 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
. "$here/wine_prefix.sh" "$work/prefix" "$dpi"
unzip -q "$zip" -d "$work/app"
app=$(find "$work/app" -mindepth 1 -maxdepth 1 -type d)
cd "$work"

# A program of the session's own, as a desktop has: Wine ends its desktop,
# and Windows' clipboard with it, when the last program ends.
"$wine" cmd /c "ping -n 3600 127.0.0.1 >nul" >/dev/null 2>&1 &

# Twips at 96 dpi are 15 to a pixel; the window grows by one scale with the dpi.
px() { echo $((($1 * dpi + 720) / 1440)); }

# The visible window named $1 other than $2; waits up to 20 s.
window_named() {
    local w i
    for i in $(seq 200); do
        w=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | grep -vx "${2:-none}" | head -1 || true)
        [ -n "$w" ] && { echo "$w"; return 0; }
        sleep 0.1
    done
    return 1
}
# Left, top, width and height of window $1 on the screen.
geometry() {
    local X Y WIDTH HEIGHT SCREEN WINDOW
    eval "$(xdotool getwindowgeometry --shell "$1")"
    echo "$X $Y $WIDTH $HEIGHT"
}
# A click at the middle of a control of window $1 given by its table place in twips.
click() {
    local x y w h
    read -r x y w h < <(geometry "$1")
    xdotool mousemove --sync $((x + $(px $(($2 + $4 / 2))))) $((y + $(px $(($3 + $5 / 2))))) click 1
    sleep 0.3
}
# Keys to window $1, given the focus by a click at its top left corner,
# where neither window has a control that acts on a click.
keys() {
    local x y w h
    read -r x y w h < <(geometry "$1")
    xdotool mousemove --sync $((x + 2)) $((y + 2)) click 1
    shift
    xdotool key --delay 50 "$@"
    sleep 0.3
}

start_program() {
    "$wine" "$app/zorvane.exe" >"$work/program.log" 2>&1 &
    program=$!
    main=$(window_named Zorvane) || fail "no main window"
    sleep 0.5
}
# The program ends by itself within 20 s, with status 0.
expect_end() {
    local i
    for i in $(seq 200); do
        kill -0 "$program" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$program" 2>/dev/null && fail "the program did not end: $1"
    local status=0
    wait "$program" || status=$?
    [ "$status" -eq 0 ] || fail "the program ended with status $status: $1"
}
expect_size() {
    local x y w h
    read -r x y w h < <(geometry "$1")
    [ "$w $h" = "$2 $3" ] || fail "$4 is $w x $h, not $2 x $3"
}
running() { kill -0 "$program" 2>/dev/null; }
# Window $1 is unmapped within 10 s.
gone() {
    local i
    for i in $(seq 100); do
        [ "$(xwininfo -id "$1" 2>/dev/null | sed -n 's/.*Map State: //p')" = IsViewable ] || return 0
        sleep 0.1
    done
    return 1
}

# The main window's table places (twips): left, top, width, height.
Paste="120 6600 975 375" Generate="1200 6600 975 375" Copy1="120 6120 975 375"
Copy5="8280 6120 975 375" About="9120 6600 975 375" TxtIn="120 240 9975 2775"
SysInfo="4260 3075 1245 345" OK="4245 2625 1260 345"

# What the program owns on the clipboard, byte for byte through X11's UTF-8.
clipboard() { xclip -selection clipboard -o -t UTF8_STRING 2>/dev/null; }

# shellcheck disable=SC2086 # the places are lists of numbers
case "$case" in
window)
    start_program
    expect_size "$main" "$(px 10200)" "$(px 7560)" "the main window"
    click "$main" $About
    about=$(window_named "About Zorvane") || fail "About did not open"
    expect_size "$about" "$(px 5730)" "$(px 3555)" "the About window"
    keys "$about" Escape
    ;;
job)
    # Upper case for Paste to lower, an accent, a TAB and an NBSP inside
    # names, a character beyond the BMP, CRLF and LF, and a last name with no
    # separator after it, which is not taken.
    printf 'A.JPG\r\nCaf\xc3\xa9 \xc3\x80.JPG\tx.jpg\r\nb\xc2\xa0c.jpg\n\xf0\x9f\x98\x80.JPG\r\nlast.jpg' |
        xclip -selection clipboard -i
    start_program
    click "$main" $Paste
    click "$main" $Generate
    click "$main" $Copy1
    expected=$(printf 'Subject: a.jpg | \xc3\xa0.jpg\tx.jpg | b\xc2\xa0c.jpg | \xf0\x9f\x98\x80.jpg')
    [ "$(clipboard | od -An -tx1)" = "$(printf '%s' "$expected" | od -An -tx1)" ] ||
        fail "Copy 1 gave '$(clipboard)', not '$expected'"
    # Exit by its access key; the filter stays on the clipboard after the end.
    keys "$main" alt+x
    expect_end "Alt+X"
    sleep 1
    [ "$(clipboard)" = "$expected" ] || fail "after the end the clipboard holds '$(clipboard)'"
    ;;
copy-exit)
    # Nothing reads the clipboard before the end: what is there afterwards
    # is what the program handed over as it ended (Qt's OleFlushClipboard).
    printf 'a.jpg\r\nb.jpg\r\n' | xclip -selection clipboard -i
    start_program
    click "$main" $Paste
    click "$main" $Generate
    click "$main" $Copy1
    keys "$main" Escape
    expect_end "Esc"
    sleep 1
    [ "$(clipboard)" = "Subject: a.jpg | b.jpg" ] || fail "after the end the clipboard holds '$(clipboard)'"
    ;;
capacity)
    # 1883 names of 14 characters fill a filter: 9415 fill all five, and the
    # message comes once, after the scan.
    for i in $(seq 10000 19414); do printf 'name%06d.jpg\r\n' "$i"; done | xclip -selection clipboard -i
    start_program
    click "$main" $Paste
    click "$main" $Generate
    message=$(window_named Zorvane "$main") || fail "no capacity message"
    keys "$message" Escape
    gone "$message" || fail "Esc did not close the message"
    running || fail "the program ended"
    # The first filter is on Copy 1, the fifth on Copy 5.
    click "$main" $Copy5
    case "$(clipboard)" in "Subject: name"*) ;; *) fail "Copy 5 gave no filter" ;; esac
    keys "$main" Escape
    expect_end "Esc after the message"
    ;;
keys)
    start_program
    click "$main" $TxtIn
    keys "$main" Escape
    expect_end "Esc in the paste area"
    start_program
    keys "$main" alt+x
    expect_end "Alt+X"
    ;;
about)
    # OK by the mouse, Enter and Esc close it; the program runs on.
    start_program
    click "$main" $About
    about=$(window_named "About Zorvane") || fail "About did not open"
    click "$about" $OK
    gone "$about" || fail "OK did not close About"
    click "$main" $About
    about=$(window_named "About Zorvane") || fail "About did not open again"
    keys "$about" Return
    gone "$about" || fail "Enter did not close About"
    click "$main" $About
    about=$(window_named "About Zorvane") || fail "About did not open a third time"
    keys "$about" Escape
    gone "$about" || fail "Esc did not close About"
    running || fail "closing About ended the program"
    keys "$main" Escape
    expect_end "Esc"
    ;;
sysinfo-path | sysinfo-folder)
    if [ "$case" = sysinfo-path ]; then
        dir='C:\Tools\System Info' exe='C:\Tools\System Info\info tool.exe'
        "$wine" reg add 'HKLM\SOFTWARE\Microsoft\Shared Tools\MSINFO' /v PATH /d "$exe" /f >/dev/null 2>&1
    else
        dir='C:\Program Files\Common Files\Microsoft Shared\MSInfo' exe="$dir\\MSINFO32.EXE"
        "$wine" reg add 'HKLM\SOFTWARE\Microsoft\Shared Tools Location' /v MSINFO /d "$dir" /f >/dev/null 2>&1
    fi
    unix_exe=$("$wine" winepath -u "$exe" 2>/dev/null)
    mkdir -p "$(dirname "$unix_exe")"
    cp "$target" "$unix_exe"
    record=$(dirname "$unix_exe")/started.txt
    start_program
    click "$main" $About
    about=$(window_named "About Zorvane") || fail "About did not open"
    keys "$about" alt+s
    for i in $(seq 100); do [ -s "$record" ] && break; sleep 0.1; done
    [ -s "$record" ] || fail "System Info did not start $exe"
    line=$(iconv -f UTF-16LE -t UTF-8 "$record")
    # The path quoted and nothing after it (Qt ends the line with a space).
    [ "${line% }" = "\"$exe\"" ] || fail "the tool was started as $line, not \"$exe\""
    xdotool search --onlyvisible --name '^About Zorvane$' >/dev/null || fail "About closed"
    keys "$about" Escape
    keys "$main" Escape
    expect_end "Esc"
    ;;
sysinfo-none)
    start_program
    click "$main" $About
    about=$(window_named "About Zorvane") || fail "About did not open"
    click "$about" $SysInfo
    message=$(window_named Zorvane "$main") || fail "no message"
    keys "$message" Escape
    gone "$message" || fail "Esc did not close the message"
    xdotool search --onlyvisible --name '^About Zorvane$' >/dev/null || fail "the message closed About"
    keys "$about" Escape
    keys "$main" Escape
    expect_end "Esc"
    ;;
*) fail "no such case" ;;
esac
echo "release_test $case at $dpi dpi: passed"
