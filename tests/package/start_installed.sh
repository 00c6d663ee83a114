#!/usr/bin/env bash
# Under an X server: runs COMMAND, waits for its window titled Zorvane to
# map, checks its WM_CLASS against the desktop entry's StartupWMClass, and
# ends it with Esc, which must leave status 0.
#
#   start_installed.sh COMMAND WM_CLASS
set -euo pipefail
fail() { echo "start_installed: $*" >&2; exit 1; }

$1 &
pid=$!
trap 'kill "$pid" 2>/dev/null || true' EXIT
# --onlyvisible: Qt's unmapped leader window carries the same title.
window=$(timeout 30 xdotool search --sync --onlyvisible --name '^Zorvane$' | head -n1) ||
    fail "no window titled Zorvane mapped"
class=$(xprop -id "$window" WM_CLASS)
[[ "$class" == *"\"$2\"" ]] || fail "WM_CLASS is $class, the desktop entry says $2"
xdotool windowfocus --sync "$window" key Escape
status=0
timeout 20 tail --pid="$pid" -f /dev/null || fail "Esc did not end the program"
wait "$pid" || status=$?
[ "$status" -eq 0 ] || fail "the program ended with status $status"
