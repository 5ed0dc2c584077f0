# Helpers for running twxpl-sim in network namespaces of the test's own, sourced by the scripts
# of this folder: each run has its own plugin folder and twxpl.ini, a console fed through a named
# pipe, and its output in a file. Needs root (unshare, nsenter, ip); the caller exits with
# $SKIP otherwise.
#
# The caller sets SIM (twxpl-sim) and PLUGIN_FILE before sourcing.
set -euo pipefail
export LC_ALL=C
SKIP=77

can_run() {
    [ "$(id -u)" -eq 0 ] && command -v ip >/dev/null && command -v nsenter >/dev/null &&
        unshare --net true 2>/dev/null
}

# Whether the kernel has IPv6: namespaces then have it too.
has_ipv6() {
    [ -e /proc/net/if_inet6 ]
}

WORK=$(mktemp -d)
chmod 755 "$WORK"  # readable for a run as another user
declare -A SIM_PIDS SIM_CONSOLES
cleanup() {
    local id
    for id in "${!SIM_PIDS[@]}"; do
        kill "${SIM_PIDS[$id]}" 2>/dev/null || true
    done
    wait 2>/dev/null || true
    rm -rf "$WORK"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

output_of() {
    echo "$WORK/$1/output.txt"
}

# hold_tun NAME: in SETUP, a tun device NAME held open as a VPN client holds it, so that it has a
# carrier once it is up; the holder ends with the run.
HOLD_TUN="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/hold_tun.py"
hold_tun() {
    echo "setpriv --pdeathsig KILL python3 '$HOLD_TUN' $1 </dev/null &
        until ip link show $1 >/dev/null 2>&1; do sleep 0.05; done"
}

# start_sim ID INI WHERE [SETUP]: twxpl-sim --start --still with its own plugin folder holding
# INI as twxpl.ini. WHERE is "new" (a network namespace of its own, set up by the shell commands
# SETUP), "new-user:NAME" (the same, run as that user), or the ID of a run whose namespaces it
# shares. Each namespace mounts /sys anew, as "ip netns exec" does, so that /sys/class/net shows
# its own interfaces.
start_sim() {
    local id=$1 ini=$2 where=$3 setup=${4:-}
    local dir="$WORK/$id"
    mkdir -p "$dir/Tarnwing/64"
    cp "$PLUGIN_FILE" "$dir/Tarnwing/64/"
    printf '%s' "$ini" >"$dir/Tarnwing/twxpl.ini"
    chmod -R a+rX "$dir"
    mkfifo "$dir/console"
    local plugin
    plugin="$dir/Tarnwing/64/$(basename "$PLUGIN_FILE")"
    local as_user=""
    case $where in
        new-user:*) as_user="setpriv --reuid=${where#new-user:} --regid=${where#new-user:} --clear-groups" ;;
    esac
    case $where in
        new | new-user:*)
            unshare --net --mount sh -c "mount -t sysfs sysfs /sys
                $setup
                exec $as_user \"\$0\" --plugin \"\$1\" --start --still" "$SIM" "$plugin" \
                <"$dir/console" >"$dir/output.txt" 2>&1 &
            ;;
        *)
            nsenter --net="/proc/${SIM_PIDS[$where]}/ns/net" \
                --mount="/proc/${SIM_PIDS[$where]}/ns/mnt" "$SIM" --plugin "$plugin" --start \
                --still <"$dir/console" >"$dir/output.txt" 2>&1 &
            ;;
    esac
    SIM_PIDS[$id]=$!
    local console
    exec {console}>"$dir/console"
    SIM_CONSOLES[$id]=$console
    wait_for "$id" '^sim: Start server took'
}

# in_namespace ID COMMAND...: runs the command in the network namespace of the run ID.
in_namespace() {
    local id=$1
    shift
    nsenter --net="/proc/${SIM_PIDS[$id]}/ns/net" "$@"
}

send() {
    echo "$2" >&"${SIM_CONSOLES[$1]}"
}

# wait_for ID PATTERN [SECONDS]: until a line of the run's output matches the extended regular
# expression.
wait_for() {
    local id=$1 pattern=$2 seconds=${3:-10}
    local deadline=$((SECONDS + seconds))
    until grep -qE -- "$pattern" "$(output_of "$id")"; do
        [ $SECONDS -lt $deadline ] || fail "$id: no line matching '$pattern' within $seconds s:
$(cat "$(output_of "$id")")"
        sleep 0.1
    done
}

# wait_for_count ID LINE COUNT [SECONDS]: until the run's output has the whole line COUNT times.
wait_for_count() {
    local id=$1 line=$2 count=$3 seconds=${4:-10}
    local deadline=$((SECONDS + seconds))
    until [ "$(grep -cxF -- "$line" "$(output_of "$id")")" -ge "$count" ]; do
        [ $SECONDS -lt $deadline ] || fail "$id: not $count lines '$line' within $seconds s:
$(cat "$(output_of "$id")")"
        sleep 0.1
    done
}

expect_line() {
    grep -qxF -- "$2" "$(output_of "$1")" || fail "$1: no line '$2':
$(cat "$(output_of "$1")")"
}

# quit ID: quits the run and checks that the host saw no SDK call off the main thread.
quit() {
    local id=$1
    send "$id" quit
    wait "${SIM_PIDS[$id]}" || fail "$id: twxpl-sim ended with status $?: $(cat "$(output_of "$id")")"
    unset "SIM_PIDS[$id]"
    local console=${SIM_CONSOLES[$id]}
    exec {console}>&-
    ! grep -q VIOLATION "$(output_of "$id")" || fail "$id: $(grep VIOLATION "$(output_of "$id")")"
}
