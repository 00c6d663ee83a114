#!/usr/bin/env bash
# The installer's pages as a user goes through them, at a given dpi, under
# Wine in a private Xvfb: the licence, the folder, the finish page with the
# side picture and "Run Zorvane", whose Finish starts the installed program.
# Each page is grabbed once it has settled (ZORVANE_WINDOWS_SHOTS=DIR keeps
# the screenshots as setup-DPI-PAGE.png). Run under run_under_xvfb.sh.
#   installer_pages_test.sh SETUP.exe [DPI]
set -euo pipefail
setup=$(realpath "$1") dpi=${2:-96}
here=$(dirname "$(realpath "$0")")
. "$here/fresh_case.sh" "installer_pages_test at $dpi dpi" "$dpi"

grab() { import -window "$setup_window" "$1" 2>/dev/null; }
# The page has settled: drawn, and alike in this grab and the one a poll
# before (kept as prev.png).
settled() {
    grab now.png || return 1
    local same=no
    cmp -s now.png prev.png && same=yes
    mv now.png prev.png
    [ "$same" = yes ] && [ "$(convert prev.png -format %k info:)" -gt 2 ]
}
# A settled page other than the one kept last.
new_page() { settled && ! cmp -s prev.png "$page.png"; }
# The finish page shows the side picture at its left: the icon's cyan
# title bar in the left third (the pages' header has the icon at the right).
finish_page() {
    settled || return 1
    local w h
    read -r _ _ w h < <(geometry "$setup_window")
    [ "$(convert prev.png -crop "$((w / 3))x$h+0+0" -fill black +opaque '#00FFFF' -fill white -opaque '#00FFFF' \
        -format '%[fx:maxima.r>0]' info:)" = 1 ]
}
keep() {
    page=$1
    cp prev.png "$page.png"
    [ -z "${ZORVANE_WINDOWS_SHOTS:-}" ] || cp "$page.png" "$ZORVANE_WINDOWS_SHOTS/setup-$dpi-$page.png"
    local w h
    read -r _ _ w h < <(geometry "$setup_window")
    echo "installer_pages_test at $dpi dpi: the $page page, $w x $h"
}
# Keys to the installer: the pointer over its top left corner (with no
# window manager the keys go to the window under it), which is the header.
keys() {
    local x y w h
    read -r x y w h < <(geometry "$setup_window")
    xdotool mousemove --sync $((x + 4)) $((y + 4))
    xdotool key --delay 50 "$@"
}

"$wine" "$setup" >setup.log 2>&1 &
installer=$!
# NSIS ends its caption with a space.
setup_window=$(window_named "Zorvane Setup ?") || fail "the installer shows no window"
poll 20 settled || fail "the licence page did not settle"
keep licence
keys Return # I Agree
poll 20 new_page || fail "no folder page after I Agree"
keep folder
keys Return # Install
poll 60 finish_page || fail "no finish page with the side picture after Install"
keep finish
keys Return # Finish, with Run Zorvane ticked
program=$(window_named Zorvane) || fail "Finish did not start Zorvane"
wait_end "$installer" 20 || fail "the installer did not end after Finish"
xdotool mousemove --sync $(($(geometry "$program" | cut -d' ' -f1) + 2)) $(($(geometry "$program" | cut -d' ' -f2) + 2)) click 1 key Escape
gone "$program" || fail "Esc did not close the program Finish started"
echo "installer_pages_test at $dpi dpi: passed"
