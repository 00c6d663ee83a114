#!/usr/bin/env bash
# scripts/debian-sources over a made-up apt configuration: Debian's own
# entries pass, in both formats, by their keyring or by their release file's
# origin; a vendor's repository does not, even at an address with "debian".
#   debian_sources_test.sh PATH/TO/debian-sources
set -euo pipefail
script=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
etc=$dir/etc lists=$dir/lists
mkdir -p "$etc/sources.list.d" "$lists" "$dir/keys"
debian_key=/usr/share/keyrings/debian-archive-keyring.gpg
: >"$dir/keys/docker.gpg"

cat >"$etc/sources.list.d/debian.sources" <<SOURCES
Types: deb
# a comment inside the stanza
URIs: http://mirror.example/debian
Suites: bookworm bookworm-updates
Components: main contrib
Signed-By: $debian_key

Types: deb
URIs: http://mirror.example/debian-off
Suites: bookworm
Components: main
Enabled: no
Signed-By: $debian_key
SOURCES
cat >"$etc/sources.list.d/docker.sources" <<SOURCES
Types: deb
URIs: https://download.docker.example/linux/debian
Suites: bookworm
Components: stable
Signed-By: $dir/keys/docker.gpg
SOURCES
cat >"$etc/sources.list" <<SOURCES
# one-line entries: one without a key of its own, known by its release file
deb http://legacy.example/debian-security bookworm-security main
deb [arch=amd64 signed-by=$dir/keys/docker.gpg] https://vendor.example/debian bookworm stable
deb-src http://mirror.example/debian bookworm main
SOURCES
printf 'Origin: Debian\nLabel: Debian-Security\n' >"$lists/legacy.example_debian-security_dists_bookworm-security_InRelease"
printf 'Origin: Vendor\n' >"$lists/vendor.example_debian_dists_bookworm_InRelease"

expected="Types: deb-src
URIs: http://legacy.example/debian-security
Suites: bookworm-security
Components: main

Types: deb-src
URIs: http://mirror.example/debian
Suites: bookworm bookworm-updates
Components: main contrib
Signed-By: $debian_key
"
got=$(ZORVANE_APT_ETC=$etc ZORVANE_APT_LISTS=$lists "$script" deb-src; echo .)
got=${got%.}
if [ "$got" != "$expected"$'\n' ]; then
    echo "FAIL: scripts/debian-sources gave:" >&2
    printf '%s' "$got" >&2
    echo "expected:" >&2
    printf '%s\n' "$expected" >&2
    exit 1
fi
echo "PASS: Debian's entries only, by keyring and by origin"
