"""The three browser engines from Debian's packages, headless, each given URLs to open as if typed
into its address bar, one tab or window each; pop-ups allowed, as a user who allows them has it.
Nothing more drives them: what happens next, the pages do themselves."""

import json
import os
import shutil
import signal
import subprocess
import tempfile

from headless_chromium import CHROMIUM, HeadlessChromium

FIREFOX = "/usr/bin/firefox-esr"
SYSTEM_PYTHON = "/usr/bin/python3"  # the one python3-gi is installed for
WEBKIT_WINDOW = os.path.join(os.path.dirname(os.path.abspath(__file__)), "webkit_window.py")
CLOSE_WAIT_S = 10

# Pop-ups allowed without a click and without a count; no update, report or start-up page
# reaching for the network.
FIREFOX_PREFERENCES = {
    "dom.disable_open_during_load": False,
    "dom.popup_maximum": -1,
    "browser.shell.checkDefaultBrowser": False,
    "browser.startup.homepage_override.mstone": "ignore",
    "datareporting.policy.dataSubmissionEnabled": False,
    "toolkit.telemetry.reportingpolicy.firstRun": False,
    "app.update.disabledForTesting": True,
    "network.captive-portal-service.enabled": False,
    "network.connectivity-service.enabled": False,
}


class Process:
    """A browser started in a process group of its own, so that ending it ends its helpers."""

    def __init__(self, command, folder, environment=(), **options):
        self.folder = folder
        self.log_path = os.path.join(folder, "browser.log")
        with open(self.log_path, "w") as log:
            self.process = subprocess.Popen(command, stdin=subprocess.DEVNULL, stdout=log,
                                            stderr=subprocess.STDOUT, start_new_session=True,
                                            env=dict(os.environ, HOME=folder, **dict(environment)),
                                            **options)

    def log(self):
        with open(self.log_path, errors="replace") as file:
            return file.read()

    def close(self):
        for sent in (signal.SIGTERM, signal.SIGKILL):
            try:
                os.killpg(self.process.pid, sent)
            except ProcessLookupError:
                break
            try:
                self.process.wait(timeout=CLOSE_WAIT_S)
                break
            except subprocess.TimeoutExpired:
                continue
        self.process.wait()


class Chromium:
    name = "Chromium"

    @staticmethod
    def installed():
        return os.access(CHROMIUM, os.X_OK)

    def __init__(self, urls, address_spaces=()):
        """address_spaces: (address:port, "public" or "private") that Chromium takes as said."""
        switches = ["--disable-popup-blocking"]
        if address_spaces:
            switches.append("--ip-address-space-overrides=" +
                            ",".join(f"{where}={space}" for where, space in address_spaces))
        self.browser = HeadlessChromium(switches)
        for url in urls:
            self.browser.call("Target.createTarget", {"url": url})

    def log(self):
        return self.browser.log()

    def close(self):
        self.browser.close()


class Firefox:
    name = "Firefox"

    @staticmethod
    def installed():
        return os.access(FIREFOX, os.X_OK)

    def __init__(self, urls, address_spaces=()):
        folder = tempfile.mkdtemp(prefix="twxpl-firefox-")
        profile = os.path.join(folder, "profile")
        os.mkdir(profile)
        with open(os.path.join(profile, "user.js"), "w") as file:
            for name, value in FIREFOX_PREFERENCES.items():
                file.write(f"user_pref({json.dumps(name)}, {json.dumps(value)});\n")
        self.process = Process([FIREFOX, "--headless", "--no-remote", "--profile", profile] +
                               list(urls), folder)

    def log(self):
        return self.process.log()

    def close(self):
        self.process.close()
        shutil.rmtree(self.process.folder, ignore_errors=True)


class WebKit:
    name = "WebKitGTK"

    @staticmethod
    def installed():
        return (shutil.which("xvfb-run") is not None and os.access(SYSTEM_PYTHON, os.X_OK) and
                subprocess.run([SYSTEM_PYTHON, "-c", "import gi; "
                                "gi.require_version('WebKit2', '4.1'); "
                                "from gi.repository import WebKit2"],
                               capture_output=True).returncode == 0)

    def __init__(self, urls, address_spaces=()):
        folder = tempfile.mkdtemp(prefix="twxpl-webkit-")
        # No accessibility bus to look for: there is no session bus.
        self.process = Process(["xvfb-run", "--auto-servernum", SYSTEM_PYTHON, WEBKIT_WINDOW] +
                               list(urls), folder, {"NO_AT_BRIDGE": "1"}, cwd=folder)

    def log(self):
        return self.process.log()

    def close(self):
        self.process.close()
        shutil.rmtree(self.process.folder, ignore_errors=True)


ENGINES = {"chromium": Chromium, "firefox": Firefox, "webkit": WebKit}
