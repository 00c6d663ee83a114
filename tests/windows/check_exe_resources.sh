#!/usr/bin/env bash
# Reads back the resources of the zorvane.exe the zip ships (windres takes a
# PE file as its input): the icon's images, the version resource with the
# title as the name Windows shows, and the one manifest with DPI awareness
# and the Windows versions it is for.
#   check_exe_resources.sh ZIP VERSION TITLE
set -euo pipefail
zip=$1 version=$2 title=$3
windres=${WINDRES:-x86_64-w64-mingw32-windres}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
fail() { echo "check_exe_resources: $*" >&2; exit 1; }
. "$(dirname "$0")/icon_resource.sh"

unzip -q -d "$out" "$zip" '*/zorvane.exe'
"$windres" -J coff -O rc -i "$out"/*/zorvane.exe -o "$out/exe.rc"
rc=$out/exe.rc
check_icon "$rc"
grep -qF "FILEVERSION ${version//./, }, 0" "$rc" || fail "no FILEVERSION $version"
grep -qF "VALUE \"FileDescription\", \"$title\"" "$rc" || fail "the FileDescription is not $title"
[ "$(grep -c 'RT_MANIFEST' "$rc")" -eq 1 ] || fail "not one manifest"
grep -q 'dpiAwareness[^>]*>PerMonitorV2<' "$rc" || fail "the manifest declares no per-monitor DPI awareness"
grep -q 'dpiAware [^>]*>true/pm<' "$rc" || fail "the manifest lacks dpiAware true/pm"
grep -q 'supportedOS Id=""{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}""' "$rc" || fail "the manifest names no Windows 10/11"
echo "check_exe_resources: icon, version $version, name and manifest in zorvane.exe"
