# shellcheck shell=bash
# Sourced by the test scripts that talk to a running twxpl-sim: a work folder removed at exit, and a
# simulator listening on a port the system hands out that is started with the server running and is always
# killed, whatever the script's outcome.
#
# The caller sets SIM: the twxpl-sim executable, or an array with the command that runs it (Wine
# and twxpl-sim.exe). A caller running a Windows twxpl-sim sets SIM_STOP_SIGNAL to INT (Wine ends
# a Windows program on SIGTERM at once) and redefines sim_path. start_sim sets SIM_PID, SIM_PORT and
# SIM_OUTPUT.

set -euo pipefail
export LC_ALL=C

WORK=$(mktemp -d)
SIM_PID=""

end_session() {
    if [ -n "$SIM_PID" ] && kill -0 "$SIM_PID" 2>/dev/null; then
        kill -KILL "$SIM_PID" 2>/dev/null || true
        wait "$SIM_PID" 2>/dev/null || true
    fi
    rm -rf "$WORK"
}
trap end_session EXIT

fail() {
    echo "FAIL: $*" >&2
    if [ -n "${SIM_OUTPUT:-}" ] && [ -f "$SIM_OUTPUT" ]; then
        echo "--- twxpl-sim output" >&2
        cat "$SIM_OUTPUT" >&2
    fi
    exit 1
}

# A path of this machine as twxpl-sim is handed it.
sim_path() {
    printf '%s\n' "$1"
}

# start_sim PLUGIN_FILE [twxpl-sim options...]: sets server_port=0 (a port the system picks) in the
# twxpl.ini of the folder above the plugin file, starts the simulator with the server running,
# waits until the server listens and reads its port from the plugin's log line.
start_sim() {
    local plugin=$1
    shift
    local ini
    ini="$(dirname "$(dirname "$plugin")")/twxpl.ini"
    if grep -q '^server_port=' "$ini" 2>/dev/null; then
        sed -i "s/^server_port=.*/server_port=0/" "$ini"
    else
        echo "server_port=0" >>"$ini"
    fi
    SIM_OUTPUT="$WORK/sim.out"
    : >"$SIM_OUTPUT" # the background job opens it later
    "${SIM[@]}" --plugin "$(sim_path "$plugin")" --start "$@" >"$SIM_OUTPUT" 2>&1 </dev/null &
    SIM_PID=$!
    local deadline=$((SECONDS + 20))
    while ((SECONDS < deadline)); do
        if grep -q 'TW: Server started' "$SIM_OUTPUT"; then
            SIM_PORT=$(sed -nE 's/^TW: Listening on port ([0-9]+)\r?$/\1/p' "$SIM_OUTPUT" | head -n 1)
            [ -n "$SIM_PORT" ] || fail "no 'TW: Listening on port' line"
            return 0
        fi
        grep -q 'TW: Server could not start' "$SIM_OUTPUT" && fail "the server could not start"
        kill -0 "$SIM_PID" 2>/dev/null || fail "twxpl-sim ended before its server started"
        sleep 0.1
    done
    fail "the server did not start within 20 s"
}

# expect_signed_testconn: the running simulator answers TESTCONN with a 200 text/json reply, a
# 14-item record signed with the default secret.
expect_signed_testconn() {
    local reply="$WORK/reply"
    local status
    status=$(curl --silent --show-error --globoff --max-time 10 --output "$reply" \
        --write-out '%{http_code} %{content_type}' "http://127.0.0.1:$SIM_PORT/?TESTCONN()") ||
        fail "no reply on port $SIM_PORT"
    [ "$status" = "200 text/json" ] || fail "status and type '$status'"
    local body
    body=$(cat "$reply")
    [[ $body =~ ^TESTCONN\;([^\;]*\;){14}ok\;[0-9a-f]{32}$ ]] ||
        fail "not TESTCONN, a 14-item record, ok and a signature: $body"
    local signed_text="${body:0:${#body}-33}"
    local computed
    computed=$(printf '%scupOfCheer' "$signed_text" | md5sum | cut -d' ' -f1)
    [ "$computed" = "${body: -32}" ] ||
        fail "signature ${body: -32}, but md5(body without ';' and signature + secret) is $computed"
}

# stop_sim: SIGTERM (or SIM_STOP_SIGNAL), as X-Plane's exit; the simulator must stop the plugin and
# exit 0 in time.
stop_sim() {
    local signal=${SIM_STOP_SIGNAL:-TERM}
    kill -"$signal" "$SIM_PID"
    local deadline=$((SECONDS + 15))
    while kill -0 "$SIM_PID" 2>/dev/null; do
        ((SECONDS < deadline)) || fail "twxpl-sim did not exit within 15 s of SIG$signal"
        sleep 0.1
    done
    local status=0
    wait "$SIM_PID" || status=$?
    SIM_PID=""
    [ "$status" -eq 0 ] || fail "twxpl-sim exited with status $status after SIG$signal"
    grep -q '^sim: plugin time per frame: ' "$SIM_OUTPUT" ||
        fail "twxpl-sim did not stop the plugin as X-Plane does at exit"
}
