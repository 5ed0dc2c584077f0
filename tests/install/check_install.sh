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
cmp -s "$folder/twxpl.ini" "$(dirname "$0")/../../twxpl/twxpl.ini" ||
    fail "the installed twxpl.ini differs from the sources'"
# A line of its own says what each key does; the optional keys are there, commented out.
awk '/^;?[a-z0-9_]+=/ && previous !~ /^; [^ ]/ { print "no comment above: " $0; bad = 1 }
     { previous = $0 } END { exit bad }' "$folder/twxpl.ini" || fail "twxpl.ini: a key lacks its comment line"
for key in server_port r22_prop_design_rpm signature_secret ';autostart' ';allowed_clients' ';read_only'; do
    grep -q "^$key=" "$folder/twxpl.ini" || fail "twxpl.ini has no line $key="
done
[ "$(tail -c 1 "$folder/twxpl.ini" | od -An -c | tr -d ' ')" = '\n' ] ||
    fail "the last line of twxpl.ini has no line end"

echo "== the installed plugin in twxpl-sim"
start_sim "$plugin" --still

expect_signed_testconn
grep -q "TW: twxpl.ini line" "$SIM_OUTPUT" && fail "a line of the shipped twxpl.ini is not read as meant:
$(grep "TW: twxpl.ini line" "$SIM_OUTPUT")"
grep -qx "TW: r22_prop_design_rpm: 530" "$SIM_OUTPUT" || fail "the shipped RPM is not read"
stop_sim
echo "PASS: the installed folder loads and signs its replies"
