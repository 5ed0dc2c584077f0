#!/usr/bin/env bash
# Installs the plugin folder into a fresh prefix, as a pilot would get it, checks its layout, and
# loads the installed plugin in twxpl-sim without any library path: the plugin must find the
# CivetWeb copy beside it (run path $ORIGIN) before the system's, and answer a signed reply.
#
# usage: check_install.sh BUILD_DIR TWXPL_SIM SYSTEM_CIVETWEB_LIBRARY
set -euo pipefail
build=$1
SIM=$2
system_civetweb=$3
# shellcheck source-path=SCRIPTDIR source=sim_session.sh
source "$(dirname "$0")/sim_session.sh"

prefix="$WORK/prefix"
cmake --install "$build" --prefix "$prefix" >"$WORK/install.log" ||
    fail "cmake --install failed: $(cat "$WORK/install.log")"
folder="$prefix/Tarnwing"
plugin="$folder/64/lin.xpl"
bundled="$folder/64/libcivetweb.so.1"

echo "== layout"
expected_entries="Tarnwing
Tarnwing/64
Tarnwing/64/libcivetweb.so.1
Tarnwing/64/lin.xpl
Tarnwing/twxpl.ini"
entries=$(cd "$prefix" && find . -mindepth 1 | sed 's|^\./||' | sort)
[ "$entries" = "$expected_entries" ] ||
    fail "installed entries differ; expected:
$expected_entries
got:
$entries"
if [ ! -f "$bundled" ] || [ -L "$bundled" ]; then
    fail "$bundled is not a regular file"
fi
cmp -s "$bundled" "$(readlink -f "$system_civetweb")" ||
    fail "$bundled is not the system's CivetWeb library"

echo "== default settings"
expected_ini="server_port=1234
r22_prop_design_rpm=530
signature_secret=cupOfCheer"
[ "$(cat "$folder/twxpl.ini")" = "$expected_ini" ] ||
    fail "twxpl.ini differs; got:
$(cat "$folder/twxpl.ini")"
[ "$(tail -c 1 "$folder/twxpl.ini" | od -An -c | tr -d ' ')" = '\n' ] ||
    fail "the last line of twxpl.ini has no line end"

echo "== run path"
runpath=$(readelf -d "$plugin" | sed -n 's/.*(RUNPATH).*\[\(.*\)\]$/\1/p')
[ "$runpath" = "\$ORIGIN" ] || fail "the plugin's run path is '$runpath', not \$ORIGIN"
resolved=$(env -u LD_LIBRARY_PATH ldd "$plugin" | awk '$1 == "libcivetweb.so.1" { print $3 }')
[ "$resolved" = "$bundled" ] || fail "ldd resolves libcivetweb.so.1 to '$resolved'"

echo "== the installed plugin in twxpl-sim"
SIM_ENVIRONMENT=(LD_DEBUG=libs "LD_DEBUG_OUTPUT=$WORK/loader")
start_sim "$plugin" --still
loaded=$(grep -o '/[^ ]*libcivetweb[^ ]*' "/proc/$SIM_PID/maps" | sort -u)
[ "$loaded" = "$bundled" ] || fail "the simulator mapped '$loaded', not the bundled $bundled"
grep -qF "calling init: $bundled" "$WORK/loader.$SIM_PID" ||
    fail "the loader did not initialise $bundled"

reply="$WORK/reply"
status=$(curl --silent --show-error --globoff --max-time 10 --output "$reply" \
    --write-out '%{http_code} %{content_type}' "http://127.0.0.1:$SIM_PORT/?TESTCONN()") ||
    fail "no reply on port $SIM_PORT"
[ "$status" = "200 text/json" ] || fail "status and type '$status'"
body=$(cat "$reply")
[[ $body =~ ^TESTCONN\;([^\;]*\;){14}ok\;[0-9a-f]{32}$ ]] ||
    fail "not TESTCONN, a 14-item record, ok and a signature: $body"
signed_text="${body:0:${#body}-33}"
computed=$(printf '%scupOfCheer' "$signed_text" | md5sum | cut -d' ' -f1)
[ "$computed" = "${body: -32}" ] ||
    fail "signature ${body: -32}, but md5(body without ';' and signature + secret) is $computed"

stop_sim
echo "PASS: the installed folder loads, uses its own CivetWeb and signs its replies"
