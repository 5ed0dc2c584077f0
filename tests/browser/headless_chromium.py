"""Debian's Chromium, headless, driven over its DevTools pipe (--remote-debugging-pipe: commands
on the browser's descriptor 3, answers and events on its descriptor 4, each message JSON ended by
a NUL byte), so that one browser session serves every case of a test. The switches keep it off
the network: without them it keeps trying to reach services, refused many at a time here."""

import fcntl
import json
import os
import queue
import shutil
import subprocess
import tempfile
import threading
import time

CHROMIUM = "/usr/bin/chromium"
ANSWER_WAIT_S = 20


class BrowserFailure(Exception):
    pass


def above_standard(descriptor):
    """The descriptor moved above 4, so that handing the pipes over as 3 and 4 overwrites neither."""
    moved = fcntl.fcntl(descriptor, fcntl.F_DUPFD_CLOEXEC, 10)
    os.close(descriptor)
    return moved


class HeadlessChromium:
    def __init__(self, switches=()):
        self.folder = tempfile.mkdtemp(prefix="twxpl-chromium-")
        commands_read, self._commands = map(above_standard, os.pipe())
        self._answers, answers_write = map(above_standard, os.pipe())
        command = [CHROMIUM, "--headless", "--no-sandbox", "--disable-gpu", "--disable-quic",
                   "--no-first-run", "--disable-background-networking",
                   "--disable-component-update", "--disable-sync",
                   "--user-data-dir=" + os.path.join(self.folder, "profile"),
                   "--remote-debugging-pipe"] + list(switches) + ["about:blank"]
        self._log = open(os.path.join(self.folder, "chromium.log"), "w")
        # Bash (dash takes no descriptor above 9) hands the pipes over as descriptors 3 and 4, then becomes Chromium.
        self.process = subprocess.Popen(
            ["bash", "-c", f'exec "$@" 3<&{commands_read} 4>&{answers_write}', "bash"] + command,
            pass_fds=(commands_read, answers_write), stdin=subprocess.DEVNULL,
            stdout=self._log, stderr=subprocess.STDOUT,
            env=dict(os.environ, HOME=self.folder))
        os.close(commands_read)
        os.close(answers_write)
        self._messages = queue.Queue()
        self._events = []
        self._next_id = 0
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        pending = b""
        while chunk := os.read(self._answers, 65536):
            pending += chunk
            *messages, pending = pending.split(b"\0")
            for message in messages:
                self._messages.put(json.loads(message))
        self._messages.put(None)

    def _next_message(self, deadline):
        try:
            message = self._messages.get(timeout=max(0.01, deadline - time.monotonic()))
        except queue.Empty:
            return None
        if message is None:
            raise BrowserFailure("Chromium ended: " + self.log()[-2000:])
        return message

    def call(self, method, params=None, session=None):
        """Sends a command and returns its result; events that come meanwhile are kept."""
        self._next_id += 1
        message = {"id": self._next_id, "method": method, "params": params or {}}
        if session:
            message["sessionId"] = session
        os.write(self._commands, json.dumps(message).encode() + b"\0")
        deadline = time.monotonic() + ANSWER_WAIT_S
        while time.monotonic() < deadline:
            answer = self._next_message(deadline)
            if answer is None:
                continue
            if answer.get("id") != self._next_id:
                self._events.append(answer)
            elif "error" in answer:
                raise BrowserFailure(f"{method}: {answer['error']}")
            else:
                return answer["result"]
        raise BrowserFailure(f"no answer to {method} within {ANSWER_WAIT_S} s")

    def wait_for_event(self, method, session):
        """The first event of that name for that session not waited for before."""
        deadline = time.monotonic() + ANSWER_WAIT_S
        while True:
            for event in self._events:
                if event.get("method") == method and event.get("sessionId") == session:
                    self._events.remove(event)
                    return event
            if time.monotonic() >= deadline:
                raise BrowserFailure(f"no {method} within {ANSWER_WAIT_S} s")
            message = self._next_message(deadline)
            if message is not None:
                self._events.append(message)

    def forget_events(self, session):
        self._events = [event for event in self._events if event.get("sessionId") != session]

    def log(self):
        self._log.flush()
        with open(os.path.join(self.folder, "chromium.log"), errors="replace") as file:
            return file.read()

    def close(self):
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        os.close(self._commands)
        self._log.close()
        shutil.rmtree(self.folder, ignore_errors=True)


class Tab:
    """A page of the browser, as a user has it."""

    def __init__(self, browser):
        self.browser = browser
        target = browser.call("Target.createTarget", {"url": "about:blank"})["targetId"]
        self.session = browser.call("Target.attachToTarget",
                                    {"targetId": target, "flatten": True})["sessionId"]
        browser.call("Page.enable", session=self.session)

    def open(self, url):
        """As if typed into the address bar; returns once the page has loaded."""
        self.browser.forget_events(self.session)
        self.browser.call("Page.navigate", {"url": url}, self.session)
        self.browser.wait_for_event("Page.loadEventFired", self.session)

    def run(self, script):
        """The value of a script run in the page, awaited when it is a promise."""
        result = self.browser.call("Runtime.evaluate",
                                   {"expression": script, "awaitPromise": True,
                                    "returnByValue": True}, self.session)
        if "exceptionDetails" in result:
            raise BrowserFailure(f"the script failed: {result['exceptionDetails']}")
        return result["result"].get("value")

    def run_and_load(self, script):
        """Runs a script that makes the page go elsewhere; returns once that page has loaded."""
        self.browser.forget_events(self.session)
        self.run(script)
        self.browser.wait_for_event("Page.loadEventFired", self.session)
