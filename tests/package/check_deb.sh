#!/usr/bin/env bash
# Checks the Debian package that scripts/package built: lintian finds no
# error, every file lands where a desktop looks for it and validates, the
# dependencies came from dpkg-shlibdeps, and the program, unpacked into a
# throw-away root, starts from its desktop entry under Xvfb.
#
#   tests/package/check_deb.sh PACKAGE.deb
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
deb=$(realpath "$1")
id=org.example.Zorvane

fail() { echo "check_deb: $*" >&2; exit 1; }

# Errors fail; any warning is shown (the README says which are left, and why).
status=0
report=$(lintian --fail-on error "$deb" 2>&1) || status=$?
grep -v '^running with root privileges' <<<"$report" || true
[ "$status" -eq 0 ] || fail "lintian reports errors"

depends=$(dpkg-deb -f "$deb" Depends)
for lib in libc6 libqt6core6 libqt6gui6 libqt6widgets6; do
    [[ "$depends" == *"$lib "* ]] || fail "Depends lacks $lib: $depends"
done
[ "$(dpkg-deb -f "$deb" Version)" = 1.0.3 ] || fail "version is not 1.0.3"
# apt would install it as it stands: every dependency is met by what is installed.
plan=$(apt-get install --simulate --no-install-recommends "$deb" 2>&1) || fail "apt cannot install it: $plan"
! grep '^Inst ' <<<"$plan" | grep -qv '^Inst zorvane ' || fail "apt would install more than the package: $plan"

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg -x "$deb" "$root"
usr=$root/usr
desktop=$usr/share/applications/$id.desktop
metainfo=$usr/share/metainfo/$id.metainfo.xml
[ -x "$usr/bin/zorvane" ] || fail "no usr/bin/zorvane"
desktop-file-validate "$desktop" || fail "desktop entry does not validate"
report=$(appstreamcli validate --no-net --strict "$metainfo" 2>&1) || fail "metainfo does not validate: $report"
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" || fail "metainfo launches no $id.desktop"
[ "$(sed -n 's/^Icon=//p' "$desktop")" = "$id" ] || fail "desktop entry names another icon"
for size in 16 32 48 64 128; do
    png=$usr/share/icons/hicolor/${size}x$size/apps/$id.png
    file -b "$png" | grep -q "^PNG image data, $size x $size," || fail "no $size x $size icon at $png"
done

# Started as a menu starts it: the entry's Exec line, on a PATH that finds
# the unpacked program first.
exec_line=$(sed -n 's/^Exec=//p' "$desktop")
wm_class=$(sed -n 's/^StartupWMClass=//p' "$desktop")
QT_QPA_PLATFORM=xcb PATH="$usr/bin:$PATH" "$here/../support/run_under_xvfb.sh" \
    "$here/start_installed.sh" "$exec_line" "$wm_class"
echo "check_deb: $(basename "$deb") passes"
