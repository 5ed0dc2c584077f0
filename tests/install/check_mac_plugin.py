#!/usr/bin/env python3
"""mac.xpl as the macOS loader and X-Plane see it, checked from its bytes (no Mac runs here):

- a universal file with exactly the x86_64 and arm64 slices, each a bundle (MH_BUNDLE), as
  X-Plane loads a plugin on either kind of Mac;
- each slice exports exactly the five entry points, and binds no weak symbol: the C++ runtime
  inside it stays its own, never merged with X-Plane's;
- it loads nothing but XPLM, under the install name the SDK's XPLM.framework has (where X-Plane
  provides it), and libSystem: CivetWeb and the C++ runtime are inside it;
- every symbol the loader binds in it comes from one of those two, and every one from XPLM is
  exported by the SDK's framework for that architecture;
- the arm64 slice carries a code signature whose every page hash matches the page (Apple silicon
  runs no unsigned code); a signed x86_64 slice is verified the same way.

Prints the oldest macOS each slice loads on.

usage: check_mac_plugin.py MAC_XPL SDK_DIR
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import macho  # noqa: E402

ARCHITECTURES = ("arm64", "x86_64")
ENTRY_POINTS = ["_XPluginDisable", "_XPluginEnable", "_XPluginReceiveMessage", "_XPluginStart",
                "_XPluginStop"]
LIBSYSTEM = "/usr/lib/libSystem.B.dylib"
MUST_BE_SIGNED = ("arm64",)


class CheckFailed(Exception):
    pass


def check_slice(architecture, plugin, xplm):
    """Checks one slice against the SDK's XPLM of the same architecture; returns its summary."""
    if plugin.file_type != macho.MH_BUNDLE:
        raise CheckFailed(f"{architecture}: file type {plugin.file_type}, not a bundle "
                          f"({macho.MH_BUNDLE})")
    if not plugin.flags & macho.MH_TWOLEVEL:
        raise CheckFailed(f"{architecture}: symbols are not bound to their library (flat "
                          f"namespace)")
    weak = plugin.weak_binds()
    if plugin.flags & (macho.MH_WEAK_DEFINES | macho.MH_BINDS_TO_WEAK) or weak:
        raise CheckFailed(f"{architecture}: exports or binds weak symbols (flags "
                          f"{plugin.flags:#x}; {' '.join(weak[:10])}): the loader would merge "
                          f"them with X-Plane's")

    exports = plugin.exports()
    if exports != ENTRY_POINTS:
        raise CheckFailed(f"{architecture}: exports {len(exports)} symbols: "
                          f"{' '.join(exports[:20])}")
    external = sorted(name for name, kind in plugin.symbols() if kind == "external")
    if external != ENTRY_POINTS:
        raise CheckFailed(f"{architecture}: the symbol table makes {len(external)} symbols "
                          f"external: {' '.join(external[:20])}")

    xplm_name = xplm.install_name()
    libraries = plugin.linked_libraries()
    if sorted(libraries) != sorted([xplm_name, LIBSYSTEM]):
        raise CheckFailed(f"{architecture}: loads {libraries}; only {xplm_name} and "
                          f"{LIBSYSTEM} are allowed")

    xplm_exports = set(xplm.exports())
    from_xplm = []
    for name, ordinal in plugin.imports():
        if not 1 <= ordinal <= len(libraries):
            raise CheckFailed(f"{architecture}: {name} is looked up in no particular library "
                              f"(ordinal {ordinal:#x})")
        if libraries[ordinal - 1] == xplm_name:
            if name not in xplm_exports:
                raise CheckFailed(f"{architecture}: {name} is imported from XPLM, whose "
                                  f"{architecture} framework in the SDK does not export it")
            from_xplm.append(name)
    if not from_xplm:
        raise CheckFailed(f"{architecture}: nothing is imported from XPLM")

    if plugin.code_signature() is not None:
        try:
            signature = macho.verify_code_signature(plugin)
        except macho.MachOError as error:
            raise CheckFailed(f"{architecture}: code signature: {error}") from None
    elif architecture in MUST_BE_SIGNED:
        raise CheckFailed(f"{architecture}: not signed; Apple silicon loads no unsigned code")
    else:
        signature = "not signed"

    minimum = plugin.minimum_macos()
    if minimum is None:
        raise CheckFailed(f"{architecture}: names no minimum macOS version")
    return (f"{architecture}: minimum macOS {minimum}; {len(from_xplm)} XPLM symbols; "
            f"signature: {signature}")


def check(plugin_path, sdk_path):
    framework = os.path.join(sdk_path, "Libraries", "Mac", "XPLM.framework", "XPLM")
    with open(plugin_path, "rb") as plugin_file, open(framework, "rb") as framework_file:
        plugin_slices = macho.slices(plugin_file.read())
        xplm_slices = macho.slices(framework_file.read())
    if sorted(plugin_slices) != sorted(ARCHITECTURES):
        raise CheckFailed(f"architectures {sorted(plugin_slices)}, not {list(ARCHITECTURES)}")
    return [check_slice(architecture, macho.Slice(plugin_slices[architecture]),
                        macho.Slice(xplm_slices[architecture]))
            for architecture in ARCHITECTURES]


def main():
    if len(sys.argv) != 3:
        print(__doc__.strip().splitlines()[-1], file=sys.stderr)
        return 2
    try:
        summaries = check(sys.argv[1], sys.argv[2])
    except (CheckFailed, macho.MachOError, OSError) as error:
        print(f"FAIL: {sys.argv[1]}: {error}", file=sys.stderr)
        return 1
    for summary in summaries:
        print(summary)
    print(f"PASS: {sys.argv[1]} is a universal bundle for x86_64 and arm64 that exports the five "
          f"entry points and imports only from XPLM and libSystem")
    return 0


if __name__ == "__main__":
    sys.exit(main())
