#!/usr/bin/env python3
"""Clients that behave as clients on a real network do, for bench/run, against 127.0.0.1:PORT.

  clients.py PORT idle COUNT        COUNT connections that send nothing
  clients.py PORT half COUNT        COUNT connections that send half a request, then nothing
  clients.py PORT unread COUNT      COUNT connections that send a request and never read
  clients.py PORT slowloris COUNT   COUNT connections that send a header line a second and never
                                    end the request, each opened again as soon as the server
                                    closes it (as slowhttptest -H does)
  clients.py PORT slowbody COUNT    COUNT connections that send a request announcing a body of
                                    100000 bytes, then a byte of it every 2 s whatever the server
                                    answers, each opened again once a send fails
  clients.py PORT held-head COUNT   slowloris, spread over addresses of their own, 8 each
  clients.py PORT held-body COUNT   slowbody with a byte every 0.1 s, so that each is opened again
                                    within 0.1 s of the server's letting it go; spread the same
                                    way
  clients.py PORT refused SECONDS   from one address: 8 slowloris connections, and beside them
                                    connections opened flat out, which the server should close
                                    at once; prints how many it closed and how many it served
  clients.py PORT flood SECONDS     requests with a 4000-character unknown method, flat out
  clients.py PORT pace SECONDS      an app's pace: a write every 0.1 s, each after the reply to the
                                    one before; prints the writes and the median and longest wait
  clients.py PORT wait COUNT        COUNT requests one after another; prints the median and the
                                    longest time an app waited for its reply, in ms

The plugin serves no address more than 8 connections at once. idle, half and unread stand for as
many clients, each from a loopback address of its own (127.0.1.N); slowloris and slowbody for one
program, from 127.0.0.1; held-head and held-body for programs on several computers, from
127.0.2.N, 8 connections each; pace and wait for an app, from 127.0.0.2.

The holding modes print "ready" once every connection is open, then hold until killed.
"""

import select
import socket
import statistics
import sys
import threading
import time

REQUEST = b"GET /?TESTVARS() HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"
HALF = b"GET /?SET_SQUAWK(7000) HT"
# What a slow client sends first, then every so many seconds, and whether it goes on once the
# server has answered and shut its side (a body the server still reads) or opens a new connection.
SLOW_HEAD = (b"GET /?UPDAP() HTTP/1.1\r\nHost: 127.0.0.1\r\n", b"X-Slow: 1\r\n", 1, False)
BODY_HEAD = b"GET /?UPDRADIOHD() HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 100000\r\n\r\n"
SLOW_BODY = (BODY_HEAD, b"x", 2, True)
HELD_BODY = (BODY_HEAD, b"x", 0.1, True)
PER_ADDRESS = 8
APP = "127.0.0.2"
ONE_PROGRAM = "127.0.0.1"


def client_address(index):
    return f"127.0.1.{index % 254 + 1}"


def program_address(index):
    return f"127.0.2.{index // PER_ADDRESS % 254 + 1}"


def connect(port, source, timeout=30):
    connection = socket.create_connection(("127.0.0.1", port), timeout=timeout,
                                          source_address=(source, 0))
    connection.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 1024)
    return connection


def hold(port, count, first_bytes):
    connections = []
    for index in range(count):
        connection = connect(port, client_address(index))
        if first_bytes:
            connection.sendall(first_bytes)
        connections.append(connection)
    print("ready", flush=True)
    while True:
        time.sleep(3600)


def drip_forever(port, source, slow):
    first, drip, every, past_the_end = slow
    while True:
        connection = None
        try:
            connection = connect(port, source)
            connection.sendall(first)
            ended = False
            while True:
                if ended:
                    time.sleep(every)
                else:
                    readable, _, _ = select.select([connection], [], [], every)
                    if readable and not connection.recv(65536):
                        if not past_the_end:
                            break
                        ended = True
                        continue
                connection.sendall(drip)
        except OSError:
            time.sleep(0.01)
        finally:
            if connection is not None:
                connection.close()


def drip(port, count, slow, address):
    for index in range(count):
        threading.Thread(target=drip_forever, args=(port, address(index), slow),
                         daemon=True).start()
    time.sleep(1)
    print("ready", flush=True)
    while True:
        time.sleep(3600)


def refused(port, seconds):
    for _ in range(PER_ADDRESS):
        threading.Thread(target=drip_forever, args=(port, ONE_PROGRAM, SLOW_HEAD),
                         daemon=True).start()
    time.sleep(1)
    closed = served = 0
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        with connect(port, ONE_PROGRAM, timeout=0.5) as connection:
            try:
                connection.recv(1)
                closed += 1
            except ConnectionResetError:
                closed += 1
            except socket.timeout:
                served += 1  # one of the 8 had just been let go
    print(f"closed {closed} served {served}", flush=True)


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
    with socket.create_connection(("127.0.0.1", port), timeout=60,
                                  source_address=(APP, 0)) as connection:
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
        drip(port, count, SLOW_HEAD, lambda index: ONE_PROGRAM)
    elif mode == "slowbody":
        drip(port, count, SLOW_BODY, lambda index: ONE_PROGRAM)
    elif mode == "held-head":
        drip(port, count, SLOW_HEAD, program_address)
    elif mode == "held-body":
        drip(port, count, HELD_BODY, program_address)
    elif mode == "refused":
        refused(port, count)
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
