#!/usr/bin/env bash
# Runs one command under its own headless sway (a Wayland compositor with a
# seat, so keys can be typed and the clipboard taken). Sway refuses to run
# as root, so as root it runs as nobody in a runtime folder of its own;
# clients connect by the socket's full path. Sets WAYLAND_DISPLAY and
# SWAYSOCK for the command.
#
# The seat holds a keyboard for the whole run, as a desktop's does. Without
# one, the seat gains its keyboard only when wtype makes its virtual one,
# and a program that takes longer than wtype's first pause to bind its own
# wl_keyboard loses the keys typed before it did.
set -euo pipefail
sway_dir=$(mktemp -d)
client_dir=$(mktemp -d)
as_user=()
if [ "$(id -u)" -eq 0 ]; then
    chown nobody "$sway_dir"
    as_user=(runuser -u nobody --)
fi
chmod 700 "$sway_dir" "$client_dir"
: >"$sway_dir/config"
"${as_user[@]}" env -i PATH="$PATH" XDG_RUNTIME_DIR="$sway_dir" \
    WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman \
    sway -c "$sway_dir/config" >"$client_dir/sway.log" 2>&1 &
sway_pid=$!
keyboard_pid=
stop() {
    [ -n "$keyboard_pid" ] && kill "$keyboard_pid" 2>/dev/null
    [ -n "${SWAYSOCK:-}" ] && swaymsg exit >/dev/null 2>&1
    kill "$sway_pid" 2>/dev/null
    wait "$sway_pid" 2>/dev/null
    rm -rf "$sway_dir" "$client_dir"
}
trap 'stop || true' EXIT
for _ in $(seq 100); do
    sockets=("$sway_dir"/sway-ipc.*.sock)
    [ -S "$sway_dir/wayland-1" ] && [ -S "${sockets[0]}" ] && break
    kill -0 "$sway_pid" 2>/dev/null || break
    sleep 0.1
done
if [ ! -S "$sway_dir/wayland-1" ]; then
    echo "run_under_sway: sway did not start" >&2
    cat "$client_dir/sway.log" >&2
    exit 1
fi
export WAYLAND_DISPLAY="$sway_dir/wayland-1" SWAYSOCK="${sockets[0]}" XDG_RUNTIME_DIR="$client_dir"
unset DISPLAY
wtype -s 86400000 &
keyboard_pid=$!
has_keyboard() { swaymsg -r -t get_seats | grep -q '"capabilities": [1-9]'; }
for _ in $(seq 100); do
    has_keyboard && break
    sleep 0.1
done
if ! has_keyboard; then
    echo "run_under_sway: the seat has no keyboard" >&2
    exit 1
fi
"$@"
