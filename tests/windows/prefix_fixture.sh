#!/usr/bin/env bash
# Makes (setup) or removes (cleanup) the Wine prefix the unit tests of a
# Windows build share in one test run.
#   prefix_fixture.sh setup|cleanup PREFIX
set -euo pipefail
case "$1" in
    setup)
        rm -rf "$2"
        mkdir -p "$(dirname "$2")"
        . "$(dirname "$0")/wine_prefix.sh" "$2"
        ;;
    cleanup)
        . "$(dirname "$0")/wine.sh" "$2"
        "$wineserver" -k 2>/dev/null || true
        rm -rf "$2" "$2.boot.log"
        ;;
esac
