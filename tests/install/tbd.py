"""Reads the symbols a macOS library exports from its text stub (.tbd, version 4): Apple's
description of a library for linking, which lists per target what each library exports. Zig ships
the one of macOS 11's libSystem, with the libraries it re-exports as further documents."""

import re

_TOP_LEVEL_KEY = re.compile(r"^([A-Za-z-]+):", re.MULTILINE)
_LIST = re.compile(r"([A-Za-z-]+):\s*\[([^\]]*)\]", re.DOTALL)
SYMBOL_KEYS = ("symbols", "weak-symbols", "thread-local-symbols")
EXPORTING_SECTIONS = ("exports", "reexports")


def _names(text):
    return [name.strip().strip("'\"") for name in text.split(",") if name.strip()]


def exported_symbols(text, target):
    """The symbols every document of the stub exports (or re-exports) for the target, such as
    "arm64-macos"."""
    found = set()
    for document in text.split("--- !tapi-tbd")[1:]:
        keys = list(_TOP_LEVEL_KEY.finditer(document))
        for key, following in zip(keys, keys[1:] + [None]):
            if key.group(1) not in EXPORTING_SECTIONS:
                continue
            section = document[key.end():following.start() if following else len(document)]
            for item in re.split(r"^\s*- ", section, flags=re.MULTILINE)[1:]:
                lists = {name: _names(values) for name, values in _LIST.findall(item)}
                if target in lists.get("targets", []):
                    for symbol_key in SYMBOL_KEYS:
                        found.update(lists.get(symbol_key, []))
    return found
