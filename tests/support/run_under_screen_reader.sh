#!/usr/bin/env bash
# Runs one command with a screen reader listening, as a desktop session has
# one: a private session bus, the accessibility bus and its registry, a
# speech-dispatcher that speaks with espeak-ng into ALSA's "null" device
# (no sound server), and Orca writing what it says to its debug log. Run it
# under run_under_xvfb.sh. Everything lives in a fresh folder and nothing
# of the machine's own session is used; every process started here, also
# those the buses start, ends with the run.
# Sets for the command: DBUS_SESSION_BUS_ADDRESS, and ZORVANE_ORCA_LOG, the
# debug log, where each thing Orca says is a line with "SPEECH OUTPUT: '".
set -euo pipefail
run=$(mktemp -d)
mkdir -p "$run"/{home,runtime,config,data,cache,speechd/modules,speechd-log,orca}
chmod 700 "$run/runtime"
export HOME="$run/home" XDG_RUNTIME_DIR="$run/runtime" XDG_CONFIG_HOME="$run/config" \
    XDG_DATA_HOME="$run/data" XDG_CACHE_HOME="$run/cache" GSETTINGS_BACKEND=memory
# Every process of this run carries it, whoever started it: the clean-up finds them by it.
export ZORVANE_SCREEN_READER_RUN="$run"
unset DBUS_SESSION_BUS_ADDRESS SPEECHD_ADDRESS AT_SPI_BUS_ADDRESS

# Every process of this run but this script: the ones started here and
# those the buses and speech-dispatcher started on their own.
own() {
    local f p
    for f in $(grep -lzxF "ZORVANE_SCREEN_READER_RUN=$run" /proc/[0-9]*/environ 2>/dev/null); do
        p=${f#/proc/}
        p=${p%/environ}
        [ "$p" = $$ ] || [ "$p" = "$BASHPID" ] || echo "$p"
    done
}
stop() {
    local left i
    # Orca does not always end on SIGTERM once its buses are going: after 1 s, SIGKILL.
    for i in $(seq 50); do
        left=$(own)
        [ -z "$left" ] && break
        # shellcheck disable=SC2086
        kill $([ "$i" -gt 10 ] && echo -KILL) $left 2>/dev/null || true
        sleep 0.1
    done
    wait 2>/dev/null || true
    rm -rf "$run"
}
trap stop EXIT
. "$(dirname "${BASH_SOURCE[0]}")/poll.sh"
fail() {
    echo "run_under_screen_reader: $1" >&2
    shift
    for log in "$@"; do tail -n 20 "$log" >&2 || true; done
    exit 1
}

dbus-daemon --session --nofork --address="unix:path=$run/bus" --print-address=3 3>"$run/bus-address" \
    >"$run/dbus.log" 2>&1 &
poll 10 test -s "$run/bus-address" || fail "no session bus" "$run/dbus.log"
DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$run/bus-address")
export DBUS_SESSION_BUS_ADDRESS

# The accessibility bus; its registry is started on it when first asked for.
/usr/libexec/at-spi-bus-launcher --launch-immediately >"$run/at-spi.log" 2>&1 &

cat >"$run/speechd/speechd.conf" <<CONF
LogLevel 3
LogDir "$run/speechd-log"
DefaultLanguage "en"
AudioOutputMethod "alsa"
AudioALSADevice "null"
AddModule "espeak-ng" "sd_espeak-ng" "espeak-ng.conf"
DefaultModule espeak-ng
CONF
cp /etc/speech-dispatcher/modules/espeak-ng.conf "$run/speechd/modules/"
speech-dispatcher --run-single --timeout 0 --config-dir "$run/speechd" \
    --communication-method unix_socket --socket-path "$run/speechd.sock" \
    >"$run/speechd-log/out.log" 2>&1 &
poll 20 test -S "$run/speechd.sock" || fail "speech-dispatcher did not start" "$run/speechd-log/"*
export SPEECHD_ADDRESS="unix_socket:$run/speechd.sock"

# Orca's settings are its defaults, in a folder of their own; English, as
# the tests read what it says. Orca holds its debug output back in a
# buffer unless the file is a terminal: so it writes to a terminal of its
# own, and script copies that into the log as it comes. Script ends the
# terminal when its input ends: the input is a pipe this script holds open.
# Orca also refuses to start while any process of this user named orca
# runs anywhere on the machine, as it asks pgrep: one of another session,
# or of the run before, still ending. This one is alone on its buses and
# its display, so its pgrep finds none.
export ZORVANE_ORCA_LOG="$run/orca.log"
mkdir "$run/bin"
printf '#!/bin/sh\nexit 1\n' >"$run/bin/pgrep"
chmod +x "$run/bin/pgrep"
mkfifo "$run/orca-input"
exec 4<>"$run/orca-input"
LANGUAGE=en PATH="$run/bin:$PATH" script --quiet --flush --command \
    "orca --user-prefs '$run/orca' --debug-file=/dev/tty" "$ZORVANE_ORCA_LOG" <&4 >/dev/null 2>&1 &
poll 60 grep -q "SPEECH OUTPUT: 'Screen reader on." "$ZORVANE_ORCA_LOG" 2>/dev/null \
    || fail "Orca did not start" "$ZORVANE_ORCA_LOG"

status=0
"$@" 4>&- || status=$?
exit "$status"
