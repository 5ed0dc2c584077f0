#!/usr/bin/env bash
# A twxpl.ini that X-Plane's user may not read keeps the server stopped, rather than start with the
# built-in settings (anyone in, writes on) that the file may have been written to narrow; Log.txt,
# X-Plane's voice and the menu say why. As root, twxpl-sim runs as the user nobody, for whom the
# file is unreadable too.
#
# usage: check_unreadable_settings.sh TWXPL_SIM PLUGIN_FILE
sim=$1
plugin_file=$2
. "$(dirname "$0")/sim_as_xplane_user.sh"

printf 'server_port=0\nallowed_clients=127.0.0.2\nread_only=1\n' >"$folder/twxpl.ini"
chmod 000 "$folder/twxpl.ini"
run_sim start menu quit

grep -qxF 'TW: Server stays stopped, as twxpl.ini may limit who gets in: twxpl.ini is there but cannot be read (Permission denied); let X-Plane read it (its permissions), or remove it to use the built-in settings, then choose Start server' "$output" ||
    fail "no log line saying why the server stays stopped"
grep -qxF 'speak: Tarnwing server stays stopped: twxpl.ini is there but cannot be read (Permission denied)' "$output" ||
    fail "X-Plane does not say why the server stays stopped"
grep -q 'sim: menu item: Server stays stopped: twxpl.ini cannot be read' "$output" ||
    fail "the menu does not say why the server stays stopped"
! grep -q 'TW: ini file could not be opened' "$output" || fail "an unreadable file logged as missing"
! grep -qE 'TW: (Server started|Starting server)' "$output" || fail "the server started"
echo "PASS: an unreadable twxpl.ini keeps the server stopped and says why"
