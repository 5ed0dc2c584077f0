#!/usr/bin/env bash
# server_port settings that listen beyond 127.0.0.1, each in a network namespace of the test's
# own: a value that is not a port falls back to 1234, which X-Plane also says, a port below 1024
# for a normal user, a second copy on the same port, IPv6, and allowed_clients on a port for IPv4
# and IPv6 (IPv4 clients then arrive IPv6-mapped). Needs root (unshare, nsenter, ip); skipped
# otherwise.
#
# usage: check_ports.sh TWXPL_SIM PLUGIN_FILE
SIM=$1
PLUGIN_FILE=$2
# shellcheck source-path=SCRIPTDIR source=namespace_sim.sh
source "$(dirname "$0")/namespace_sim.sh"
can_run && command -v setpriv >/dev/null && command -v curl >/dev/null || {
    echo "SKIP: network namespaces need root, unshare, nsenter, ip, setpriv and curl"
    exit $SKIP
}

# get ID PORT [HOST]: the status of "GET /?TESTCONN()" from inside the run's namespace; 000 when
# nothing came back.
get() {
    in_namespace "$1" curl --silent --globoff --max-time 5 --output /dev/null \
        --write-out '%{http_code}' "http://${3:-127.0.0.1}:$2/?TESTCONN()" || true
}

not_a_port() {
    echo "TW: twxpl.ini line 1: server_port \"$1\" is not a port: write a number from 1 to 65535, such as 1234 (or +1234, 127.0.0.1:1234, [::]:1234); using 1234"
}

lo="ip link set lo up"
run=0
for value in abc 99999 "8081 8082" 0x50; do
    run=$((run + 1))
    start_sim "bad$run" "server_port=$value" new "$lo"
    expect_line "bad$run" "$(not_a_port "$value")"
    expect_line "bad$run" "TW: Listening on port 1234"
    expect_line "bad$run" "speak: Tarnwing server: in line 1 of twxpl.ini, server_port \"$value\" is not a port; using port 1234"
    [ "$(get "bad$run" 1234)" = 200 ] || fail "server_port=$value: nothing on port 1234"
    quit "bad$run"
    echo "ok: server_port=$value is named, aloud too, and 1234 used"
done
start_sim empty "server_port=" new "$lo"
expect_line empty "TW: twxpl.ini line 1: server_port is empty, using 1234"
expect_line empty "TW: Listening on port 1234"
quit empty
echo "ok: an empty server_port is 1234"

start_sim privileged "server_port=80" new-user:65534 "$lo"
expect_line privileged "TW: Server could not start on port 80"
expect_line privileged "TW: Port 80 needs administrator rights on this computer, as every port below 1024 does: set server_port in twxpl.ini to 1024 or higher (such as 1234) and enter it in the app, then choose Start server again"
expect_line privileged "speak: Tarnwing server could not start: port 80 needs administrator rights"
quit privileged
echo "ok: port 80 for a normal user says it needs administrator rights"

start_sim first "server_port=1234" new "$lo"
start_sim second "server_port=1234" first
expect_line second "TW: Server could not start on port 1234"
expect_line second "speak: Tarnwing server could not start: port 1234 is used by another program"
grep -q "^TW: Port 1234 is already used by another program" "$(output_of second)" ||
    fail "the second copy does not say why: $(cat "$(output_of second)")"
[ "$(get first 1234)" = 200 ] || fail "the first copy stopped serving"
quit second
quit first
echo "ok: a second copy on the same port says the port is used by another program"

if ! has_ipv6; then
    echo "skipped: the IPv6 cases (the kernel has no IPv6)"
    echo "PASS: every server_port listens as it says, or says why not"
    exit 0
fi

start_sim ipv6 "server_port=[::]:1243" new "$lo"
expect_line ipv6 "TW: Listening on port 1243 (IPv6)"
[ "$(get ipv6 1243 '[::1]')" = 200 ] || fail "nothing on [::1]:1243"
quit ipv6
echo "ok: an IPv6 port is logged as such"

start_sim dual "server_port=+1234
allowed_clients=127.0.0.1" new "$lo"
[ "$(get dual 1234)" = 200 ] || fail "an allowed IPv4 client arriving IPv6-mapped was refused"
wait_for_count dual "TW: first request from 127.0.0.1" 1 5
quit dual
start_sim stranger "server_port=+1234
allowed_clients=10.0.0.0/8" new "$lo"
[ "$(get stranger 1234)" = 000 ] || fail "a client outside allowed_clients was served"
get stranger 1234 >/dev/null
wait_for_count stranger "TW: refused 127.0.0.1 (not in allowed_clients)" 1 5
quit stranger
[ "$(grep -c "^TW: refused" "$(output_of stranger)")" = 1 ] ||
    fail "a refused client is not logged once: $(cat "$(output_of stranger)")"
echo "ok: allowed_clients on a port for IPv4 and IPv6"
echo "PASS: every server_port listens as it says, or says why not"
