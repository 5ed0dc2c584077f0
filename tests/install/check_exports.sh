#!/usr/bin/env bash
# The plugin file as X-Plane sees it: it exports exactly the five entry points, and everything it
# leaves undefined is either an SDK function (resolved from X-Plane at load time, so it must be one
# the SDK declares) or comes from a system library (versioned glibc, libstdc++, libgcc symbols, or
# CivetWeb's own mg_ functions), or is weak.
#
# usage: check_exports.sh PLUGIN_FILE CIVETWEB_LIBRARY SDK_HEADER_DIR
set -euo pipefail
export LC_ALL=C
plugin=$1
civetweb=$2
sdk_headers=$3

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

exported=$(nm -D --defined-only "$plugin" | awk '{ print $NF }' | sort)
expected="XPluginDisable
XPluginEnable
XPluginReceiveMessage
XPluginStart
XPluginStop"
[ "$exported" = "$expected" ] || fail "the plugin exports:
$exported"

civetweb_functions=$(nm -D --defined-only "$civetweb" | awk '$NF ~ /^mg_/ { print $NF }')
sdk_declarations=$(cat "$sdk_headers"/*.h)

strays=()
sdk_count=0
while read -r kind name; do
    if [ "$kind" = w ] || [ "$kind" = v ]; then
        continue
    fi
    case $name in
        XPLM*)
            grep -qw "$name" <<<"$sdk_declarations" || strays+=("$name (not declared by the SDK)")
            sdk_count=$((sdk_count + 1))
            ;;
        *@GLIBC_* | *@GLIBCXX_* | *@CXXABI_* | *@GCC_*) ;;
        mg_*)
            grep -qx "$name" <<<"$civetweb_functions" ||
                strays+=("$name (not exported by $civetweb)")
            ;;
        *) strays+=("$name") ;;
    esac
done < <(nm -D --undefined-only "$plugin" | awk '{ print $(NF-1), $NF }')

((${#strays[@]} == 0)) || fail "undefined symbols of no SDK or system library: ${strays[*]}"
((sdk_count > 0)) || fail "no SDK symbol is undefined: the plugin cannot be using the host"
echo "PASS: five entry points exported; $sdk_count SDK symbols and system symbols undefined"
