#!/usr/bin/env bash
# Reads back the installer's own manifest (windres takes a PE file as its
# input, as check_exe_resources.sh does for the program): it asks for
# administrator rights, which Program Files and HKLM need, and draws at the
# screen's scale.
#   check_setup_resources.sh SETUP.exe
set -euo pipefail
setup=$1
windres=${WINDRES:-x86_64-w64-mingw32-windres}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
fail() { echo "check_setup_resources: $*" >&2; exit 1; }

"$windres" -J coff -O rc -i "$setup" -o "$out/setup.rc"
[ "$(grep -c 'RT_MANIFEST' "$out/setup.rc")" -eq 1 ] || fail "not one manifest"
# The manifest's own bytes, from the binary form of the resources: the
# script form writes them as words or text as windres sees fit.
"$windres" -J coff -O res -i "$setup" -o "$out/setup.res"
manifest=$(grep -ao '<assembly .*</assembly>' "$out/setup.res") || fail "no manifest text in the resources"
grep -q '<requestedExecutionLevel level="requireAdministrator"' <<<"$manifest" ||
    fail "the installer does not ask for administrator rights: $(grep -o '<requestedExecutionLevel[^>]*>' <<<"$manifest")"
grep -q '<dpiAware[^>]*>true</dpiAware>' <<<"$manifest" || fail "the installer is not DPI-aware: $manifest"
echo "check_setup_resources: administrator rights and DPI awareness in $(basename "$setup")"
