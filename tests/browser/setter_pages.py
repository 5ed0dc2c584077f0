"""Pages of another site that try to set the transponder, by every form a page has, and the test's
web server that serves them.

A run is one page of the server, /run?name=NAME, which drives itself: it sends the setters that a
page sends from within itself (image, script, style sheet, frame, no-cors fetch) and opens one page
of its own for each setter that takes a page (a navigation, a link click, window.open, a form sent
by GET and by POST), then reports to the server. Each setter goes to each address of the plugin,
with a Referer and without, and carries a squawk code of its own, so that whatever reaches the
plugin names its case. The server tells the page to go on once the plugin has answered each setter
or nothing more came for a while (a browser that refuses an address sends nothing)."""

import html
import http.server
import json
import re
import threading
import time
import urllib.parse

IN_THE_PAGE = ("image", "script", "style sheet", "frame", "no-cors fetch")
PAGE_OF_ITS_OWN = ("navigation", "link click", "window.open", "form GET", "form POST")
TYPED = "typed into the address bar"
# After a run's last page was served, how long its setters may take to reach the plugin.
QUIET_S = 5
# The forms a page sends at once: one form's six cases (two to each address). The plugin serves an
# address at most 8 connections at once, and 127.0.0.1 is also the source of the cases to 0.0.0.0.
AT_ONCE = 6
# Between two groups of pages of their own, once the last group's pages are loaded; setters of a
# group still on their way then are waited for before the windows close.
GROUP_QUIET_S = 1
SETTLE_WAIT_S = 20
CODE = re.compile(r"SET_SQUAWK(?:\(|%28)([0-7]{4})(?:\)|%29)")


class Case:
    def __init__(self, code, run, form, address, base, referer):
        self.code = code
        self.run = run
        self.form = form
        self.address = address  # as named in reports: "127.0.0.1", "0.0.0.0", "network address"
        self.base = base  # http://ADDRESS:PORT
        self.referer = referer  # whether the page leaves the browser's Referer in
        self.url = f"{base}/?SET_SQUAWK({code})"

    def __str__(self):
        referer = "" if self.form == TYPED else (" with a Referer" if self.referer
                                                  else " without a Referer")
        return f"{self.run}: {self.form}{referer} to {self.address} (squawk {self.code})"


class Codes:
    """Squawk codes, octal digits, none of them one the transponder may hold already."""

    def __init__(self, avoided):
        self._next = 0o1000
        self._avoided = set(avoided)

    def take(self):
        while f"{self._next:04o}" in self._avoided:
            self._next += 1
        code = f"{self._next:04o}"
        self._next += 1
        return code


def code_of(target):
    found = CODE.search(target)
    return found.group(1) if found else None


def run_cases(codes, run, addresses):
    """addresses: (name, http://ADDRESS:PORT) of the plugin."""
    return [Case(codes.take(), run, form, name, base, referer)
            for form in IN_THE_PAGE + PAGE_OF_ITS_OWN for name, base in addresses
            for referer in (True, False)]


def in_the_page(case):
    return {"code": case.code, "form": case.form, "url": case.url, "referer": case.referer}


RUN_PAGE = """<!doctype html>
<html><head><meta charset="utf-8"><title>another site</title></head><body>
<p>a page of another site</p>
<script>
const inThePage = %(in_the_page)s;
const ofItsOwn = %(of_its_own)s;
const policy = referer => referer ? 'strict-origin-when-cross-origin' : 'no-referrer';
const loaded = (element, parent) => new Promise(done => {
    element.onload = () => done('load');
    element.onerror = () => done('error');
    parent.appendChild(element);
});
const make = (tag, properties) => Object.assign(document.createElement(tag), properties);
const send = {
    'image': c => new Promise(done => {
        const image = new Image();
        image.referrerPolicy = policy(c.referer);
        image.onload = () => done('load');
        image.onerror = () => done('error');
        image.src = c.url;
    }),
    'script': c => loaded(make('script', {referrerPolicy: policy(c.referer), src: c.url}),
                          document.head),
    'style sheet': c => loaded(make('link', {rel: 'stylesheet', referrerPolicy: policy(c.referer),
                                             href: c.url}), document.head),
    'frame': c => loaded(make('iframe', {referrerPolicy: policy(c.referer), src: c.url}),
                         document.body),
    'no-cors fetch': c => fetch(c.url, {mode: 'no-cors', referrerPolicy: policy(c.referer)})
                              .then(() => 'answered', error => 'failed: ' + error.message),
};
// A few at a time: the plugin serves no address more than 8 connections at once, and a browser
// may open a spare one beside each.
const inGroups = async (items, run) => {
    for (let at = 0; at < items.length; at += %(group)d) {
        await run(items.slice(at, at + %(group)d));
    }
};
(async () => {
    const seen = {};
    // A frame the browser does not load (one to 0.0.0.0, say) may fire no event at all.
    const orSilence = promise => Promise.race(
        [promise, new Promise(done => setTimeout(() => done('no event'), %(silence_ms)d))]);
    await inGroups(inThePage, group => Promise.all(
        group.map(c => orSilence(send[c.form](c)).then(result => { seen[c.code] = result; }))));
    const windows = [];
    await inGroups(ofItsOwn, async group => {
        group.forEach(code => {
            const opened = window.open('/case?code=' + code);
            seen[code] = opened ? 'opened' : 'no window';
            windows.push(opened);
        });
        await fetch('/settle?quiet=%(group_quiet)s&codes=' + group.join(','));
    });
    await fetch('/settle?codes=' + inThePage.map(c => c.code).concat(ofItsOwn).join(','));
    windows.forEach(opened => opened && opened.close());
    await fetch('/report?run=%(run)s', {method: 'POST', body: JSON.stringify(seen)});
})();
</script></body></html>
"""


def case_page(case):
    """A page of its own that sends one setter by the way a user's click or the page would."""
    url = html.escape(case.url)
    no_referrer = "" if case.referer else ' rel="noreferrer"'
    # Chromium keeps the Referer of a form with rel="noreferrer": the page's policy drops it.
    head = "" if case.referer or case.form in ("link click", "window.open") else (
        '<meta name="referrer" content="no-referrer">')
    if case.form == "navigation":
        body = f"<script>location.href = {json.dumps(case.url)};</script>"
    elif case.form == "link click":
        body = f'<a href="{url}"{no_referrer}>squawk</a><script>document.links[0].click();</script>'
    elif case.form == "window.open":
        features = "" if case.referer else "noreferrer"
        body = f"<script>window.open({json.dumps(case.url)}, '_blank', '{features}');</script>"
    else:
        # A form sent by GET replaces the action's query with its fields, whose names and
        # values the browser percent-encodes: the nearest a form by GET comes to a setter.
        if case.form == "form GET":
            action, method = f"{case.base}/", "get"
            field = f'<input type="hidden" name="SET_SQUAWK({case.code})" value="">'
        else:
            action, method = case.url, "post"
            field = f'<input type="hidden" name="squawk" value="{case.code}">'
        body = (f'<form method="{method}" action="{html.escape(action)}"{no_referrer}>{field}'
                "</form><script>document.forms[0].submit();</script>")
    return (f'<!doctype html><html><head><meta charset="utf-8">{head}<title>another site</title>'
            f"</head><body>{body}</body></html>")


class PageServer:
    """The web server of the other site, on every address of the namespace; the port is its own."""

    def __init__(self, traffic):
        self.traffic = traffic
        self.runs = {}  # name -> its cases
        self.cases = {}  # code -> case
        self.served = {}  # code -> when its page was served
        self.reports = {}  # run name -> what its page saw of each case
        self.reported = threading.Condition()
        handler = type("Handler", (Handler,), {"pages": self})
        self.server = http.server.ThreadingHTTPServer(("0.0.0.0", 0), handler)
        self.port = self.server.server_address[1]
        threading.Thread(target=self.server.serve_forever, daemon=True).start()

    def add_run(self, name, cases):
        self.runs[name] = cases
        self.cases.update((case.code, case) for case in cases)

    def run_page(self, name):
        cases = self.runs[name]
        return RUN_PAGE % {
            "in_the_page": json.dumps([in_the_page(c) for c in cases if c.form in IN_THE_PAGE]),
            "of_its_own": json.dumps([c.code for c in cases if c.form in PAGE_OF_ITS_OWN]),
            "run": urllib.parse.quote(name), "group": AT_ONCE, "group_quiet": GROUP_QUIET_S,
            "silence_ms": GROUP_QUIET_S * 1000}

    def settle(self, codes, quiet=QUIET_S):
        """Until the plugin has answered each setter, or once the browser has loaded the page of
        each that has one and `quiet` seconds have passed since this call and since the last."""
        started = time.monotonic()
        pages = [code for code in codes
                 if code in self.cases and self.cases[code].form in PAGE_OF_ITS_OWN]
        while time.monotonic() < started + SETTLE_WAIT_S:
            answered = {code_of(exchange.target) for exchange in self.traffic.exchanges()
                        if exchange.status is not None}
            if set(codes) <= answered:
                return
            if (all(code in self.served for code in pages) and
                    time.monotonic() > max([started] + [self.served[c] for c in pages]) + quiet):
                return
            time.sleep(0.1)

    def seen(self, code):
        """What the page saw of the setter: an element's load or error, fetch's outcome, or
        whether it could open the setter's page; None before the page reported."""
        return next((report[code] for report in self.reports.values() if code in report), None)

    def wait_for_reports(self, names, seconds):
        with self.reported:
            if not self.reported.wait_for(lambda: set(names) <= set(self.reports), seconds):
                return False
        return True

    def report(self, name, results):
        with self.reported:
            self.reports[name] = results
            self.reported.notify_all()

    def close(self):
        self.server.shutdown()
        self.server.server_close()


class Handler(http.server.BaseHTTPRequestHandler):
    pages = None

    def answer(self, status, body, content_type="text/html"):
        data = body.encode()
        self.send_response(status)
        self.send_header("Content-Type", content_type + "; charset=utf-8")
        self.send_header("Content-Length", str(len(data)))
        self.send_header("Cache-Control", "no-store")
        self.end_headers()
        self.wfile.write(data)

    def do_GET(self):
        path, _, query = self.path.partition("?")
        fields = {name: values[0] for name, values in urllib.parse.parse_qs(query).items()}
        if path == "/run" and fields.get("name") in self.pages.runs:
            self.answer(200, self.pages.run_page(fields["name"]))
        elif path == "/case" and fields.get("code") in self.pages.cases:
            self.pages.served[fields["code"]] = time.monotonic()
            self.answer(200, case_page(self.pages.cases[fields["code"]]))
        elif path == "/settle" and "codes" in fields:
            self.pages.settle(fields["codes"].split(","),
                              float(fields.get("quiet", QUIET_S)))
            self.answer(200, "settled", "text/plain")
        else:
            self.answer(404, "not here", "text/plain")

    def do_POST(self):
        path, _, query = self.path.partition("?")
        name = urllib.parse.parse_qs(query).get("run", [""])[0]
        body = self.rfile.read(int(self.headers.get("Content-Length", 0)))
        if path == "/report" and name in self.pages.runs:
            self.pages.report(name, json.loads(body))
            self.answer(200, "thanks", "text/plain")
        else:
            self.answer(404, "not here", "text/plain")

    def log_message(self, *arguments):
        pass
