#!/usr/bin/env bash
# The addresses the plugin tells the pilot to type into the app, with the machine's interfaces
# made up for the test: twxpl-sim runs in a network namespace of its own, with no interface up,
# with the loopback interface only, with two networks, with IPv6, with the adapters of a pilot's
# computer (Wi-Fi, Ethernet, container and virtual machine bridges, VPNs), and with a network that
# comes and goes while the server runs. Needs root (unshare, nsenter, ip, python3 for a tun
# device); skipped otherwise.
#
# usage: check_address_lines.sh TWXPL_SIM PLUGIN_FILE
SIM=$1
PLUGIN_FILE=$2
# shellcheck source-path=SCRIPTDIR source=namespace_sim.sh
source "$(dirname "$0")/namespace_sim.sh"
can_run || {
    echo "SKIP: network namespaces need root, unshare, nsenter and ip"
    exit $SKIP
}

port=4321  # any: each namespace is the test's own
no_network="No network: connect this computer to the tablet's Wi-Fi"
two_networks="ip link set lo up
    ip link add eth0 type veth peer name wlan0
    ip addr add 192.168.1.20/24 dev eth0
    ip addr add 10.0.0.7/8 dev wlan0
    ip link set eth0 up
    ip link set wlan0 up"

# The address lines logged at the start, in their order.
start_lines() {
    sed -n '/^TW: Server started$/,$p' "$(output_of "$1")" |
        grep -E "^TW: (Apps |$no_network)" || true
}

# address_lines WHAT INI SETUP EXPECTED...: a run in a new namespace set up by SETUP logs
# EXPECTED as its address lines, and shows them in the menu. In any order, which is the system's
# order of interfaces that the test does not choose; with in_order=1 in EXPECTED's.
run=0
address_lines() {
    local what=$1 ini=$2 setup=$3
    shift 3
    run=$((run + 1))
    start_sim "run$run" "$ini" new "$setup"
    expect_line "run$run" "TW: Server started"
    local got expected
    got=$(start_lines "run$run")
    expected=$(printf 'TW: %s\n' "$@")
    if [ -z "${in_order:-}" ]; then
        got=$(sort <<<"$got")
        expected=$(sort <<<"$expected")
    fi
    [ "$got" = "$expected" ] || fail "$what: the plugin logged
$got
instead of
$expected"
    send "run$run" menu
    local line
    for line in "$@"; do
        wait_for_count "run$run" "sim: menu item: $line [greyed]" 1 5
    done
    quit "run$run"
    echo "ok: $what"
}

address_lines "no interface up" "server_port=$port" "" "$no_network"
address_lines "the loopback interface only: never offered to the tablet" "server_port=$port" \
    "ip link set lo up" "$no_network"
address_lines "two networks" "server_port=$port" "$two_networks" \
    "Apps connect to 192.168.1.20 port $port" "Apps connect to 10.0.0.7 port $port"
address_lines "a server for this computer only" "server_port=127.0.0.1:$port" "$two_networks" \
    "Apps cannot connect: server_port=127.0.0.1:$port is for this computer only"
if has_ipv6; then
    ipv6_network="$two_networks
        ip addr add fd00::20/64 dev eth0 nodad"
    address_lines "an IPv6-only port and an IPv4 port, each with its own family" \
        "server_port=[::]:$((port + 1)),$port" "$ipv6_network" \
        "Apps connect to [fd00::20] port $((port + 1))" \
        "Apps connect to 192.168.1.20 port $port" "Apps connect to 10.0.0.7 port $port"
    expect_line "run$run" "TW: Listening on port $((port + 1)) (IPv6)"
    expect_line "run$run" "TW: Listening on port $port"
    address_lines "a port for IPv4 and IPv6" "server_port=+$port" "$ipv6_network" \
        "Apps connect to 192.168.1.20 port $port" "Apps connect to 10.0.0.7 port $port" \
        "Apps connect to [fd00::20] port $port"
else
    echo "skipped: the IPv6 cases (the kernel has no IPv6)"
fi

# veth NAME [ADDRESS]: a cable whose other end is plugged in, so that NAME has a carrier.
veth() {
    echo "ip link add $1 type veth peer name $1-peer
        ${2:+ip addr add $2 dev $1}
        ip link set $1 up
        ip link set $1-peer up"
}

# A pilot's computer. Ethernet comes first in the system's order, but the default route leaves by
# the Wi-Fi: its address is the one that works, and comes first. Docker's bridge without a
# container (no carrier), libvirt's with a virtual machine, and a VPN's tun devices, one down and
# one up, are not offered beside them.
# The bridge has a carrier once its port forwards, a moment after it is up.
virtual_machine_bridge="ip link add virbr0 type bridge forward_delay 0
    ip addr add 192.168.122.1/24 dev virbr0
    $(veth vnet0)
    ip link set vnet0 master virbr0
    ip link set virbr0 up
    until ip link show virbr0 | grep -q LOWER_UP; do sleep 0.05; done"
vpn_up="$(hold_tun tun1)
    ip addr add 10.8.0.2/24 dev tun1
    ip link set tun1 up"
pilots_computer="ip link set lo up
    $(veth eth0 10.0.0.7/8)
    $(veth wlan0 192.168.77.5/24)
    ip route add default via 192.168.77.1 dev wlan0
    ip link add docker0 type bridge
    ip addr add 172.17.0.1/16 dev docker0
    ip link add vethd type veth peer name vethd-peer
    ip link set vethd master docker0
    ip link set docker0 up
    $virtual_machine_bridge
    ip tuntap add dev tun0 mode tun
    ip addr add 10.9.0.2/24 dev tun0
    $vpn_up"
in_order=1 address_lines "a pilot's computer: the Wi-Fi of the default route first" \
    "server_port=$port" "$pilots_computer" \
    "Apps connect to 192.168.77.5 port $port" "Apps connect to 10.0.0.7 port $port"
# Without Wi-Fi or Ethernet, on a VPN that takes all traffic: offered, said as what they are.
in_order=1 address_lines "only a VPN and a virtual machine's bridge, said as such" \
    "server_port=$port" "ip link set lo up
        $virtual_machine_bridge
        $vpn_up
        ip route add default dev tun1" \
    "Apps connect to 10.8.0.2 port $port (VPN adapter)" \
    "Apps connect to 192.168.122.1 port $port (virtual adapter)"

# A network that comes and goes while the server runs: the lines follow it within a few
# seconds, and each change is logged.
start_sim follow "server_port=$port" new "ip link set lo up"
expect_line follow "TW: $no_network"
in_namespace follow ip link add eth0 type veth peer name eth1
in_namespace follow ip addr add 10.0.0.7/8 dev eth0
in_namespace follow ip link set eth0 up
in_namespace follow ip link set eth1 up
wait_for_count follow "TW: Apps connect to 10.0.0.7 port $port" 1 10
expect_line follow "TW: The network changed"
send follow menu
wait_for_count follow "sim: menu item: Apps connect to 10.0.0.7 port $port [greyed]" 1 5
in_namespace follow ip addr del 10.0.0.7/8 dev eth0
wait_for_count follow "TW: $no_network" 2 10
wait_for_count follow "TW: The network changed" 2 1
send follow menu
wait_for_count follow "sim: menu item: $no_network [greyed]" 1 5
quit follow
echo "ok: the lines follow a network that comes and goes"
echo "PASS: the address lines name the machine's own networks"
