#!/usr/bin/env bash
# Compiles the icon and version resource scripts as a Windows build would
# (to COFF objects, with x86_64-w64-mingw32-windres), reads them back, and
# checks the icon's images and the version resource's fields.
#
#   check_resources.sh ICON_RC VERSION_RC VERSION PRODUCT DESCRIPTION
set -euo pipefail
icon_rc=$1 version_rc=$2 version=$3 product=$4 description=$5
windres=${WINDRES:-x86_64-w64-mingw32-windres}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
fail() { echo "check_resources: $*" >&2; exit 1; }
. "$(dirname "$0")/icon_resource.sh"

"$windres" -O coff -I "$(dirname "$icon_rc")" -i "$icon_rc" -o "$out/icon.o"
"$windres" -O coff -i "$version_rc" -o "$out/version.o"
"$windres" -J coff -O rc -i "$out/icon.o" -o "$out/icon.rc"
"$windres" -J coff -O rc -i "$out/version.o" -o "$out/version.rc"

check_icon "$out/icon.rc"

numbers=${version//./, }
expect() { grep -qF -- "$1" "$out/version.rc" || fail "version resource lacks: $1"; }
expect "FILEVERSION $numbers, 0"
expect "PRODUCTVERSION $numbers, 0"
expect "FILETYPE 0x1"
expect "VALUE \"FileVersion\", \"$version\""
expect "VALUE \"ProductVersion\", \"$version\""
expect "VALUE \"ProductName\", \"$product\""
expect "VALUE \"FileDescription\", \"$product\""
expect "VALUE \"Comments\", \"$description\""
expect "VALUE \"Translation\", 0x409, 1200"
echo "check_resources: icon and version resources compile; version $version"
