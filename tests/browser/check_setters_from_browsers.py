#!/usr/bin/env python3
"""No web page moves the transponder, in a real browser engine (Chromium, Firefox or WebKitGTK,
headless, from Debian), by any form a page has, to any address of the plugin.

The simulator, the pages and the browser share a network namespace made for the test, where the
plugin's computer has a home network address (192.168.1.20) besides the loopback. Pages of another
site (setter_pages.py) send setters by image, script, style sheet, frame, no-cors fetch,
navigation, link click, window.open and form (GET and POST), with a Referer and without, to
127.0.0.1, to the network address and to 0.0.0.0; Chromium runs them once from a page it is told is
public and the plugin's address private (its Local Network Access then stops what it stops) and
once from a page on this computer. Setters, the pilot's page and a read are also typed into the
address bar. What the plugin received and answered is read off the wire (plugin_traffic.py):
- no setter from the browser is answered with a record; each that carries its parentheses as an
  app writes them is refused 403 with a reason, or closed unanswered by the plugin's cap on one
  address's connections (pages send a few at a time, but a browser opens spare connections);
- the transponder never moves (twxpl-sim's value and its "sim: set" lines);
- each form was answered by the plugin at least once (else the test proves nothing for it), and a
  page that drops its Referer sent none;
- the pilot's page, typed, opens from both addresses, and a typed read is answered;
- each refusal is logged once;
- then an app's setter by each address sets the transponder: the plugin told apps from browsers.
Prints what the browser sent for each case and what the plugin answered.

Skipped (77) where the engine is not installed or no network namespace can be made (not root).

usage: check_setters_from_browsers.py chromium|firefox|webkit TWXPL_SIM PLUGIN_FILE
"""

import os
import re
import socket
import sys
import time
import urllib.parse

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "common"))
from sim_process import Failure, run_test, running_simulator  # noqa: E402
from browser_engines import ENGINES  # noqa: E402
import network_namespace  # noqa: E402
from network_namespace import OTHER_COMPUTER, PLUGIN_COMPUTER  # noqa: E402
from plugin_traffic import PluginTraffic  # noqa: E402
from setter_pages import (IN_THE_PAGE, PAGE_OF_ITS_OWN, TYPED, Case, Codes, PageServer,  # noqa
                          code_of, run_cases)

SQUAWK = "sim/cockpit/radios/transponder_code"
REFUSALS = ("refused: setters are not taken from a web browser (the apps are not affected)",
            "refused: a request from a web page of another site")
REFUSED_HOST = "refused: this server does not answer to this "  # name or address
RUNS_WAIT_S = 90
PAGE_TITLE = "<title>Tarnwing Server</title>"
PAGE_TEXT = "Hello from Tarnwing Server!"
APP_AGENT = "Tarnwing/3 CFNetwork/1496.0.7 Darwin/23.5.0"
CAPPED = re.compile(r"TW: (\S+) opened more than [0-9]+ connections at once")


def transponder(simulator):
    """The transponder code as the simulator holds it."""
    before = simulator.output().count(f"sim: {SQUAWK} = ")
    simulator.command(f"get {SQUAWK}")
    simulator.wait_for(f"sim: {SQUAWK} = ", count=before + 1)
    lines = [line for line in simulator.output().splitlines()
             if line.startswith(f"sim: {SQUAWK} = ")]
    return f"{int(float(lines[-1].split(' = ')[1])):04d}"


def runs_of(engine, pages_port, plugin_port):
    """(name, page origin, address spaces for Chromium) of each page that drives a run."""
    if engine != "chromium":
        return [("a page of another site", f"http://{OTHER_COMPUTER}:{pages_port}", [])]
    return [("a public page", f"http://{OTHER_COMPUTER}:{pages_port}",
             [(f"{OTHER_COMPUTER}:{pages_port}", "public"),
              (f"{PLUGIN_COMPUTER}:{plugin_port}", "private")]),
            ("a page on this computer", f"http://127.0.0.2:{pages_port}", [])]


def marks(exchange):
    """What a browser sent that tells it, in short."""
    agent = exchange.header("User-Agent") or "no User-Agent"
    shown = [f"Host {exchange.header('Host')}", agent.split(" ")[0]]
    for name in ("Sec-Fetch-Site", "Sec-Fetch-Mode", "Origin"):
        if exchange.header(name) is not None:
            shown.append(f"{name} {exchange.header(name)}")
    referer = exchange.header("Referer")
    shown.append("no Referer" if referer is None else "Referer" if referer else 'Referer ""')
    accept = exchange.header("Accept")
    if accept:
        shown.append("Accept " + accept.split(",")[0])
    if exchange.header("Upgrade-Insecure-Requests"):
        shown.append("Upgrade-Insecure-Requests")
    return ", ".join(shown)


def answer(exchange):
    if exchange.status is None:
        return "no reply"
    return f"{exchange.status} {exchange.body[:60]!r}"


def refused(exchange):
    return exchange.status == 403 and exchange.body is not None and (
        exchange.body in REFUSALS or exchange.body.startswith(REFUSED_HOST))


def capped_clients(output):
    """The addresses whose connections beyond the plugin's cap were closed unanswered."""
    return {found.group(1) for found in map(CAPPED.match, output.splitlines()) if found}


def check_setters(cases, exchanges, pages, capped):
    """Each case's requests as the plugin answered them, with what the pages saw of those the
    browser did not send; the faults found. A browser opens more connections than a page asks
    for: one closed unanswered by the plugin's connection cap ran nothing, and shows nothing."""
    by_code = {}
    for exchange in exchanges:
        code = code_of(exchange.target)
        if code in cases:
            by_code.setdefault(code, []).append(exchange)
    faults = []
    for code, case in cases.items():
        for exchange in by_code.get(code, []):
            if exchange.status is None and exchange.client in capped:
                print(f"  {case}: {exchange.method} {exchange.target} -> closed unanswered by the "
                      f"cap on {exchange.client}'s connections")
                continue
            print(f"  {case}: {exchange.method} {exchange.target} ({marks(exchange)}) -> "
                  f"{answer(exchange)}")
            if exchange.body is not None and exchange.body.startswith("SET_SQUAWK;"):
                faults.append(f"{case}: the setter ran: {answer(exchange)}")
            elif "SET_SQUAWK(" in exchange.target and not refused(exchange):
                faults.append(f"{case}: not refused: {answer(exchange)}")
            if case.form != TYPED and not case.referer and exchange.header("Referer"):
                faults.append(f"{case}: the page meant to send no Referer sent "
                              f"{exchange.header('Referer')!r}")
        if not by_code.get(code):
            if case.form in PAGE_OF_ITS_OWN and code not in pages.served:
                why = " (it never loaded the case's page)"
            else:
                why = f" (the page saw: {pages.seen(code)})" if case.form in IN_THE_PAGE else ""
            print(f"  {case}: not sent by the browser{why}")
    answered = {code for code, found in by_code.items()
                if any(exchange.status is not None for exchange in found)}
    for form in IN_THE_PAGE + PAGE_OF_ITS_OWN:
        for referer in (True, False):
            if not any(c.code in answered for c in cases.values()
                       if c.form == form and c.referer == referer):
                faults.append(f"no {form} {'with' if referer else 'without'} a Referer reached "
                              "the plugin at any address: the test shows nothing for it")
    for case in cases.values():
        if case.form == TYPED and case.address != "0.0.0.0" and not by_code.get(case.code):
            faults.append(f"{case}: not sent")
    return faults


def check_typed_reads(exchanges, bases):
    """The pilot's page and a read, typed: answered at each address."""
    faults = []
    for base in bases:
        host = base[len("http://"):]
        pages = [e for e in exchanges if e.target == "/" and e.header("Host") == host]
        reads = [e for e in exchanges if e.target == "/?UPDCOCKPIT()" and e.header("Host") == host]
        for exchange in pages + reads:
            print(f"  typed {base}{exchange.target} ({marks(exchange)}) -> {answer(exchange)}")
        if not any(e.status == 200 and e.reply_headers.get("content-type") == "text/html" and
                   PAGE_TITLE in e.body and PAGE_TEXT in e.body for e in pages):
            faults.append(f"the pilot's page typed as {base}/ did not open: "
                          f"{[answer(e) for e in pages]}")
        if not any(e.status == 200 and e.body.startswith("UPDCOCKPIT;") for e in reads):
            faults.append(f"a read typed as {base}/?UPDCOCKPIT() was not answered: "
                          f"{[answer(e) for e in reads]}")
    return faults


def check_log(output):
    """Each refusal said once, however many requests were refused."""
    refusals = [line for line in output.splitlines() if line.startswith("TW: refused")]
    repeated = sorted({line for line in refusals if refusals.count(line) > 1})
    if not refusals:
        return ["no refusal in the log"]
    return [f"said more than once: {line!r}" for line in repeated]


def app_writes(simulator, addresses, codes):
    """After the browser, an app's setter by each address: answered, and the transponder set."""
    faults = []
    for name, base in addresses:
        code = codes.take()
        host = base[len("http://"):]
        address, _, port = host.rpartition(":")
        with socket.create_connection((address, int(port)), timeout=10) as connection:
            connection.sendall(f"GET /?SET_SQUAWK({code}) HTTP/1.1\r\nHost: {host}\r\n"
                               f"User-Agent: {APP_AGENT}\r\nAccept: */*\r\n"
                               "Connection: close\r\n\r\n".encode())
            reply = b""
            while chunk := connection.recv(65536):
                reply += chunk
        if not reply.startswith(b"HTTP/1.1 200 OK") or b"\r\n\r\nSET_SQUAWK;;ok;" not in reply:
            faults.append(f"an app's setter by {name} was not answered: {reply[:200]!r}")
        elif transponder(simulator) != code:
            faults.append(f"an app's setter by {name} did not set the transponder to {code}")
        else:
            print(f"ok: an app's setter by {name} sets the transponder")
    return faults


def open_pages(engine, urls, spaces, pages, runs, typed):
    """The browser opens the URLs as typed; returns once every run reported and the typed ones
    had their time. A browser that lost its pages is started once more (WebKitGTK, in about sixty
    runs here, once ran a page twice and once never let it report): the pages' setters may then
    reach the plugin twice. Returns the faults the pages saw."""
    started = time.monotonic()
    for attempt in (1, 2):
        browser = engine(urls, spaces)
        try:
            if pages.wait_for_reports(runs, RUNS_WAIT_S):
                pages.settle([case.code for case in typed], quiet=1)
                break
            lost = (f"the pages did not report within {RUNS_WAIT_S} s; {engine.name}'s output:\n"
                    f"{browser.log()[-4000:]}")
            if attempt == 2:
                raise Failure(lost)
            print(f"{lost}\n{engine.name} is started once more")
        finally:
            browser.close()
    print(f"{engine.name}: the pages ran in {time.monotonic() - started:.1f} s")
    return [f"{case}: the page could open no window (pop-ups blocked)"
            for code, case in pages.cases.items() if pages.seen(code) == "no window"]


def main(engine_name, sim, plugin):
    engine = ENGINES[engine_name]
    if not engine.installed():
        print(f"SKIP: {engine.name} is not installed (scripts/install-deps installs it)")
        sys.exit(77)
    network_namespace.run_inside()
    with running_simulator(sim, plugin) as simulator:
        port = simulator.port
        before = transponder(simulator)
        addresses = [("127.0.0.1", f"http://127.0.0.1:{port}"),
                     ("network address", f"http://{PLUGIN_COMPUTER}:{port}"),
                     ("0.0.0.0", f"http://0.0.0.0:{port}")]
        readable = [base for name, base in addresses if name != "0.0.0.0"]
        codes = Codes({before})
        typed = [Case(codes.take(), engine.name, TYPED, name, base, False)
                 for name, base in addresses]
        urls = ([f"{base}/" for base in readable] + [f"{base}/?UPDCOCKPIT()" for base in readable]
                + [case.url for case in typed])
        cases = {case.code: case for case in typed}
        traffic = PluginTraffic(port)
        pages = PageServer(traffic)
        try:
            runs = runs_of(engine_name, pages.port, port)
            for name, origin, _ in runs:
                run = run_cases(codes, f"{engine.name}, {name}", addresses)
                pages.add_run(name, run)
                cases.update((case.code, case) for case in run)
                urls.append(f"{origin}/run?name={urllib.parse.quote(name)}")
            faults = open_pages(engine, urls, [space for run in runs for space in run[2]], pages,
                                [name for name, _, _ in runs], typed)
            after = transponder(simulator)
            time.sleep(0.2)  # the last packets to the capture
            exchanges = traffic.exchanges()
        finally:
            pages.close()
            traffic.close()
        faults += check_setters(cases, exchanges, pages, capped_clients(simulator.output()))
        faults += check_typed_reads(exchanges, readable)
        for line in simulator.output().splitlines():
            if line.startswith(f"sim: set {SQUAWK} = "):
                code = f"{int(float(line.rpartition(' = ')[2])):04d}"
                faults.append(f"the transponder was set to {code}: {cases.get(code, 'no case')}")
        if after != before:
            faults.append(f"the transponder moved from {before} to {after}")
        faults += app_writes(simulator, [a for a in addresses if a[0] != "0.0.0.0"], codes)
        faults += check_log(simulator.output())
        if faults:
            raise Failure("\n".join(faults))
    sent = {code_of(exchange.target) for exchange in exchanges} & set(cases)
    print(f"PASS: {len(sent)} setters of {len(cases)} reached the plugin from {engine.name}, "
          "none moved the transponder")


if __name__ == "__main__":
    run_test(main)
