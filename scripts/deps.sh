#!/usr/bin/env bash
# Installs the Debian packages the build, the program and the tests use,
# only those that are missing: apt-get as root, through sudo otherwise.
#   scripts/deps.sh [run|dev|test|windows]
set -euo pipefail

# The group: run (build and start the program), dev (the fast loop: the dev
# preset's build, benchmarks included, and the unit tests), test (everything
# the tests, benchmarks, fuzzer and package check use; the default) or windows
# (scripts/windows: Qt and the program cross-built, packed, tested under Wine).
group=${1:-test}
case "$group" in
    run | dev | test | windows) ;;
    *) echo "usage: scripts/deps.sh [run|dev|test|windows]" >&2; exit 2 ;;
esac

packages=(
    build-essential cmake ninja-build pkg-config
    qt6-base-dev libgl-dev        # Qt 6 Widgets and its OpenGL headers
    libxcb1-dev                   # who owns the clipboard; the X tools look at windows
    libx11-dev                    # the name of the X server Qt is on
    qt6-wayland                   # Qt's plugin for Wayland desktops
    fonts-dejavu-core             # a font, also on a bare machine
)
if [ "$group" != run ]; then
    packages+=(
        libbenchmark-dev              # benchmarks
        fonts-noto-core fonts-cantarell  # KDE's and GNOME's default fonts: the windows at desktop fonts
    )
fi
if [ "$group" = test ]; then
    packages+=(
        clang-format-14 git           # the format check
        xvfb xauth x11-utils xdotool  # tests that need a real X server
        g++-mingw-w64-x86-64 wine64   # the Windows registry reader, cross-compiled and run under Wine
        openbox                       # program test under a reparenting window manager
        qt6-gtk-platformtheme xsettingsd gnome-themes-extra  # GNOME's settings through XSETTINGS, Adwaita-dark
        qt6ct                         # KDE-like font and colour scheme settings
        xclip mawk                    # the benchmark's shell one-liner that does the whole job
        clang-14 libclang-rt-14-dev libfuzzer-14-dev  # the filter core fuzzer (scripts/fuzz)
        dpkg-dev file lintian         # the Debian package: CPack's dependency scan (dpkg-shlibdeps, file), its check
        desktop-file-utils appstream  # desktop entry and metainfo validators
        binutils-mingw-w64-x86-64     # windres: the tests compile the Windows resource scripts
        sway wl-clipboard wtype       # the Wayland test: a headless compositor, clipboard, keys
        # The screen reader test (tests/support/run_under_screen_reader.sh): Orca,
        # speech-dispatcher speaking with espeak-ng into ALSA's "null" device, the
        # accessibility bus (at-spi2-core) on a private session bus (dbus-daemon),
        # and script (bsdutils) to give Orca's debug log a terminal.
        orca speech-dispatcher speech-dispatcher-espeak-ng at-spi2-core dbus-daemon bsdutils
    )
fi
if [ "$group" = windows ]; then
    packages+=(
        g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64  # the posix thread model Qt needs
        ninja-build dpkg-dev          # Qt's build; apt-get source unpacks with dpkg-source
        nsis zip                      # the installer and the zip
        wine wine64 fonts-wine        # the tests: the program under Wine, Wine's Tahoma
        xvfb xauth xclip xdotool x11-utils  # their X server, clipboard and keys
    )
fi

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(sudo)
echo "Installing: ${missing[*]}"
"${as_root[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
