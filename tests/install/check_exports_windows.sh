#!/usr/bin/env bash
# win.xpl as X-Plane on Windows sees it: it exports exactly the five entry points; it imports
# only from XPLM_64.dll, and there only functions the SDK declares, and otherwise only from DLLs
# every Windows has: CivetWeb and the C++ and threads runtimes are inside it. A DLL of any other
# name would have to lie beside X-Plane's executable, and the plugin would not load.
#
# usage: check_exports_windows.sh OBJDUMP PLUGIN_FILE SDK_HEADER_DIR
#   OBJDUMP: an objdump that reads Windows files (MinGW-w64's)
set -euo pipefail
export LC_ALL=C
objdump=$1
plugin=$2
sdk_headers=$3
# Windows' own DLLs that the plugin may import. Add one here when the plugin starts using it.
# ole32 and OLEAUT32: COM, through which the plugin reads the network's category and the firewall.
system_dlls="KERNEL32.dll msvcrt.dll WS2_32.dll IPHLPAPI.DLL ole32.dll OLEAUT32.dll"

# shellcheck source-path=SCRIPTDIR source=entry_points.sh
source "$(dirname "$0")/entry_points.sh"

headers=$("$objdump" -p "$plugin") || fail "$objdump cannot read $plugin"

exported=$(sed -n '/^\[Ordinal\/Name Pointer\] Table/,/^$/p' <<<"$headers" |
    sed -n 's/^\s*\[ *[0-9]*\] \(.*\)$/\1/p' | sort)
expect_entry_points "$exported"

imported_dlls=$(sed -n 's/^\s*DLL Name: //p' <<<"$headers" | sort)
for dll in $imported_dlls; do
    [ "$dll" = XPLM_64.dll ] || [[ " $system_dlls " == *" $dll "* ]] ||
        fail "the plugin imports $dll; it imports: $(echo $imported_dlls)"
done
grep -qx XPLM_64.dll <<<"$imported_dlls" || fail "nothing is imported from XPLM_64.dll"

# The import table lists, under each DLL's name, one "vma hint name" line per function.
sdk_functions=$(sed -n '/^\s*DLL Name: XPLM_64.dll$/,/^$/p' <<<"$headers" |
    awk 'NF == 3 && $2 ~ /^[0-9]+$/ { print $3 }')
sdk_declarations=$(cat "$sdk_headers"/*.h)
for function in $sdk_functions; do
    grep -qw "$function" <<<"$sdk_declarations" ||
        fail "the plugin imports $function from XPLM_64.dll, which the SDK does not declare"
done
[ -n "$sdk_functions" ] || fail "no SDK function is imported"
echo "PASS: five entry points exported; $(wc -w <<<"$sdk_functions") SDK functions from" \
    "XPLM_64.dll; DLLs imported: $(echo $imported_dlls)"
