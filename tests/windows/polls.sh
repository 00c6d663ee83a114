# Sourced by the Windows tests that drive the program in Xvfb: the waits
# they share, each for a condition, its limit only a time-out.
#   . polls.sh

. "$(dirname "${BASH_SOURCE[0]}")/../support/poll.sh"

# The visible window named $1 other than $2, if there is one.
visible_window() {
    local w
    w=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | grep -vx "${2:-none}" | head -1 || true)
    [ -n "$w" ] && echo "$w"
}
# The visible window named $1 other than $2; waits up to 20 s for it.
window_named() { poll 20 visible_window "$@"; }

unmapped() { [ "$(xwininfo -id "$1" 2>/dev/null | sed -n 's/.*Map State: //p')" != IsViewable ]; }
viewable() { ! unmapped "$1"; }
# Window $1 is unmapped within 10 s.
gone() { poll 10 unmapped "$1"; }

# Left, top, width and height of window $1 on the screen.
geometry() {
    local X Y WIDTH HEIGHT SCREEN WINDOW
    eval "$(xdotool getwindowgeometry --shell "$1")"
    echo "$X $Y $WIDTH $HEIGHT"
}
at_place() { [ "$(geometry "$1" | cut -d' ' -f1-2)" = "$2 $3" ]; }
# Moves window $1 to left $2, top $3 and waits up to 10 s for it to be there.
move_window() {
    xdotool windowmove "$1" "$2" "$3"
    poll 10 at_place "$@"
}

# The CLIPBOARD's text through X11's UTF-8, byte for byte.
clipboard() { xclip -selection clipboard -o -t UTF8_STRING 2>/dev/null; }
clipboard_owned() { xclip -selection clipboard -o -t TARGETS >/dev/null 2>&1; }
clipboard_is() { [ "$(clipboard)" = "$1" ]; }
# Puts standard input on the CLIPBOARD with xclip and waits up to 10 s
# until it owns it: xclip serves from a child it forks.
clipboard_put() {
    xclip -selection clipboard -i
    poll 10 clipboard_owned
}

# Process $1 has ended, within $2 seconds.
ended() { ! kill -0 "$1" 2>/dev/null; }
wait_end() { poll "$2" ended "$1"; }
