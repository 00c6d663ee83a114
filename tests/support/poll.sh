# Sourced by the shell tests: a wait for a condition, its limit only a
# time-out.
#   . poll.sh

# Runs "$@" every tenth of a second until it succeeds, for up to LIMIT
# seconds; fails when it never does.
poll() {
    local limit=$1 i
    shift
    for ((i = 0; i < limit * 10; i++)); do
        "$@" && return 0
        sleep 0.1
    done
    "$@"
}
