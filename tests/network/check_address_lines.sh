#!/usr/bin/env bash
# The addresses the plugin tells the pilot to type into the app, with the machine's interfaces
# made up for the test: twxpl-sim runs in a network namespace of its own, with no interface up,
# with the loopback interface only, and with two networks. Needs root (unshare, ip); skipped
# otherwise.
#
# usage: check_address_lines.sh TWXPL_SIM PLUGIN_FILE
set -euo pipefail
export LC_ALL=C
sim=$1
plugin_file=$2
skip=77

if [ "$(id -u)" -ne 0 ] || ! command -v ip >/dev/null || ! unshare --net true 2>/dev/null; then
    echo "SKIP: network namespaces need root, unshare and ip"
    exit $skip
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/Tarnwing/64"
cp "$plugin_file" "$work/Tarnwing/64/"
plugin="$work/Tarnwing/64/$(basename "$plugin_file")"
echo "server_port=0" >"$work/Tarnwing/twxpl.ini"

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# address_lines WHAT SETUP EXPECTED...: runs twxpl-sim in a new network namespace set up by the
# shell commands SETUP and checks the plugin's address lines against EXPECTED, where PORT stands
# for the port the server got (the plugin logs it).
address_lines() {
    local what=$1 setup=$2
    shift 2
    local output="$work/output.txt"
    # The console stays open for the time the test needs; the simulator then ends on its own.
    (sleep 3; echo quit) | unshare --net sh -c "$setup
        exec \"\$0\" --plugin \"\$1\" --start --still" "$sim" "$plugin" >"$output" 2>&1 ||
        fail "$what: twxpl-sim failed: $(cat "$output")"
    grep -q 'TW: Server started' "$output" || fail "$what: the server did not start: $(cat "$output")"
    local got expected port
    port=$(sed -nE 's/^TW: Listening on port ([0-9]+)$/\1/p' "$output" | head -n 1)
    # In the system's order of interfaces, which the test does not choose.
    got=$(grep -E '^TW: (Apps connect to|no network)' "$output" | sort || true)
    expected=$(printf 'TW: %s\n' "$@" | sed "s/ PORT\$/ $port/" | sort)
    [ "$got" = "$expected" ] || fail "$what: the plugin logged
$got
instead of
$expected"
    echo "ok: $what"
}

address_lines "no interface up" "" "no network"
address_lines "the loopback interface only" "ip link set lo up" \
    "Apps connect to 127.0.0.1 port PORT"
address_lines "two networks" "ip link set lo up
    ip link add eth0 type veth peer name wlan0
    ip addr add 192.168.1.20/24 dev eth0
    ip addr add 10.0.0.7/8 dev wlan0
    ip link set eth0 up
    ip link set wlan0 up" \
    "Apps connect to 192.168.1.20 port PORT" "Apps connect to 10.0.0.7 port PORT"
echo "PASS: the address lines name the machine's own networks"
