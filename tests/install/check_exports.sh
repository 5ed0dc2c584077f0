#!/usr/bin/env bash
# The plugin file as X-Plane sees it: it exports exactly the five entry points; everything it
# leaves undefined is either an SDK function (resolved from X-Plane at load time, so it must be one
# the SDK declares) or comes from the C library or the system's unwinder (libgcc_s), at glibc
# OLDEST_GLIBC at most, or is weak; and it needs no library beyond those: CivetWeb and the C++
# runtime are inside it.
#
# usage: check_exports.sh PLUGIN_FILE SDK_HEADER_DIR [OLDEST_GLIBC]     (default 2.34)
set -euo pipefail
export LC_ALL=C
plugin=$1
sdk_headers=$2
newest_glibc=${3:-2.34}

# shellcheck source-path=SCRIPTDIR source=entry_points.sh
source "$(dirname "$0")/entry_points.sh"

exported=$(nm -D --defined-only "$plugin" | awk '{ print $NF }' | sort)
expect_entry_points "$exported"

needed=$(readelf -d "$plugin" | sed -n 's/.*(NEEDED).*\[\(.*\)\]$/\1/p' | sort)
while read -r library; do
    case $library in
        # glibc's own; before 2.34 threads and dlopen live in libpthread and libdl.
        libc.so.6 | libm.so.6 | libpthread.so.0 | libdl.so.2 | ld-linux-x86-64.so.2) ;;
        libgcc_s.so.1) ;;
        *) fail "the plugin needs $library; needed: $(echo $needed)" ;;
    esac
done <<<"$needed"

# Each symbol with the glibc version it needs: "2.34 pthread_create".
versioned=$(objdump -T "$plugin" | sed -n 's/.*GLIBC_\([0-9.]*\))\{0,1\} \{1,\}\([^ ]*\)$/\1 \2/p')
glibc=$(cut -d' ' -f1 <<<"$versioned" | sort -uV | tail -n 1)
if [ "$(printf '%s\n%s\n' "$glibc" "$newest_glibc" | sort -V | tail -n 1)" != "$newest_glibc" ]; then
    too_new=$(while read -r version name; do
        [ "$(printf '%s\n%s\n' "$version" "$newest_glibc" | sort -V | tail -n 1)" = "$newest_glibc" ] ||
            echo "$name@GLIBC_$version"
    done <<<"$versioned")
    fail "the plugin needs glibc $glibc; it must load with $newest_glibc:" $too_new
fi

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
        *@GLIBC_* | *@GCC_*) ;;
        *) strays+=("$name") ;;
    esac
done < <(nm -D --undefined-only "$plugin" | awk '{ print $(NF-1), $NF }')

((${#strays[@]} == 0)) || fail "undefined symbols of no SDK or system library: ${strays[*]}"
((sdk_count > 0)) || fail "no SDK symbol is undefined: the plugin cannot be using the host"
echo "PASS: five entry points exported; $sdk_count SDK symbols and system symbols undefined;" \
    "needs $(echo $needed), glibc $glibc"
