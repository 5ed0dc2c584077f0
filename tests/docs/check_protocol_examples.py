#!/usr/bin/env python3
"""Checks docs/protocol.md against the real plugin, so the document cannot drift from it.

What the document holds, in a fixed form:
- exactly one block fenced ```datarefs: the starting values (twxpl-sim --datarefs) of the examples;
- worked examples: each block fenced ```http holds one request line, and the next fenced block,
  ```text, the whole reply expected byte for byte (header lines end in CR LF on the wire, and the
  body has no line end of its own). The examples run in document order against one simulator, so a
  write shows in the examples after it. A reply whose status is 503 is expected while the
  simulator's main loop is frozen (a scenery load), so the request is sent during a freeze;
- a method table whose rows start "| `NAME` |", which must name exactly the methods the
  dispatcher knows.

usage: check_protocol_examples.py TWXPL_SIM PLUGIN_FILE DOCUMENT DISPATCH_SOURCE
"""

import hashlib
import os
import re
import socket
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "common"))
from sim_process import Failure, run_test, running_simulator  # noqa: E402

DEFAULT_SECRET = "cupOfCheer"
FREEZE_S = 6  # longer than the plugin's 3 s wait for the main thread
REPLY_TIMEOUT_S = 15


def fenced_blocks(markdown):
    """(info string, content) of every fenced block, in order."""
    return [(m.group(1), m.group(2))
            for m in re.finditer(r"^```(\S*)\n(.*?)^```$", markdown, re.M | re.S)]


def read_document(markdown):
    blocks = fenced_blocks(markdown)
    datarefs = [content for info, content in blocks if info == "datarefs"]
    if len(datarefs) != 1:
        raise Failure(f"expected one ```datarefs block, found {len(datarefs)}")
    examples = []
    for index, (info, content) in enumerate(blocks):
        if info != "http":
            continue
        if index + 1 >= len(blocks) or blocks[index + 1][0] != "text":
            raise Failure(f"the ```http block {content.strip()!r} has no ```text reply after it")
        request_lines = content.splitlines()
        if len(request_lines) != 1:
            raise Failure(f"an ```http block holds one request line, not {request_lines!r}")
        examples.append((request_lines[0], wire_reply(blocks[index + 1][1])))
    if len(examples) < 2:
        raise Failure(f"expected worked examples, found {len(examples)}")
    return datarefs[0], examples


def wire_reply(shown):
    """The reply as sent: CR LF after the status and header lines, the body without a line end."""
    head, separator, body = shown.partition("\n\n")
    if not separator:
        raise Failure(f"a ```text reply needs a blank line before its body: {shown!r}")
    return (head.replace("\n", "\r\n") + "\r\n\r\n" + body.removesuffix("\n")).encode()


def documented_methods(markdown):
    return re.findall(r"^\| `([A-Z0-9_]+)` \|", markdown, re.M)


def dispatcher_methods(source):
    return re.findall(r'^\s*\{"([A-Z0-9_]+)", Reads::', source, re.M)


def check_walkthrough(markdown, examples):
    walkthrough = re.search(r"printf '%s' '([^']*)' \| md5sum\n\s*([0-9a-f]{32})  -", markdown)
    if walkthrough is None:
        raise Failure("no signature walkthrough (printf '%s' '...' | md5sum and its output)")
    text, digest = walkthrough.groups()
    first_body = examples[0][1].partition(b"\r\n\r\n")[2].decode()
    if text != first_body[:-33] + DEFAULT_SECRET:
        raise Failure(f"the walkthrough hashes {text!r}, not the first example's body without "
                      f"its signature followed by the secret")
    if hashlib.md5(text.encode()).hexdigest() != digest or not first_body.endswith(digest):
        raise Failure(f"the walkthrough's digest {digest} is not the MD5 of its text or not the "
                      f"first example's signature")


def exchange(port, request_line):
    request = f"{request_line}\r\nHost: 127.0.0.1:{port}\r\n\r\n".encode()
    with socket.create_connection(("127.0.0.1", port), timeout=REPLY_TIMEOUT_S) as connection:
        connection.sendall(request)
        received = b""
        while chunk := connection.recv(65536):
            received += chunk
    return received


def run_examples(simulator, examples):
    freezes = 0
    for request_line, expected in examples:
        busy = expected.startswith(b"HTTP/1.1 503 ")
        if busy:
            freezes += 1
            simulator.command(f"freeze {FREEZE_S}")
            simulator.wait_for("sim: frozen for", count=freezes)
        received = exchange(simulator.port, request_line)
        if busy:
            simulator.wait_for("sim: running again", count=freezes, seconds=FREEZE_S + 10)
        if received != expected:
            raise Failure(f"{request_line}\n  documented: {expected!r}\n  plugin sent: {received!r}")
        print(f"ok: {request_line}")


def main(sim, plugin, document, dispatch_source):
    with open(document) as file:
        markdown = file.read()
    with open(dispatch_source) as file:
        known = dispatcher_methods(file.read())
    documented = documented_methods(markdown)
    if not known or sorted(documented) != sorted(known):
        raise Failure(f"method table differs from the dispatcher: only documented "
                      f"{sorted(set(documented) - set(known))}, only in the dispatcher "
                      f"{sorted(set(known) - set(documented))}, documented twice "
                      f"{sorted({m for m in documented if documented.count(m) > 1})}")
    datarefs, examples = read_document(markdown)
    check_walkthrough(markdown, examples)
    with tempfile.TemporaryDirectory() as work:
        datarefs_file = os.path.join(work, "examples.datarefs")
        with open(datarefs_file, "w") as file:
            file.write(datarefs)
        with running_simulator(sim, plugin, ["--datarefs", datarefs_file], work) as simulator:
            run_examples(simulator, examples)
    print(f"PASS: {len(known)} methods documented, {len(examples)} examples match the plugin")


if __name__ == "__main__":
    run_test(main)
