# shellcheck shell=bash
# Sourced by the export checks of the plugin files: failing with a message, and the check that a
# file exports exactly the five entry points X-Plane looks up.

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# expect_entry_points EXPORTED: EXPORTED, one name a line, sorted, must be the five.
expect_entry_points() {
    local expected="XPluginDisable
XPluginEnable
XPluginReceiveMessage
XPluginStart
XPluginStop"
    [ "$1" = "$expected" ] || fail "the plugin exports:
$1"
}
