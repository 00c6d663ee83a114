# Sourced by the Windows tests that each run in a folder and prefix of their
# own: $work, made fresh and the working folder; fail, which says NAME ($1)
# and ends the test; on exit the prefix's Wine ended and the folder removed;
# the prefix made by wine_prefix.sh (DPI $2), and the polls.
#   . fresh_case.sh NAME [DPI]

work=$(mktemp -d)
fail_name=$1
fail() {
    echo "$fail_name: $*" >&2
    exit 1
}
trap '[ -z "${wineserver:-}" ] || "$wineserver" -k 2>/dev/null || true; rm -rf "$work"' EXIT
. "$(dirname "${BASH_SOURCE[0]}")/wine_prefix.sh" "$work/prefix" "${2:-96}"
. "$(dirname "${BASH_SOURCE[0]}")/polls.sh"
cd "$work"
