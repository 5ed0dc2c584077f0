#!/usr/bin/env bash
# Runs a Windows test program under Wine with Wine's checking heap, which reports a block freed
# twice, freed through a pointer read from freed memory or written past its end. Any such report
# fails the run, as does the program itself.
#
# usage: wine_heap_check.sh WINE WINEPREFIX PROGRAM [ARGUMENTS...]
set -uo pipefail
wine=$1
prefix=$2
shift 2
reports=$(mktemp)
trap 'rm -f "$reports"' EXIT

"$(dirname "$0")/../../scripts/without-aslr" env WINEPREFIX="$prefix" WINEDEBUG=warn+heap \
    "$wine" "$@" 2>"$reports"
status=$?
if grep -q ':heap:' "$reports"; then
    echo "wine_heap_check: Wine's heap reported misuse (count, thread:class:channel:function):"
    grep ':heap:' "$reports" | sed 's/^[0-9a-f]*://' | sort | uniq -c | head -20
    exit 1
fi
exit "$status"
