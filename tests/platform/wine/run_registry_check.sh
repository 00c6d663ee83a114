#!/usr/bin/env bash
# Runs the cross-compiled registry check under Wine in a throw-away prefix:
# reg.exe writes the values first, then the check reads them.
#   run_registry_check.sh registry_check.exe
set -euo pipefail
exe=$(realpath "$1")

work=$(mktemp -d)
trap '[ -z "${wineserver:-}" ] || "$wineserver" -k >/dev/null 2>&1 || true; rm -rf "$work"' EXIT
# A prefix built whole before anything runs in it: under load cmd could
# otherwise run before reg.exe was in place.
. "$(dirname "$0")/../../windows/wine_prefix.sh" "$work/prefix"
# The current folder is searched first: no reg.exe of ours may stand in it.
cd "$work"

key='HKLM\SOFTWARE\Zorvane Registry Test'
long=$(printf 'x%.0s' $(seq 1100))
exact="C:\\$(printf 'x%.0s' $(seq 1016)).exe"
# One batch, one Wine start. %% is a literal % in a batch file; \\" ends a
# quoted argument that ends in a backslash.
{
    echo "@echo off"
    echo "reg add \"$key\" /v WithZero /t REG_SZ /d \"C:\\Program Files\\Tool\\tool.exe\" /f"
    echo "reg add \"$key\" /v Folder /t REG_SZ /d \"C:\\Program Files\\Common Files\\Microsoft Shared\\MSInfo\" /f"
    echo "reg add \"$key\" /v FolderSlash /t REG_SZ /d \"C:\\Program Files\\Common Files\\Microsoft Shared\\MSInfo\\\\\" /f"
    echo "reg add \"$key\" /v Number /t REG_DWORD /d 0x00ABCDEF /f"
    echo "reg add \"$key\" /v BigNumber /t REG_DWORD /d 0x12345678 /f"
    echo "reg add \"$key\" /v Expand /t REG_EXPAND_SZ /d \"%%SystemRoot%%\\system32\\msinfo32.exe\" /f"
    echo "reg add \"$key\" /v Exact /t REG_SZ /d \"$exact\" /f"
    echo "reg add \"$key\" /v Long /t REG_SZ /d \"$long\" /f"
    echo "reg add \"$key\" /v EmptyBinary /t REG_BINARY /f"
} | sed 's/$/\r/' >setup.bat
# A step that fails prints its log and says how it ended: Wine itself may
# end with nothing printed.
step() {
    local name=$1 log=$2 status=0
    shift 2
    "$@" >"$log" 2>&1 || status=$?
    if [ "$status" -ne 0 ]; then
        tr -d '\r' <"$log"
        echo "$name ended with status $status" >&2
        exit 1
    fi
}
step "cmd /c setup.bat" setup.log "$wine" cmd /c setup.bat
if [ "$(grep -c 'completed successfully' setup.log)" -ne 9 ]; then
    tr -d '\r' <setup.log
    echo "reg.exe did not write every value" >&2
    exit 1
fi
step "registry_check.exe" check.log "$wine" "$exe"
tr -d '\r' <check.log
