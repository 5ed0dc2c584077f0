#!/usr/bin/env bash
# Saving "Start with X-Plane" puts the new twxpl.ini on the disk before it takes the old one's
# place: a rename that reaches the disk before the content can leave an empty twxpl.ini after a
# power cut. Watched with strace: the new file is written, flushed (fsync) and only then renamed
# over twxpl.ini, whose permissions it keeps.
#
# usage: check_settings_flush.sh TWXPL_SIM PLUGIN_FILE
set -euo pipefail
export LC_ALL=C
sim=$1
plugin_file=$2

fail() {
    echo "FAIL: $*" >&2
    [ -f "${output:-}" ] && cat "$output" >&2
    [ -f "${trace:-}" ] && grep -F 'twxpl.ini' "$trace" >&2
    exit 1
}

command -v strace >/dev/null || fail "no strace (scripts/install-deps installs it)"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
folder="$work/plugins/Tarnwing"
mkdir -p "$folder/64"
cp "$plugin_file" "$folder/64/"
printf 'server_port=0\n' >"$folder/twxpl.ini"
chmod 640 "$folder/twxpl.ini"

output="$work/output.txt"
trace="$work/trace.txt"
# LeakSanitizer cannot run under strace (both trace the process); the other tests look for leaks.
printf 'choose Start with X-Plane\nquit\n' |
    ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" strace -f -qq -o "$trace" -e trace=openat,write,fsync,fdatasync,rename,renameat,renameat2 \
        "$sim" --plugin "$folder/64/$(basename "$plugin_file")" --still >"$output" 2>&1 ||
    fail "twxpl-sim failed"
grep -q 'TW: autostart=1 saved in ' "$output" || fail "the setting was not saved"
[ "$(cat "$folder/twxpl.ini")" = "$(printf 'server_port=0\nautostart=1')" ] ||
    fail "twxpl.ini does not hold the setting"
[ "$(stat -c %a "$folder/twxpl.ini")" = 640 ] || fail "twxpl.ini lost its permissions"

# The system calls on the new file, in order, of the thread that saved it.
python3 - "$trace" <<'PYTHON' || fail "the new twxpl.ini was not flushed before the rename"
import re
import sys

calls = [line.rstrip("\n").split(maxsplit=1) for line in open(sys.argv[1])]
opened = [(i, pid, int(m.group(1))) for i, (pid, call) in enumerate(calls)
          if (m := re.match(r'openat\(.*twxpl\.ini\.new", O_WRONLY.* = (\d+)$', call))]
if len(opened) != 1:
    sys.exit(f"the new file was opened {len(opened)} times")
start, pid, fd = opened[0]
steps = []
for pid_of_call, call in calls[start + 1:]:
    if pid_of_call != pid:
        continue
    if re.match(rf'(write|fsync|fdatasync)\({fd}\b', call):
        steps.append(call.split("(")[0])
    elif re.match(r'rename(at2?)?\(.*twxpl\.ini\.new".*twxpl\.ini".* = 0$', call):
        steps.append("rename")
        break
print("system calls on the new file:", " ".join(steps))
if "rename" not in steps or not any(s in ("fsync", "fdatasync") for s in steps):
    sys.exit(1)
last_flush = max(i for i, s in enumerate(steps) if s in ("fsync", "fdatasync"))
last_write = max((i for i, s in enumerate(steps) if s == "write"), default=-1)
sys.exit(0 if last_write < last_flush < steps.index("rename") else 1)
PYTHON
echo "PASS: the new twxpl.ini is written, flushed to the disk, then renamed over the old one"
