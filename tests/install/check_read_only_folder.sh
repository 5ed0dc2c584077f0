#!/usr/bin/env bash
# The plugin installed where X-Plane's user may not write (a read-only plugin folder): choosing
# "Start with X-Plane" cannot save the setting, which Log.txt and X-Plane's voice say with what to
# do, and twxpl.ini stays whole; the check mark stays off. As root, twxpl-sim runs as the user nobody, for whom the folder is
# read-only too.
#
# usage: check_read_only_folder.sh TWXPL_SIM PLUGIN_FILE
sim=$1
plugin_file=$2
. "$(dirname "$0")/sim_as_xplane_user.sh"

printf '# my settings\r\nserver_port=0\r\n' >"$folder/twxpl.ini"
cp "$folder/twxpl.ini" "$work/twxpl.ini.before"
chmod a-w "$folder" "$folder/twxpl.ini"
run_sim 'choose Start with X-Plane' menu quit

grep -qx 'TW: could not save autostart=1 in .*/Tarnwing/twxpl.ini (the file is read-only); the file is as it was: make it writable, or write autostart=1 in it yourself' "$output" ||
    fail "no log line about the setting that could not be saved"
grep -qxF 'speak: Tarnwing server: Start with X-Plane could not be saved, twxpl.ini is read-only. Make it writable, or write autostart=1 in it yourself' "$output" ||
    fail "X-Plane does not say that the setting could not be saved"
cmp -s "$folder/twxpl.ini" "$work/twxpl.ini.before" || fail "twxpl.ini changed"
grep -q 'sim: menu item: Start with X-Plane \[unchecked\]' "$output" ||
    fail "the check mark is on although the setting was not saved"
! grep -q 'TW: Server started' "$output" || fail "the server started although nothing was saved"
[ -z "$(find "$folder" -name '*.new')" ] || fail "a file was left beside twxpl.ini"
echo "PASS: a read-only plugin folder keeps its twxpl.ini and says why nothing was saved"
