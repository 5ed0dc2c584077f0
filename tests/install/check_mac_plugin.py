#!/usr/bin/env python3
"""mac.xpl as the macOS loader and X-Plane see it, checked from its bytes (no Mac runs here):

- a universal file with exactly the x86_64 and arm64 slices, each a bundle (MH_BUNDLE), as
  X-Plane loads a plugin on either kind of Mac;
- each slice exports exactly the five entry points, and binds no weak symbol: the C++ runtime
  inside it stays its own, never merged with X-Plane's;
- it loads nothing but XPLM, under the install name the SDK's XPLM.framework has (where X-Plane
  provides it), and libSystem: CivetWeb and the C++ runtime are inside it;
- every symbol the loader binds in it comes from one of those two: every one from XPLM exported
  by the SDK's framework for that architecture, every one from libSystem by libSystem of the
  oldest macOS the slice names (Zig's stub of it);
- the static initializers it runs at load are functions in its code, and each is slid with the
  image; its thread-local variables' descriptors are bound to libSystem's _tlv_bootstrap and
  point into their template;
- the tables a C++ exception runs on are right (mac_unwind_check.py), also against the objects
  and libraries the build linked it from: every function with landing pads there has its LSDA;
- the arm64 slice carries a code signature whose every page hash matches the page (Apple silicon
  runs no unsigned code); a signed x86_64 slice is verified the same way.

What this cannot show: nothing here executes Mac code, so a fault of the code itself, or of what
macOS does with a file whose tables are right, shows only on a Mac.

Prints the oldest macOS each slice loads on.

usage: check_mac_plugin.py MAC_XPL SDK_DIR MACOS_BUILD_DIR
  MACOS_BUILD_DIR: the folder scripts/build-macos built the file in (its link commands name the
  objects, the libraries and the stubs each slice was linked from).
"""

import collections
import os
import shlex
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import landing_pads  # noqa: E402
import macho  # noqa: E402
import mac_unwind_check  # noqa: E402
import tbd  # noqa: E402

ARCHITECTURES = ("arm64", "x86_64")
ENTRY_POINTS = ["_XPluginDisable", "_XPluginEnable", "_XPluginReceiveMessage", "_XPluginStart",
                "_XPluginStop"]
LIBSYSTEM = "/usr/lib/libSystem.B.dylib"
MUST_BE_SIGNED = ("arm64",)
TLV_BOOTSTRAP = "__tlv_bootstrap"
S_MOD_INIT_FUNC_POINTERS = 0x9
S_MOD_TERM_FUNC_POINTERS = 0xA
S_THREAD_LOCAL_REGULAR = 0x11
S_THREAD_LOCAL_ZEROFILL = 0x12
S_THREAD_LOCAL_VARIABLES = 0x13
S_INIT_FUNC_OFFSETS = 0x16
TLV_DESCRIPTOR_SIZE = 24


class CheckFailed(Exception):
    pass


# What one slice was linked from: its object files and static libraries, and Zig's folder of
# macOS library stubs.
LinkInputs = collections.namedtuple("LinkInputs", "archives_and_objects stubs_folder")


def link_inputs(build, architecture):
    """The LinkInputs of a slice, from the link command CMake wrote for it."""
    folder = os.path.join(build, architecture)
    command = os.path.join(folder, "CMakeFiles", "twxpl_plugin.dir", "link.txt")
    try:
        with open(command) as file:
            arguments = shlex.split(file.read())
    except OSError as error:
        raise CheckFailed(f"{architecture}: no link command in {build}: {error}") from None
    inputs = [os.path.join(folder, a) for a in arguments if a.endswith((".o", ".a"))]
    stubs = [a for a in arguments if a.endswith(".tbd")]
    if not inputs or len(stubs) != 1:
        raise CheckFailed(f"{architecture}: {command} names no objects or not one library stub")
    return LinkInputs(inputs, os.path.dirname(stubs[0]))


def _sections_of_type(plugin, *types):
    return [section for section in plugin.sections if section.flags & macho.SECTION_TYPE in types]


def check_initializers(architecture, plugin):
    """What the loader calls when it loads and unloads the image: functions of its own code, at
    addresses that are slid with it."""
    text = plugin.find_section("__TEXT", "__text")
    starts = set(plugin.function_starts())
    rebased = plugin.rebases()
    targets = []
    for section in _sections_of_type(plugin, S_MOD_INIT_FUNC_POINTERS, S_MOD_TERM_FUNC_POINTERS):
        for slot in range(section.address, section.address + section.size, macho.POINTER_SIZE):
            if slot not in rebased:
                raise CheckFailed(f"{architecture}: the initializer slot at {slot:#x} in "
                                  f"{section.name} is not slid with the image")
            targets.append((section.name, plugin.read_pointer(slot)))
    for section in _sections_of_type(plugin, S_INIT_FUNC_OFFSETS):
        data = plugin.section_data(section)
        base = plugin.image_base()
        targets += [(section.name, base + int.from_bytes(data[at:at + 4], "little"))
                    for at in range(0, len(data), 4)]
    for section_name, target in targets:
        if not text.address <= target < text.address + text.size or target not in starts:
            raise CheckFailed(f"{architecture}: {section_name} names {target:#x}, which is not "
                              f"a function in __text")
    return len(targets)


def check_thread_locals(architecture, plugin, libsystem_ordinal):
    """Each thread-local variable's descriptor: its first word bound to libSystem's
    _tlv_bootstrap (which makes the variable on first use), its offset inside the template."""
    template = sum(section.size for section in
                   _sections_of_type(plugin, S_THREAD_LOCAL_REGULAR, S_THREAD_LOCAL_ZEROFILL))
    bound = {bind.address: bind for bind in plugin.binds()}
    count = 0
    for section in _sections_of_type(plugin, S_THREAD_LOCAL_VARIABLES):
        data = plugin.section_data(section)
        for at in range(0, section.size, TLV_DESCRIPTOR_SIZE):
            count += 1
            thunk = bound.get(section.address + at)
            if thunk is None or (thunk.symbol, thunk.ordinal) != (TLV_BOOTSTRAP, libsystem_ordinal):
                raise CheckFailed(f"{architecture}: the thread-local descriptor at "
                                  f"{section.address + at:#x} is bound to "
                                  f"{thunk.symbol if thunk else 'nothing'}, not libSystem's "
                                  f"{TLV_BOOTSTRAP}")
            offset = int.from_bytes(data[at + 16:at + 24], "little")
            if offset >= template:
                raise CheckFailed(f"{architecture}: the thread-local descriptor at "
                                  f"{section.address + at:#x} points {offset} bytes into a "
                                  f"template of {template}")
    return count


def check_slice(architecture, plugin, xplm, inputs):
    """Checks one slice against the SDK's XPLM of the same architecture and what it was linked
    from; returns its summary."""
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

    minimum = plugin.minimum_macos()
    if minimum is None:
        raise CheckFailed(f"{architecture}: names no minimum macOS version")
    stub = os.path.join(inputs.stubs_folder, f"libSystem.{minimum.split('.')[0]}.tbd")
    try:
        with open(stub) as file:
            libsystem_exports = tbd.exported_symbols(file.read(), f"{architecture}-macos")
    except OSError as error:
        raise CheckFailed(f"{architecture}: no libSystem of macOS {minimum} to check against: "
                          f"{error}") from None
    exporters = {xplm_name: (set(xplm.exports()), "whose {} framework in the SDK"),
                 LIBSYSTEM: (libsystem_exports, f"whose macOS {minimum} {{}} stub")}
    imported = {xplm_name: [], LIBSYSTEM: []}
    for name, ordinal in plugin.imports():
        if not 1 <= ordinal <= len(libraries):
            raise CheckFailed(f"{architecture}: {name} is looked up in no particular library "
                              f"(ordinal {ordinal:#x})")
        library = libraries[ordinal - 1]
        exported, whose = exporters[library]
        if name not in exported:
            raise CheckFailed(f"{architecture}: {name} is imported from "
                              f"{'XPLM' if library == xplm_name else 'libSystem'}, "
                              f"{whose.format(architecture)} does not export it")
        imported[library].append(name)
    if not imported[xplm_name]:
        raise CheckFailed(f"{architecture}: nothing is imported from XPLM")

    initializers = check_initializers(architecture, plugin)
    thread_locals = check_thread_locals(architecture, plugin, libraries.index(LIBSYSTEM) + 1)
    try:
        unwind = mac_unwind_check.check_unwind_tables(
            architecture, plugin,
            landing_pads.functions_with_landing_pads(inputs.archives_and_objects, architecture))
    except (mac_unwind_check.UnwindCheckFailed, macho.MachOError) as error:
        raise CheckFailed(str(error)) from None

    if plugin.code_signature() is not None:
        try:
            signature = macho.verify_code_signature(plugin)
        except macho.MachOError as error:
            raise CheckFailed(f"{architecture}: code signature: {error}") from None
    elif architecture in MUST_BE_SIGNED:
        raise CheckFailed(f"{architecture}: not signed; Apple silicon loads no unsigned code")
    else:
        signature = "not signed"

    return (f"{architecture}: minimum macOS {minimum}; {len(imported[xplm_name])} XPLM and "
            f"{len(imported[LIBSYSTEM])} libSystem symbols; {initializers} initializers, "
            f"{thread_locals} thread-local variables; {unwind}; signature: {signature}")


def check(plugin_path, sdk_path, build_path):
    framework = os.path.join(sdk_path, "Libraries", "Mac", "XPLM.framework", "XPLM")
    with open(plugin_path, "rb") as plugin_file, open(framework, "rb") as framework_file:
        plugin_slices = macho.slices(plugin_file.read())
        xplm_slices = macho.slices(framework_file.read())
    if sorted(plugin_slices) != sorted(ARCHITECTURES):
        raise CheckFailed(f"architectures {sorted(plugin_slices)}, not {list(ARCHITECTURES)}")
    return [check_slice(architecture, macho.Slice(plugin_slices[architecture]),
                        macho.Slice(xplm_slices[architecture]),
                        link_inputs(build_path, architecture))
            for architecture in ARCHITECTURES]


def main():
    if len(sys.argv) != 4:
        print(__doc__[__doc__.index("usage:"):].strip(), file=sys.stderr)
        return 2
    try:
        summaries = check(*sys.argv[1:])
    except (CheckFailed, macho.MachOError, OSError) as error:
        print(f"FAIL: {sys.argv[1]}: {error}", file=sys.stderr)
        return 1
    for summary in summaries:
        print(summary)
    print(f"PASS: {sys.argv[1]} is a universal bundle for x86_64 and arm64 that exports the five "
          f"entry points, imports only from XPLM and libSystem, and whose load-time and "
          f"exception tables point where they must")
    return 0


if __name__ == "__main__":
    sys.exit(main())
