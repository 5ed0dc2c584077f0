"""WebKitGTK as a browser with nothing but its engine: each URL of the command line opened as if
typed into a window of its own, and every window a page opens (window.open, a link to a new
window) made as a browser makes it. Runs until it is ended. Needs a display (xvfb-run) and the
system's Python with python3-gi and gir1.2-webkit2-4.1.

usage: /usr/bin/python3 webkit_window.py URL...
"""

import sys

import gi

gi.require_version("Gtk", "3.0")
gi.require_version("WebKit2", "4.1")
from gi.repository import Gtk, WebKit2  # noqa: E402


def window(related=None):
    view = WebKit2.WebView.new_with_related_view(related) if related else WebKit2.WebView()
    # As for a user who allows pop-ups: the test's pages open windows without a click.
    view.get_settings().set_javascript_can_open_windows_automatically(True)
    view.connect("create", lambda opener, action: window(opener))
    view.connect("ready-to-show", lambda shown: shown.get_toplevel().show_all())
    view.connect("close", lambda closed: closed.get_toplevel().destroy())
    # Into the browser's output, which the test shows when the pages do not report.
    view.connect("web-process-terminated",
                 lambda ended, reason: print(f"web process ended ({reason.value_nick}): "
                                             f"{ended.get_uri()}", file=sys.stderr, flush=True))
    frame = Gtk.Window()
    frame.add(view)
    return view


def main(urls):
    for url in urls:
        view = window()
        view.get_toplevel().show_all()
        view.load_uri(url)
    Gtk.main()


if __name__ == "__main__":
    main(sys.argv[1:])
