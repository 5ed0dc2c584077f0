#!/usr/bin/env bash
# The package as a pilot downloads it: unpacked, it is the plugin folder for the three systems and
# nothing else, with the settings and README of the sources and each plugin file without its
# debugging information; lin.xpl loads in twxpl-sim and win.xpl in twxpl-sim.exe under Wine,
# each straight from the unpacked folder, and each answers a signed reply and stops as X-Plane
# stops it at exit; mac.xpl, which nothing here can run, passes the check of the file
# (check_mac_plugin.py) against the SDK's XPLM.framework.
#
# usage: check_package.sh ZIP BUILD_DIR WINDOWS_BUILD_DIR MACOS_BUILD_DIR
#   twxpl-sim comes from the Linux build; twxpl-sim.exe, its XPLM_64.dll, Wine and the Wine prefix
#   from the Windows one; the objects mac.xpl was linked from from the macOS one. The SDK folder
#   is found by scripts/xplane-sdk.
set -euo pipefail
archive=$1
build=$(cd "$2" && pwd)
windows_build=$(cd "$3" && pwd)
macos_build=$(cd "$4" && pwd)
sources=$(cd "$(dirname "$0")/../.." && pwd)
sdk=$("$sources/scripts/xplane-sdk" Libraries/Mac/XPLM.framework)
# shellcheck source-path=SCRIPTDIR source=sim_session.sh
source "$(dirname "$0")/sim_session.sh"

echo "== contents"
unpacked="$WORK/unpacked"
python3 -c 'import sys, zipfile; zipfile.ZipFile(sys.argv[1]).extractall(sys.argv[2])' \
    "$archive" "$unpacked" || fail "$archive does not unpack"
expected_entries="Tarnwing
Tarnwing/64
Tarnwing/64/lin.xpl
Tarnwing/64/mac.xpl
Tarnwing/64/win.xpl
Tarnwing/README.txt
Tarnwing/twxpl.ini"
entries=$(cd "$unpacked" && find . -mindepth 1 | sed 's|^\./||' | sort)
[ "$entries" = "$expected_entries" ] || fail "the package holds:
$entries"
folder="$unpacked/Tarnwing"
cmp -s "$folder/twxpl.ini" "$sources/twxpl/twxpl.ini" || fail "twxpl.ini differs from the sources'"
cmp -s "$folder/README.txt" "$sources/package/README.txt" || fail "README.txt differs from the sources'"
# The Windows build's objdump reads Windows files.
windows_objdump=$(sed -n 's/^CMAKE_OBJDUMP:FILEPATH=//p' "$windows_build/CMakeCache.txt")
for plugin in "lin.xpl objdump" "win.xpl $windows_objdump"; do
    read -r file objdump <<<"$plugin"
    sections=$("$objdump" -h "$folder/64/$file") || fail "$objdump cannot read $file"
    ! grep -q '\.debug' <<<"$sections" || fail "$file keeps its debugging information"
done
# Both slices: no DWARF sections, and no debug map (symbols of type "-") naming object files.
llvm-objdump -h --arch=all "$folder/64/mac.xpl" >"$WORK/mac-sections" ||
    fail "llvm-objdump cannot read mac.xpl"
! grep -q '__debug_' "$WORK/mac-sections" || fail "mac.xpl keeps DWARF sections"
! llvm-nm -a --arch=all "$folder/64/mac.xpl" | grep -q ' - ' || fail "mac.xpl keeps a debug map"

echo "== mac.xpl as a file"
python3 "$sources/tests/install/check_mac_plugin.py" "$folder/64/mac.xpl" "$sdk" "$macos_build" ||
    fail "mac.xpl fails its check"

echo "== lin.xpl in twxpl-sim"
SIM=$build/twxpl-sim
start_sim "$folder/64/lin.xpl" --still
expect_signed_testconn
stop_sim

echo "== win.xpl in twxpl-sim.exe under Wine"
wine=$(sed -n 's/^TWXPL_WINE:FILEPATH=//p' "$windows_build/CMakeCache.txt")
[ -x "$wine" ] || fail "the Windows build found no Wine"
export WINEPREFIX=$windows_build/wine
"$sources/scripts/wine-session" start
trap 'end_session; "$sources/scripts/wine-session" stop' EXIT
SIM=("$sources/scripts/without-aslr" "$wine" "$windows_build/twxpl-sim.exe")
# Ctrl-C: Windows has no SIGTERM.
SIM_STOP_SIGNAL=INT
# Wine's drive Z: is this machine's "/".
sim_path() {
    printf 'Z:%s\n' "${1//\//\\}"
}
start_sim "$folder/64/win.xpl" --still
expect_signed_testconn
stop_sim
echo "PASS: the package holds the three plugins without debugging information; lin.xpl and" \
    "win.xpl load and sign their replies, mac.xpl passes its check"
