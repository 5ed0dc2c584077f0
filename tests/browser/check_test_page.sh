#!/usr/bin/env bash
# Opens the server's HTML test page, as a pilot does to check the connection, in headless Chromium
# and checks what it renders: the title, the greeting, the running line and the simulator's
# version. Exits 77 (skipped) when Chromium is not installed.
#
# usage: check_test_page.sh TWXPL_SIM PLUGIN_FILE
set -euo pipefail
chromium=/usr/bin/chromium
if [ ! -x "$chromium" ]; then
    echo "SKIP: $chromium is not installed (Debian package chromium)"
    exit 77
fi
SIM=$1
built_plugin=$2
# shellcheck source-path=SCRIPTDIR source=../install/sim_session.sh
source "$(dirname "$0")/../install/sim_session.sh"

mkdir -p "$WORK/Tarnwing/64"
plugin="$WORK/Tarnwing/64/$(basename "$built_plugin")"
cp "$built_plugin" "$plugin"
start_sim "$plugin" --still

dom="$WORK/dom.html"
HOME="$WORK" timeout -k 5 90 "$chromium" --headless --no-sandbox --disable-gpu \
    --disable-background-networking --disable-component-update --disable-sync --no-first-run \
    --user-data-dir="$WORK/chromium" --dump-dom "http://127.0.0.1:$SIM_PORT/" \
    >"$dom" 2>"$WORK/chromium.log" || fail "chromium failed: $(tail -n 20 "$WORK/chromium.log")"

title=$(sed -n 's|.*<title>\([^<]*\)</title>.*|\1|p' "$dom")
[ "$title" = "Tarnwing Server" ] || fail "the page's title is '$title'; the DOM: $(cat "$dom")"
# The text a reader sees: the body without its tags, blanks collapsed.
text=$(tr '\n' ' ' <"$dom" | sed -e 's|.*<body>||' -e 's|</body>.*||' -e 's/<[^>]*>/ /g' |
    tr -s ' ')
for expected in "Hello from Tarnwing Server!" "Tarnwing Server is running"; do
    [[ $text == *"$expected"* ]] || fail "the page does not say '$expected': $text"
done
[[ $text =~ connect\ to\ the\ X-Plane\ ([1-9][0-9]{3,}) ]] ||
    fail "the page shows no X-Plane version: $text"
version=${BASH_REMATCH[1]}
stop_sim
echo "PASS: Chromium renders the test page, connected to X-Plane $version"
