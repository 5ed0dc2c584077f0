#!/usr/bin/env python3
"""The plugin in twxpl-sim against a real browser: headless Chromium, one session for every case.
- Pages of another origin, served by this test from 127.0.0.2, make Chromium request the plugin
  as a page anywhere on the web could: an image (with a Referer and without), a no-cors fetch, a
  frame, a CORS read and a write that needs a CORS preflight. None writes; nothing is read.
- A page Chromium is told is public (--ip-address-space-overrides) navigates to a setter, which
  Chromium's Local Network Access still lets through: refused.
- A name pointed at 127.0.0.1 (--host-resolver-rules, as DNS rebinding does) reads the flight by
  its own origin: no record.
- The plugin's page at "/", typed into the address bar, opens and shows the simulator's version.
- The apps' requests, without a browser's marks, are answered and signed with every Host form
  they may send, and their writes go through: a native stack's headers (CFNetwork's User-Agent),
  no header at all, HTTP/1.0, a kept connection, curl, Python's client. Where this test may make a
  UTS namespace (as root), the simulator runs with a host name of its own there, by which it is
  answered too.
- A Host that names any address (0.0.0.0/8, [::]) or an IPv4 address in IPv6 form is refused as a
  name the plugin does not know, even in an app's request: no app connects by those.
- Log.txt names each refused page and name, once.
Exits 77 (skipped) when Chromium is not installed.

usage: check_web_pages.py TWXPL_SIM PLUGIN_FILE
"""

import hashlib
import http.client
import http.server
import os
import re
import shutil
import socket
import subprocess
import sys
import threading
import urllib.error
import urllib.request

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "common"))
from sim_process import Failure, run_test, running_simulator  # noqa: E402
from headless_chromium import CHROMIUM, BrowserFailure, HeadlessChromium, Tab  # noqa: E402

SQUAWK = "sim/cockpit/radios/transponder_code"
REBOUND = "rebound.example"
OWN_HOST_NAME = "twxpl-sim.example"
REFUSED_PAGE = "refused: a request from a web page of another site"


class BlankPage(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        body = b"<!doctype html><html><body>a page of another site</body></html>"
        self.send_response(200)
        self.send_header("Content-Type", "text/html")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, *arguments):
        pass


def serve_pages(address):
    """A web server of another origin on a loopback address, on a port the system picks."""
    server = http.server.ThreadingHTTPServer((address, 0), BlankPage)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def exchange(port, request):
    with socket.create_connection(("127.0.0.1", port), timeout=10) as connection:
        connection.sendall(request.encode())
        received = b""
        while chunk := connection.recv(65536):
            received += chunk
    return received.decode(errors="replace")


def pages_of_another_origin(tab, plugin, origin):
    """What a page of another origin can make the browser send; what its script gets back."""
    tab.open(origin + "/")
    results = tab.run("""(async () => {
        const plugin = '%s/?';
        const image = (query, policy) => new Promise(done => {
            const img = new Image();
            if (policy) img.referrerPolicy = policy;
            img.onload = img.onerror = () => done('image');
            img.src = plugin + query;
        });
        const frame = query => new Promise(done => {
            const f = document.createElement('iframe');
            f.onload = () => done('frame');
            f.src = plugin + query;
            document.body.appendChild(f);
        });
        const text = request => request.then(r => r.text(), e => 'failed: ' + e.message);
        return [
            await image('SET_SQUAWK(1111)'),
            await image('SET_SQUAWK(1112)', 'no-referrer'),
            await text(fetch(plugin + 'SET_SQUAWK(2222)', {mode: 'no-cors'})),
            await frame('SET_SQUAWK(3333)'),
            await text(fetch(plugin + 'UPDCOCKPIT()')),
            await text(fetch(plugin + 'SET_SQUAWK(5555)', {headers: {'X-Tarnwing': '1'}})),
        ];
    })()""" % plugin)
    read, preflighted = results[4], results[5]
    if not read.startswith("failed") or not preflighted.startswith("failed"):
        raise Failure(f"a page of another origin read a reply: {results!r}")
    print(f"ok: a page of {origin}: image, no-cors fetch, frame, CORS read, preflighted write")


def navigation_from_a_public_page(tab, plugin, origin):
    tab.open(origin + "/")
    tab.run_and_load(f"location.href = '{plugin}/?SET_SQUAWK(4444)'; 0")
    shown = tab.run("document.body.innerText")
    if shown != REFUSED_PAGE:
        raise Failure(f"a public page's navigation to a setter showed {shown!r}")
    print("ok: a navigation from a public page to a setter is refused")


def rebound_name(tab, port):
    tab.open(f"http://{REBOUND}:{port}/")
    status, body = tab.run(
        "fetch('/?UPDCOCKPIT()').then(async r => [r.status, await r.text()])")
    if status != 403 or "UPDCOCKPIT" in body:
        raise Failure(f"a rebound name read {status} {body!r}")
    print("ok: a rebound name reads no record")


def typed_test_page(tab, plugin):
    tab.open(plugin + "/")
    title = tab.run("document.title")
    text = tab.run("document.body.innerText")
    for expected in ("Hello from Tarnwing Server!", "Tarnwing Server is running"):
        if expected not in text:
            raise Failure(f"the test page does not say {expected!r}: {text!r}")
    version = re.search(r"connect to the X-Plane ([1-9][0-9]{3,})", text)
    if title != "Tarnwing Server" or version is None:
        raise Failure(f"the test page: title {title!r}, text {text!r}")
    print(f"ok: the test page opens, connected to X-Plane {version.group(1)}")


SECRET = "cupOfCheer"  # the settings' default
NATIVE_AGENT = "Tarnwing/3 CFNetwork/1496.0.7 Darwin/23.5.0"
APP_HEADERS = f"User-Agent: {NATIVE_AGENT}\r\nAccept: */*\r\nAccept-Language: en-GB,en;q=0.9\r\n"
REFUSED_HOST = "refused: this server does not answer to this "  # name or address


def signed_body(method, reply):
    """The body of a signed 200 reply to the method, or a Failure."""
    head, _, body = reply.partition("\r\n\r\n")
    if (not head.startswith("HTTP/1.1 200 OK") or not body.startswith(method + ";") or
            body[-36:-32] != ";ok;" or
            hashlib.md5((body[:-33] + SECRET).encode()).hexdigest() != body[-32:]):
        raise Failure(f"not a signed reply to {method}: {reply[:300]!r}")
    return body


def apps_as_they_send(port, own_host_name):
    """The apps' writes and reads by every stack and Host form they use: answered, signed,
    written. Returns the squawk codes written, in order."""
    written = []

    def setter(code):
        written.append(code)
        return f"/?SET_SQUAWK({code})"

    hosts = [f"192.168.1.20:{port}", f"[::1]:{port}", f"pilot-pc.local:{port}", "pilot-pc",
             "localhost", None]
    if own_host_name:
        hosts.append(f"{own_host_name}:{port}")
    for host in hosts:
        header = f"Host: {host}\r\n" if host else ""
        signed_body("TESTCONN", exchange(port, f"GET /?TESTCONN() HTTP/1.1\r\n{header}"
                                               f"{APP_HEADERS}Connection: close\r\n\r\n"))
    # An app's stack keeps its connection: a read and a write on one.
    connection = http.client.HTTPConnection("127.0.0.1", port, timeout=10)
    for query in ("/?UPDCOCKPIT()", setter(7321)):
        connection.request("GET", query, headers={"User-Agent": NATIVE_AGENT, "Accept": "*/*"})
        reply = connection.getresponse()
        signed_body(query[2:].partition("(")[0],
                    f"HTTP/1.1 {reply.status} OK\r\n\r\n" + reply.read().decode())
    connection.close()
    signed_body("SET_SQUAWK", exchange(port, f"GET {setter(7322)} HTTP/1.1\r\n"
                                             "Connection: close\r\n\r\n"))  # no header at all
    signed_body("SET_SQUAWK", exchange(port, f"GET {setter(7323)} HTTP/1.0\r\n\r\n"))
    url = f"http://127.0.0.1:{port}{setter(7324)}"
    curl = subprocess.run(["curl", "--silent", "--show-error", "--globoff", "--include",
                           "--max-time", "10", url], capture_output=True)
    signed_body("SET_SQUAWK", (curl.stdout if curl.returncode == 0 else curl.stderr).decode())
    try:
        with urllib.request.urlopen(f"http://127.0.0.1:{port}{setter(7325)}", timeout=10) as reply:
            signed_body("SET_SQUAWK", f"HTTP/1.1 {reply.status} OK\r\n\r\n" +
                        reply.read().decode())
    except urllib.error.HTTPError as error:
        raise Failure(f"Python's client: {error.code} {error.read()[:200]!r}")
    print(f"ok: the apps' requests with {len(hosts)} Host forms, a native stack's headers, none, "
          "HTTP/1.0, a kept connection, curl and Python's client")
    return [str(code) for code in written]


def hosts_no_app_uses(port):
    """Addresses no app connects by, which reach this computer all the same: refused like a name
    the plugin does not know, also for an app's own request."""
    hosts = ["0.0.0.0", f"0.0.0.0:{port}", f"0.1.2.3:{port}", f"[::]:{port}",
             f"[::ffff:127.0.0.1]:{port}", f"[::ffff:7f00:1]:{port}", f"[::127.0.0.1]:{port}"]
    answered = []
    for index, host in enumerate(hosts):
        reply = exchange(port, f"GET /?SET_SQUAWK({6001 + index}) HTTP/1.1\r\nHost: {host}\r\n"
                               f"{APP_HEADERS}Connection: close\r\n\r\n")
        if not reply.startswith("HTTP/1.1 403") or "\r\n\r\n" + REFUSED_HOST not in reply:
            answered.append(f"Host {host}: {reply[:200]!r}")
    if answered:
        raise Failure("not refused:\n" + "\n".join(answered))
    print(f"ok: {len(hosts)} Host forms of any address and mapped IPv4 refused")


def expect_log(simulator, lines):
    """Each line in the plugin's log (the workers' lines come at the next frame), and each refusal
    said once."""
    for line in lines:
        simulator.wait_for(line)
    refusals = [line for line in simulator.output().splitlines() if line.startswith("TW: refused")]
    repeated = sorted({line for line in refusals if refusals.count(line) > 1})
    if repeated:
        raise Failure(f"said more than once in the log: {repeated!r}")


def main(sim, plugin):
    if not os.access(CHROMIUM, os.X_OK):
        print(f"SKIP: {CHROMIUM} is not installed (Debian package chromium)")
        sys.exit(77)
    own_host_name = None
    prefix = []
    if shutil.which("unshare") and subprocess.run(["unshare", "--uts", "true"],
                                                   capture_output=True).returncode == 0:
        own_host_name = OWN_HOST_NAME
        prefix = ["unshare", "--uts", "sh", "-c", f'hostname {OWN_HOST_NAME} && exec "$@"', "sh"]
    other = serve_pages("127.0.0.2")
    public = serve_pages("127.0.0.3")
    other_origin = "http://127.0.0.2:%d" % other.server_address[1]
    public_origin = "http://127.0.0.3:%d" % public.server_address[1]
    try:
        with running_simulator(sim, plugin, prefix=prefix) as simulator:
            port = simulator.port
            plugin_origin = f"http://127.0.0.1:{port}"
            simulator.command(f"get {SQUAWK}")
            simulator.wait_for(f"sim: {SQUAWK} = ")
            browser = HeadlessChromium([
                f"--host-resolver-rules=MAP {REBOUND} 127.0.0.1",
                f"--ip-address-space-overrides={public_origin[len('http://'):]}=public"])
            try:
                tab = Tab(browser)
                typed_test_page(tab, plugin_origin)
                pages_of_another_origin(tab, plugin_origin, other_origin)
                navigation_from_a_public_page(tab, plugin_origin, public_origin)
                rebound_name(tab, port)
            except BrowserFailure as failure:
                raise Failure(f"{failure}\n--- Chromium's output\n{browser.log()[-4000:]}")
            finally:
                browser.close()
            written = apps_as_they_send(port, own_host_name)
            hosts_no_app_uses(port)
            expect_log(simulator, [
                f"TW: refused a request from the web page {other_origin} (apps are not affected)",
                "TW: refused a request from a web page of another site (apps are not affected)",
                f"TW: refused a request from the web page {public_origin} (apps are not affected)",
                f"TW: refused a request for the name {REBOUND} (a web page may have pointed it "
                "here); if you connect by this name, add it to allowed_hosts in twxpl.ini"])
            writes = [line for line in simulator.output().splitlines()
                      if line.startswith("sim: set ")]
            if writes != [f"sim: set {SQUAWK} = {code}" for code in written]:
                raise Failure(f"the writes, the apps' alone expected: {writes!r}")
    finally:
        other.shutdown()
        public.shutdown()
    print("PASS: no web page moved the transponder or read a record; the apps were answered")


if __name__ == "__main__":
    run_test(main)
