# Sourced by the checks that run twxpl-sim in a plugin folder of their own, as a user for whom the
# file permissions they set apply: as root, twxpl-sim runs as the user nobody. The caller sets
# `sim` and `plugin_file`; `folder` is the Tarnwing folder (the plugin file in its 64 folder).
set -euo pipefail
export LC_ALL=C

fail() {
    echo "FAIL: $*" >&2
    [ -f "${output:-}" ] && cat "$output" >&2
    exit 1
}

work=$(mktemp -d)
trap 'chmod -R u+w "$work"; rm -rf "$work"' EXIT
chmod 755 "$work"
folder="$work/plugins/Tarnwing"
mkdir -p "$folder/64"
cp "$plugin_file" "$folder/64/"
chmod -R a+rX "$work"
output="$work/output.txt"

run_as=()
if [ "$(id -u)" -eq 0 ]; then
    run_as=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
fi

# run_sim COMMAND...: twxpl-sim --still with these console commands, one a line; its output in
# $output.
run_sim() {
    printf '%s\n' "$@" |
        "${run_as[@]+"${run_as[@]}"}" "$sim" --plugin "$folder/64/$(basename "$plugin_file")" \
            --still >"$output" 2>&1 || fail "twxpl-sim failed"
}
