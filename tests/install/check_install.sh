#!/usr/bin/env bash
# Installs the plugin folder into a fresh prefix, as a pilot would get it, checks its layout, and
# loads the installed plugin in twxpl-sim: one file, which answers a signed reply.
#
# usage: check_install.sh BUILD_DIR TWXPL_SIM
set -euo pipefail
build=$1
SIM=$2
# shellcheck source-path=SCRIPTDIR source=sim_session.sh
source "$(dirname "$0")/sim_session.sh"

prefix="$WORK/prefix"
cmake --install "$build" --prefix "$prefix" >"$WORK/install.log" ||
    fail "cmake --install failed: $(cat "$WORK/install.log")"
folder="$prefix/Tarnwing"
plugin="$folder/64/lin.xpl"

echo "== layout"
expected_entries="Tarnwing
Tarnwing/64
Tarnwing/64/lin.xpl
Tarnwing/README.txt
Tarnwing/twxpl.ini"
entries=$(cd "$prefix" && find . -mindepth 1 | sed 's|^\./||' | sort)
[ "$entries" = "$expected_entries" ] ||
    fail "installed entries differ; expected:
$expected_entries
got:
$entries"

echo "== default settings"
expected_ini="server_port=1234
r22_prop_design_rpm=530
signature_secret=cupOfCheer"
[ "$(cat "$folder/twxpl.ini")" = "$expected_ini" ] ||
    fail "twxpl.ini differs; got:
$(cat "$folder/twxpl.ini")"
[ "$(tail -c 1 "$folder/twxpl.ini" | od -An -c | tr -d ' ')" = '\n' ] ||
    fail "the last line of twxpl.ini has no line end"

echo "== the installed plugin in twxpl-sim"
start_sim "$plugin" --still

expect_signed_testconn
stop_sim
echo "PASS: the installed folder loads and signs its replies"
