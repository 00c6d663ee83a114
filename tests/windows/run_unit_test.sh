#!/usr/bin/env bash
# Runs one unit test built for Windows under Wine, as CTest's emulator:
# beside Qt's and the compiler's DLLs, in the prefix the wine_prefix fixture
# made for this run. QtTest's output under Wine never reaches standard
# output, so it goes to a file that is printed afterwards.
#   run_unit_test.sh TEST.exe [ARGS...]
set -euo pipefail
exe=$1
shift
: "${ZORVANE_WINE_PREFIX:?set by the test}" "${ZORVANE_WINE_DLL_DIRS:?set by the test}"
. "$(dirname "$0")/wine.sh" "$ZORVANE_WINE_PREFIX"
path=
IFS=: read -r -a dirs <<<"$ZORVANE_WINE_DLL_DIRS"
for d in "${dirs[@]}"; do
    path+="Z:${d//\//\\};"
done
export WINEPATH=$path
# Wine keeps the host's QT_ variables from Windows programs; WINEQT_... passes one on.
while IFS='=' read -r name _; do
    export "WINE$name=${!name}"
done < <(env | grep '^QT_[A-Z_]*=')
out=$(mktemp --suffix=.txt)
trap 'rm -f "$out"' EXIT
status=0
"$wine" "$exe" "$@" -o "$out,txt" || status=$?
tr -d '\r' <"$out"
exit "$status"
