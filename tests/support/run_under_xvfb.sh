#!/usr/bin/env bash
# Runs one command under its own Xvfb. -displayfd lets Xvfb pick a free
# display itself, so tests can run side by side.
set -euo pipefail
exec 3< <(true)
fifo=$(mktemp -u)
mkfifo "$fifo"
# A HiDPI test asks for a screen its doubled window fits on.
screen=${ZORVANE_XVFB_SCREEN:-1280x1024x24}
Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp 3>"$fifo" >/dev/null 2>&1 &
xvfb_pid=$!
trap 'kill "$xvfb_pid" 2>/dev/null || true; rm -f "$fifo"' EXIT
read -r display <"$fifo"
export DISPLAY=":$display"
"$@"
