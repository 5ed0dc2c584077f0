#!/usr/bin/env python3
"""The plugin in twxpl-sim against HTTP clients as apps and their developers use them:
- one http.client connection object reused for a thousand requests, as any HTTP/1.1 client that
  keeps connections does: every request answered, signed;
- curl fetching several URLs in one run, which keeps the connection for the next one;
- three requests pipelined on one connection: answered in order, or the connection closed after an
  answer that says so, never one dropped silently;
- HEAD and OPTIONS, a browser's question before a request: never a write, HEAD without a body.

usage: check_real_clients.py TWXPL_SIM PLUGIN_FILE
"""

import hashlib
import http.client
import os
import socket
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "common"))
from sim_process import Failure, run_test, running_simulator  # noqa: E402

SECRET = "cupOfCheer"
READS = ["UPDCOCKPIT()", "TESTCONN()", "UPDNAV()", "UPDAP()", "UPDRADIOHD()", "UPDHSI()",
         "TESTVARS()", "UPDMAPHD()"]


def check_signed(method, body):
    text = body.decode()
    if not text.startswith(method + ";") or text[-36:-32] != ";ok;":
        raise Failure(f"not a signed reply to {method}: {text[:80]!r}")
    if hashlib.md5((text[:-33] + SECRET).encode()).hexdigest() != text[-32:]:
        raise Failure(f"the signature of {text[:80]!r} does not verify")


def one_client_object(port, count=1000):
    connection = http.client.HTTPConnection("127.0.0.1", port, timeout=10)
    for index in range(count):
        query = READS[index % len(READS)]
        try:
            connection.request("GET", "/?" + query)
            response = connection.getresponse()
            body = response.read()
        except (http.client.HTTPException, OSError) as error:
            raise Failure(f"request {index} ({query}) through one client object failed: {error!r}")
        if response.status != 200:
            raise Failure(f"request {index} ({query}): status {response.status}")
        check_signed(query.partition("(")[0], body)
    connection.close()
    print(f"ok: {count} requests through one http.client connection object")


def curl_reusing_connections(port):
    urls = [f"http://127.0.0.1:{port}/?{query}" for query in READS]
    outputs = [part for url in urls for part in ("--output", os.devnull, url)]
    result = subprocess.run(["curl", "--silent", "--show-error", "--globoff", "--fail",
                             "--max-time", "20", "--write-out", "%{http_code}\n"] + outputs,
                            capture_output=True, text=True)
    codes = result.stdout.split()
    if result.returncode != 0 or codes != ["200"] * len(urls):
        raise Failure(f"curl with {len(urls)} URLs: status {result.returncode}, codes {codes}, "
                      f"{result.stderr.strip()}")
    print(f"ok: curl fetched {len(urls)} URLs in one run")


def raw_exchange(port, data):
    with socket.create_connection(("127.0.0.1", port), timeout=10) as connection:
        connection.sendall(data)
        received = b""
        while chunk := connection.recv(65536):
            received += chunk
    return received


def split_replies(received):
    """The replies in the bytes, each (status line, headers, body); a short last one raises."""
    replies = []
    while received:
        head, separator, rest = received.partition(b"\r\n\r\n")
        if not separator:
            raise Failure(f"a reply was cut short: {received[:120]!r}")
        lines = head.decode().split("\r\n")
        headers = dict(line.split(": ", 1) for line in lines[1:])
        length = int(headers.get("Content-Length", "0"))
        if len(rest) < length:
            raise Failure(f"a body was cut short: {rest[:120]!r}")
        replies.append((lines[0], headers, rest[:length]))
        received = rest[length:]
    return replies


def pipelined_requests(port):
    queries = ["UPDAP()", "TESTCONN()", "UPDNAV()"]
    requests = b"".join(f"GET /?{q} HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n".encode() for q in queries)
    replies = split_replies(raw_exchange(port, requests))
    if not replies:
        raise Failure("no reply to three pipelined requests")
    for (status, headers, body), query in zip(replies, queries):
        if status != "HTTP/1.1 200 OK":
            raise Failure(f"pipelined {query}: {status}")
        check_signed(query.partition("(")[0], body)
    if len(replies) < len(queries) and replies[-1][1].get("Connection") != "close":
        raise Failure(f"{len(queries) - len(replies)} pipelined requests went unanswered, and the "
                      f"last reply did not say the connection closes")
    print(f"ok: pipelined requests: {len(replies)} answered in order, then the announced close")


def head_and_options(port, simulator):
    connection = http.client.HTTPConnection("127.0.0.1", port, timeout=10)
    connection.request("GET", "/?UPDCOCKPIT()")
    get = connection.getresponse()
    get_body = get.read()
    connection.request("HEAD", "/?UPDCOCKPIT()")
    head = connection.getresponse()
    if head.status != 200 or head.read() != b"":
        raise Failure(f"HEAD: status {head.status} or a body")
    if head.getheader("Content-Length") != str(len(get_body)):
        raise Failure("HEAD's Content-Length differs from GET's body")
    connection.request("HEAD", "/?SET_SQUAWK(7001)")
    connection.getresponse().read()
    # The server's own origin: a page of another one is refused (tests/browser).
    connection.request("OPTIONS", "/?SET_SQUAWK(7002)",
                       headers={"Origin": f"http://127.0.0.1:{port}",
                                "Access-Control-Request-Method": "GET"})
    options = connection.getresponse()
    options.read()
    if options.status != 204 or "GET" not in (options.getheader("Allow") or ""):
        raise Failure(f"OPTIONS: status {options.status}, Allow {options.getheader('Allow')!r}")
    granted = [name for name, _ in options.getheaders() if name.lower().startswith("access-control")]
    if granted:
        raise Failure(f"OPTIONS granted a web page {granted}")
    connection.close()
    simulator.command("get sim/cockpit/radios/transponder_code")
    simulator.wait_for("sim: sim/cockpit/radios/transponder_code = ")
    if "transponder_code = 700" in simulator.output() or "sim: set " in simulator.output():
        raise Failure("HEAD or OPTIONS wrote to the cockpit")
    print("ok: HEAD gets GET's headers without a body, OPTIONS 204; neither writes")


def main(sim, plugin):
    with running_simulator(sim, plugin) as simulator:
        one_client_object(simulator.port)
        curl_reusing_connections(simulator.port)
        pipelined_requests(simulator.port)
        head_and_options(simulator.port, simulator)
    print("PASS: every client was answered")


if __name__ == "__main__":
    run_test(main)
