#!/usr/bin/env bash
# The real zorvane.exe from the release zip, under Wine in a private Xvfb:
# unpacked into a fresh folder, in a fresh prefix with Wine's Tahoma and
# LogPixels pinned, driven by mouse clicks at the table's places and by
# keys, its clipboard read and written through X11 with xclip.
#   release_test.sh ZIP TARGET.exe CASE [DPI]
# CASE: window, job, copy-exit, capacity, keys, about, sysinfo-path, sysinfo-folder,
# sysinfo-none, captions-light, captions-dark, captions-dark-classic (the
# visual style off), captions-contrast-classic. Run under run_under_xvfb.sh.
# With ZORVANE_WINDOWS_SHOTS set to a folder, the captions cases keep their
# screenshots there.
set -euo pipefail
zip=$(realpath "$1") target=$(realpath "$2") case=$3 dpi=${4:-96}
here=$(dirname "$(realpath "$0")")
. "$here/fresh_case.sh" "release_test $case" "$dpi"
unzip -q "$zip" -d "$work/app"
app=$(find "$work/app" -mindepth 1 -maxdepth 1 -type d)

# A program of the session's own, as a desktop has: Wine ends its desktop,
# and Windows' clipboard with it, when the last program ends. Started with
# the program, after what a case writes into the registry: a reg add while
# another Wine program is starting up failed now and then ("ShellExecuteEx
# failed: Internal error").
desktop=
start_desktop() {
    [ -z "$desktop" ] || return 0
    "$wine" cmd /c "ping -n 3600 127.0.0.1 >nul" >"$work/desktop.log" 2>&1 &
    desktop=$!
}

# Twips at 96 dpi are 15 to a pixel; the window grows by one scale with the dpi.
px() { echo $((($1 * dpi + 720) / 1440)); }

# A click at the middle of a control of window $1 given by its table place
# in twips. Wine takes the events in order, so what comes next needs no wait.
click() {
    local x y w h
    read -r x y w h < <(geometry "$1")
    xdotool mousemove --sync $((x + $(px $(($2 + $4 / 2))))) $((y + $(px $(($3 + $5 / 2))))) click 1
}
# Paste, and the pasted text shown, as a person would see it before going
# on: a Generate clicked at once under load now and then found nothing
# pasted.
paste() {
    click "$main" $Paste
    poll 10 drawn "$main" "$TxtIn" || fail "Paste showed nothing in the paste area"
}
# Keys to window $1, given the focus by a click at its top left corner,
# where neither window has a control that acts on a click.
keys() {
    local x y w h
    read -r x y w h < <(geometry "$1")
    xdotool mousemove --sync $((x + 2)) $((y + 2)) click 1
    shift
    xdotool key --delay 50 "$@"
}

start_program() {
    start_desktop
    "$wine" "$app/zorvane.exe" >"$work/program.log" 2>&1 &
    program=$!
    main=$(window_named Zorvane) || fail "no main window"
    # A click before the first paint may go nowhere: under load Wine maps the
    # window a while before the program takes input.
    poll 20 drawn "$main" "$Label1" || fail "the main window did not draw 'Paste Area'"
}
# The program ends by itself within 20 s, with status 0.
expect_end() {
    wait_end "$program" 20 || fail "the program did not end: $1"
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
# The clipboard holds $1 within 30 s (see the job case).
expect_clipboard() {
    poll 30 clipboard_is "$1" || fail "$2 gave '$(clipboard)', not '$1'"
}
# Window $1 is owned by window $2 (Wine makes an owned window transient for
# its owner) and centred over it, to a pixel.
expect_over() {
    local owner
    owner=$(xprop -id "$1" WM_TRANSIENT_FOR | sed -n 's/.*window id # //p')
    [ "$((owner))" -eq "$2" ] || fail "$3 is owned by ${owner:-nothing}, not by $4 ($2)"
    local x y w h ox oy ow oh
    read -r x y w h < <(geometry "$1")
    read -r ox oy ow oh < <(geometry "$2")
    local dx=$((2 * x + w - 2 * ox - ow)) dy=$((2 * y + h - 2 * oy - oh))
    [ "${dx#-}" -le 2 ] && [ "${dy#-}" -le 2 ] ||
        fail "$3 at $x,$y ($w x $h) is not centred over $4 at $ox,$oy ($ow x $oh)"
}

# The main window's table places (twips): left, top, width, height.
Paste="120 6600 975 375" Generate="1200 6600 975 375" Copy1="120 6120 975 375"
Copy5="8280 6120 975 375" About="9120 6600 975 375" TxtIn="120 240 9975 2775"
SysInfo="4260 3075 1245 345" OK="4245 2625 1260 345"
# Every button of the two windows: name and place.
MainButtons=("Copy1 120 6120 975 375" "Copy2 2160 6120 975 375" "Copy3 4200 6120 975 375"
    "Copy4 6240 6120 975 375" "Copy5 8280 6120 975 375" "Paste 120 6600 975 375"
    "Generate 1200 6600 975 375" "Clear 120 7080 975 375" "About 9120 6600 975 375"
    "Exit 9120 7080 975 375")
AboutButtons=("OK $OK" "SysInfo $SysInfo")

# Each button's caption against its face, from the pixels of window $1:
# in the middle of the button (away from its frame and the focus's dots),
# the face is the colour most pixels have, the caption the pixel that
# differs from it most. Prints NAME RATIO INK FACE per button.
caption_contrasts() {
    local window=$1 shot=$work/$2.png places=
    shift 2
    local b name l t w h
    for b in "$@"; do
        read -r name l t w h <<<"$b"
        places+="$name $(px $((l + w / 6))) $(px $((t + h / 4))) $(px $((l + w * 5 / 6))) $(px $((t + h * 3 / 4)));"
    done
    import -window "$window" "$shot"
    [ -z "${ZORVANE_WINDOWS_SHOTS:-}" ] || cp "$shot" "$ZORVANE_WINDOWS_SHOTS/"
    convert "$shot" -depth 8 txt:- | awk -v places="$places" '
        function lin(c) { c /= 255; return c <= 0.04045 ? c / 12.92 : ((c + 0.055) / 1.055) ^ 2.4 }
        function lum(k,  c) { split(k, c, ","); return 0.2126 * lin(c[1]) + 0.7152 * lin(c[2]) + 0.0722 * lin(c[3]) }
        function ratio(a, b) { return a > b ? (a + 0.05) / (b + 0.05) : (b + 0.05) / (a + 0.05) }
        BEGIN {
            n = split(places, p, ";") - 1
            for (i = 1; i <= n; i++) {
                split(p[i], f, " ")
                name[i] = f[1]; x0[i] = f[2]; y0[i] = f[3]; x1[i] = f[4]; y1[i] = f[5]
            }
        }
        NR > 1 {
            split($1, xy, /[,:]/)
            k = $2
            gsub(/[()]/, "", k)
            for (i = 1; i <= n; i++)
                if (xy[1] >= x0[i] && xy[1] < x1[i] && xy[2] >= y0[i] && xy[2] < y1[i])
                    count[i, k]++
        }
        END {
            for (i = 1; i <= n; i++) {
                most = 0
                for (ik in count) {
                    split(ik, s, SUBSEP)
                    if (s[1] == i && count[ik] > most) { most = count[ik]; face = s[2] }
                }
                best = 1; ink = face
                for (ik in count) {
                    split(ik, s, SUBSEP)
                    if (s[1] == i && (r = ratio(lum(s[2]), lum(face))) > best) { best = r; ink = s[2] }
                }
                printf "%s %.2f (%s) (%s)\n", name[i], best, ink, face
            }
        }'
}
# Window $1 has drawn the text at table place $2 (twips): more than one
# colour there. Before its first paint a window is one colour.
drawn() {
    local l t w h
    read -r l t w h <<<"$2"
    import -window "$1" "$work/drawn.png" 2>/dev/null &&
        [ "$(convert "$work/drawn.png" -crop "$(px "$w")x$(px "$h")+$(px "$l")+$(px "$t")" -format %k info:)" -gt 1 ]
}
Label1="120 0 1095 255" lblVersion="1050 780 3885 225"

# Every caption of window $1 reaches 4.5:1 on its face.
expect_readable() {
    local figures name ratio ink face
    figures=$(caption_contrasts "$@") || fail "the captions of $2 could not be measured"
    [ "$(wc -l <<<"$figures")" -eq $(($# - 2)) ] || fail "not every caption of $2 was measured: $figures"
    while read -r name ratio ink face; do
        echo "  $name: $ratio:1, ink $ink on $face"
        awk -v r="$ratio" 'BEGIN { exit !(r >= 4.5) }' || fail "$name's caption reads $ratio:1 ($ink on $face)"
    done <<<"$figures"
}

# A colour scheme in HKCU\Control Panel\Colors, set before the program starts:
# dark is black and white, contrast Windows' High Contrast Black.
set_scheme() {
    local colours
    case "$1" in
    dark) colours=("Window 0 0 0" "WindowText 255 255 255" "ButtonFace 0 0 0" "ButtonText 255 255 255"
        "Background 0 0 0" "Menu 0 0 0" "MenuText 255 255 255" "ButtonHilight 128 128 128"
        "ButtonLight 96 96 96" "ButtonShadow 64 64 64" "ButtonDkShadow 32 32 32"
        "Hilight 0 120 215" "HilightText 255 255 255" "GrayText 160 160 160") ;;
    contrast) colours=("Window 0 0 0" "WindowText 255 255 255" "ButtonFace 0 0 0" "ButtonText 255 255 255"
        "Background 0 0 0" "Menu 0 0 0" "MenuText 255 255 255" "ButtonHilight 255 255 255"
        "ButtonLight 255 255 255" "ButtonShadow 255 255 255" "ButtonDkShadow 255 255 255"
        "Hilight 26 235 255" "HilightText 0 0 0" "GrayText 63 242 63") ;;
    esac
    echo '[HKEY_CURRENT_USER\Control Panel\Colors]' >>"$work/settings.reg"
    local c
    for c in "${colours[@]}"; do
        echo "\"${c%% *}\"=\"${c#* }\"" >>"$work/settings.reg"
    done
}
# The visual style off, as Windows has it under a high-contrast scheme.
style_off() {
    printf '%s\n' '[HKEY_CURRENT_USER\Software\Microsoft\Windows\CurrentVersion\ThemeManager]' \
        '"ThemeActive"="0"' >>"$work/settings.reg"
}
# What set_scheme and style_off gathered, written by one Wine program that
# runs alone: one reg add after another failed now and then under load, each
# starting Wine's session while the last one's was ending.
write_settings() {
    [ -f "$work/settings.reg" ] || return 0
    { echo REGEDIT4; echo; cat "$work/settings.reg"; } >"$work/settings-all.reg"
    # Z: is the Unix root in every prefix; winepath would start Wine once more.
    quietly "$wine" reg import "Z:${work//\//\\}\\settings-all.reg"
    "$wineserver" -w
    # The last value written reads back, so an import that took nothing fails.
    local key value data
    key=$(grep '^\[' "$work/settings.reg" | tail -n 1 | tr -d '[]')
    IFS='=' read -r value data < <(tail -n 1 "$work/settings.reg" | tr -d '"')
    "$wine" reg query "$key" /v "$value" >"$work/query.log" 2>&1 || fail "$key could not be read back: $(cat "$work/query.log")"
    grep -q "$data" "$work/query.log" || fail "$key\\$value is not $data after the import: $(cat "$work/query.log")"
    "$wineserver" -w
}

# shellcheck disable=SC2086 # the places are lists of numbers
case "$case" in
window)
    start_program
    expect_size "$main" "$(px 10200)" "$(px 7560)" "the main window"
    click "$main" $About
    about=$(window_named "About Zorvane") || fail "About did not open"
    expect_size "$about" "$(px 5730)" "$(px 3555)" "the About window"
    keys "$about" Escape
    gone "$about" || fail "Esc did not close About"
    ;;
job)
    # Upper case for Paste to lower, an accent, a TAB and an NBSP inside
    # names, a character beyond the BMP, CRLF and LF, and a last name with no
    # separator after it, which is not taken.
    printf 'A.JPG\r\nCaf\xc3\xa9 \xc3\x80.JPG\tx.jpg\r\nb\xc2\xa0c.jpg\n\xf0\x9f\x98\x80.JPG\r\nlast.jpg' |
        clipboard_put || fail "xclip did not take the clipboard"
    start_program
    paste
    click "$main" $Generate
    click "$main" $Copy1
    expected=$(printf 'Subject: a.jpg | \xc3\xa0.jpg\tx.jpg | b\xc2\xa0c.jpg | \xf0\x9f\x98\x80.jpg')
    # A first Copy under Wine sets up its OLE clipboard: seen to take more
    # than 10 s with the whole suite running beside it.
    poll 30 eval '[ "$(clipboard | od -An -tx1)" = "$(printf "%s" "$expected" | od -An -tx1)" ]' ||
        fail "Copy 1 gave '$(clipboard)', not '$expected'"
    # Exit by its access key; the filter stays on the clipboard after the end.
    keys "$main" alt+x
    expect_end "Alt+X"
    expect_clipboard "$expected" "after the end the clipboard"
    ;;
copy-exit)
    # Nothing reads the clipboard before the end: what is there afterwards
    # is what the program handed over as it ended (Qt's OleFlushClipboard).
    printf 'a.jpg\r\nb.jpg\r\n' | clipboard_put || fail "xclip did not take the clipboard"
    start_program
    paste
    click "$main" $Generate
    click "$main" $Copy1
    keys "$main" Escape
    expect_end "Esc"
    expect_clipboard "Subject: a.jpg | b.jpg" "after the end the clipboard"
    ;;
capacity)
    # 1883 names of 14 characters fill a filter: 9415 fill all five, and the
    # message comes once, after the scan, over the main window wherever it
    # was moved.
    for i in $(seq 10000 19414); do printf 'name%06d.jpg\r\n' "$i"; done | clipboard_put ||
        fail "xclip did not take the clipboard"
    start_program
    move_window "$main" 40 60 || fail "the main window did not move to 40,60"
    paste
    click "$main" $Generate
    message=$(window_named Zorvane "$main") || fail "no capacity message"
    expect_over "$message" "$main" "the capacity message" "the main window"
    keys "$message" Escape
    gone "$message" || fail "Esc did not close the message"
    running || fail "the program ended"
    # The first filter is on Copy 1, the fifth on Copy 5.
    click "$main" $Copy5
    poll 10 eval 'case "$(clipboard)" in "Subject: name"*) true ;; *) false ;; esac' || fail "Copy 5 gave no filter"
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
        quietly "$wine" reg add 'HKLM\SOFTWARE\Microsoft\Shared Tools\MSINFO' /v PATH /d "$exe" /f
    else
        dir='C:\Program Files\Common Files\Microsoft Shared\MSInfo' exe="$dir\\MSINFO32.EXE"
        quietly "$wine" reg add 'HKLM\SOFTWARE\Microsoft\Shared Tools Location' /v MSINFO /d "$dir" /f
    fi
    # reg's session ends before winepath's starts (see write_settings).
    "$wineserver" -w
    unix_exe=$("$wine" winepath -u "$exe") || fail "winepath did not turn $exe into a Unix path"
    [ -n "$unix_exe" ] || fail "winepath gave no Unix path for $exe"
    mkdir -p "$(dirname "$unix_exe")"
    cp "$target" "$unix_exe"
    record=$(dirname "$unix_exe")/started.txt
    start_program
    click "$main" $About
    about=$(window_named "About Zorvane") || fail "About did not open"
    keys "$about" alt+s
    poll 10 test -s "$record" || fail "System Info did not start $exe"
    line=$(iconv -f UTF-16LE -t UTF-8 "$record")
    # The path quoted and nothing after it (Qt ends the line with a space).
    [ "${line% }" = "\"$exe\"" ] || fail "the tool was started as $line, not \"$exe\""
    viewable "$about" || fail "About closed"
    keys "$about" Escape
    gone "$about" || fail "Esc did not close About"
    keys "$main" Escape
    expect_end "Esc"
    ;;
sysinfo-none)
    # The message is over the About window, which is over the moved main window.
    start_program
    move_window "$main" 40 60 || fail "the main window did not move to 40,60"
    click "$main" $About
    about=$(window_named "About Zorvane") || fail "About did not open"
    click "$about" $SysInfo
    message=$(window_named Zorvane "$main") || fail "no message"
    expect_over "$message" "$about" "System Info's message" "the About window"
    keys "$message" Escape
    gone "$message" || fail "Esc did not close the message"
    viewable "$about" || fail "the message closed About"
    keys "$about" Escape
    gone "$about" || fail "Esc did not close About"
    keys "$main" Escape
    expect_end "Esc"
    ;;
captions-light | captions-dark | captions-dark-classic | captions-contrast-classic)
    # Every caption of both windows reads on the face drawn behind it, with
    # the visual style on and off, light, dark and high contrast.
    scheme=${case#captions-} scheme=${scheme%-classic}
    [ "$scheme" = light ] || set_scheme "$scheme"
    [ "${case%-classic}" = "$case" ] || style_off
    write_settings
    start_program
    echo "release_test $case: the main window's captions"
    expect_readable "$main" "$case-main" "${MainButtons[@]}"
    click "$main" $About
    about=$(window_named "About Zorvane") || fail "About did not open"
    poll 10 drawn "$about" "$lblVersion" || fail "the About window did not draw its version"
    echo "release_test $case: the About window's captions"
    expect_readable "$about" "$case-about" "${AboutButtons[@]}"
    keys "$about" Escape
    gone "$about" || fail "Esc did not close About"
    keys "$main" Escape
    expect_end "Esc"
    ;;
*) fail "no such case" ;;
esac
echo "release_test $case at $dpi dpi: passed"
