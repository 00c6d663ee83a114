#!/usr/bin/env bash
# Installs the Debian packages the build, the program and the tests use,
# only those that are missing: apt-get as root, through sudo otherwise.
#   scripts/deps.sh [run|dev|test|windows|fresh]
set -euo pipefail

# The group: run (build and start the program), dev (the fast loop: the dev
# preset's build, benchmarks included, and the unit tests), test (everything
# the tests, benchmarks, fuzzer and package check use; the default) or windows
# (scripts/windows: Qt and the program cross-built, packed, tested under Wine)
# or fresh (scripts/fresh-test: the test command in a fresh Debian root).
group=${1:-test}
case "$group" in
    run | dev | test | windows | fresh) ;;
    *) echo "usage: scripts/deps.sh [run|dev|test|windows|fresh]" >&2; exit 2 ;;
esac

packages=()
if [ "$group" != fresh ]; then
    packages+=(
        build-essential cmake ninja-build pkg-config
        qt6-base-dev libgl-dev        # Qt 6 Widgets and its OpenGL headers
        libxcb1-dev                   # who owns the clipboard; the X tools look at windows
        libx11-dev                    # the name of the X server Qt is on
        qt6-wayland                   # Qt's plugin for Wayland desktops
        fonts-dejavu-core             # a font, also on a bare machine
    )
fi
if [ "$group" = dev ] || [ "$group" = test ]; then
    packages+=(
        libbenchmark-dev              # benchmarks
        fonts-noto-core fonts-cantarell  # KDE's and GNOME's default fonts: the windows at desktop fonts
        qt6ct                         # its colour schemes (tst_palettes reads them); KDE-like settings for the program tests
    )
fi
if [ "$group" = test ]; then
    packages+=(
        clang-format-14 git           # the format check
        xvfb x11-utils xdotool        # tests that need a real X server; xprop and xwininfo; keys and clicks
        g++-mingw-w64-x86-64-posix wine64  # the Windows registry reader, cross-compiled and run under Wine
        fonts-wine                    # Wine's Tahoma, which every Wine prefix of the tests gets
        openbox                       # program test under a reparenting window manager
        qt6-gtk-platformtheme xsettingsd gnome-themes-extra-data  # GNOME's settings through XSETTINGS, Adwaita-dark
        xclip                         # a real clipboard owner: the clipboard reader, framed and Windows tests, the benchmark
        mawk                          # the benchmark's shell one-liner that does the whole job
        clang-14 libclang-rt-14-dev   # the filter core fuzzer (scripts/fuzz): libFuzzer and the sanitizers' runtimes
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
        ninja-build dpkg-dev perl     # Qt's build (its syncqt is Perl); apt-get source unpacks with dpkg-source
        nsis                          # the installer
        wine wine64 fonts-wine        # the tests: the program under Wine, Wine's Tahoma
        libxrandr2 libxrender1 libxi6 libxinerama1 libxcomposite1 libxcursor1  # what Wine's X11 driver loads
        xvfb xclip xdotool x11-utils unzip  # their X server, clipboard, keys, xwininfo; the zip unpacked
        fonts-noto-core qt6ct         # the unit tests under Wine: their font folder, qt6ct's colour schemes
        imagemagick                   # import and convert: the captions' pixels, the installer's screenshots
    )
fi

if [ "$group" = fresh ]; then
    packages+=(debootstrap git)       # the fresh root and the clean clone in it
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
