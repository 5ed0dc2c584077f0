#!/usr/bin/env python3
"""Clients that behave as clients on a real network do, for bench/run, against 127.0.0.1:PORT.

  clients.py PORT idle COUNT        COUNT connections that send nothing
  clients.py PORT half COUNT        COUNT connections that send half a request, then nothing
  clients.py PORT unread COUNT      COUNT connections that send a request and never read
  clients.py PORT slowloris COUNT   COUNT connections that send a header line a second and never
                                    end the request, each opened again as soon as the server
                                    closes it (as slowhttptest -H does)
  clients.py PORT flood SECONDS     requests with a 4000-character unknown method, flat out
  clients.py PORT pace SECONDS      an app's pace: a write every 0.1 s, each after the reply to the
                                    one before; prints the writes and the median and longest wait
  clients.py PORT wait COUNT        COUNT requests one after another; prints the median and the
                                    longest time an app waited for its reply, in ms

The holding modes print "ready" once every connection is open, then hold until killed.
"""

import socket
import statistics
import sys
import threading
import time

REQUEST = b"GET /?TESTVARS() HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"
HALF = b"GET /?SET_SQUAWK(7000) HT"


def connect(port):
    connection = socket.create_connection(("127.0.0.1", port), timeout=30)
    connection.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 1024)
    return connection


def hold(port, count, first_bytes):
    connections = []
    for _ in range(count):
        connection = connect(port)
        if first_bytes:
            connection.sendall(first_bytes)
        connections.append(connection)
    print("ready", flush=True)
    while True:
        time.sleep(3600)


def slowloris(port, count):
    def one():
        while True:
            try:
                connection = connect(port)
                connection.sendall(b"GET /?UPDAP() HTTP/1.1\r\nHost: 127.0.0.1\r\n")
                while True:
                    time.sleep(1)
                    connection.sendall(b"X-Slow: 1\r\n")
            except OSError:
                time.sleep(0.01)

    for _ in range(count):
        threading.Thread(target=one, daemon=True).start()
    time.sleep(1)
    print("ready", flush=True)
    while True:
        time.sleep(3600)


def flood(port, seconds):
    request = b"GET /?" + b"M" * 4000 + b"() HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"
    end = time.monotonic() + seconds
    sent = 0
    while time.monotonic() < end:
        with socket.create_connection(("127.0.0.1", port), timeout=10) as connection:
            connection.sendall(request)
            while connection.recv(65536):
                pass
        sent += 1
    print(f"requests {sent}", flush=True)


def get(port, path):
    with socket.create_connection(("127.0.0.1", port), timeout=60) as connection:
        connection.sendall(b"GET " + path + b" HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n")
        reply = b""
        while chunk := connection.recv(65536):
            reply += chunk
    if not reply.startswith(b"HTTP/1.1 200 OK"):
        print(f"bad reply: {reply[:60]!r}", flush=True)
        sys.exit(1)


def pace(port, seconds):
    waited = []
    start = time.monotonic()
    due = start
    while due < start + seconds:
        time.sleep(max(0.0, due - time.monotonic()))
        sent = time.monotonic()
        get(port, b"/?SET_SQUAWK(1200)")
        waited.append((time.monotonic() - sent) * 1000)
        due += 0.1
    print(f"writes {len(waited)}, waited median {statistics.median(waited):.1f} ms, "
          f"longest {max(waited):.1f} ms", flush=True)


def wait(port, count):
    waited = []
    for _ in range(count):
        start = time.monotonic()
        get(port, b"/?UPDCOCKPIT()")
        waited.append((time.monotonic() - start) * 1000)
    print(f"waited median {statistics.median(waited):.1f} ms, longest {max(waited):.1f} ms",
          flush=True)


def main(port, mode, count):
    port, count = int(port), int(count)
    if mode == "idle":
        hold(port, count, b"")
    elif mode == "half":
        hold(port, count, HALF)
    elif mode == "unread":
        hold(port, count, REQUEST)
    elif mode == "slowloris":
        slowloris(port, count)
    elif mode == "flood":
        flood(port, count)
    elif mode == "pace":
        pace(port, count)
    elif mode == "wait":
        wait(port, count)
    else:
        sys.exit(f"unknown mode {mode}")


if __name__ == "__main__":
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    main(*sys.argv[1:])
