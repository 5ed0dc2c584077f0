#!/usr/bin/env python3
"""The mac.xpl check against faults made in a copy of a real mac.xpl: each copy differs from the
built file in one way that would keep the plugin from loading in X-Plane, or make it unsafe there,
and the check must refuse it, naming the fault. The file as built must pass; the same objects
linked by ld64.lld 14, whose unwind tables point nowhere, must not.

usage: check_mac_plugin_test.py MAC_XPL SDK_DIR MACOS_BUILD_DIR [unittest options]
"""

import os
import shlex
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_mac_plugin  # noqa: E402
import eh_frame  # noqa: E402
import macho  # noqa: E402
import unwind_info  # noqa: E402

PLUGIN = SDK = BUILD = None


def _slice(data, architecture):
    """(offset of the slice in the file, the slice read)"""
    offset, size = macho.slice_ranges(data)[architecture]
    return offset, macho.Slice(bytes(data[offset:offset + size]))


def flip_byte(data, offset):
    data[offset] ^= 0x01


def flip_in_section(architecture, segment, section):
    def mutate(data):
        base, image = _slice(data, architecture)
        start, size = image.section(segment, section)
        flip_byte(data, base + start + size // 2)
    return mutate


def flip_last_signed_byte(data):
    base, image = _slice(data, "arm64")
    flip_byte(data, base + image.code_signature()[1] - 1)


def flip_in_page_hash(data):
    base, image = _slice(data, "arm64")
    blobs, signature_offset = image.code_signature()
    directory = blobs[macho.CSSLOT_CODEDIRECTORY]
    (hash_offset,) = struct.unpack_from(">I", directory, 16)
    directory_at = bytes(data).index(directory, base + signature_offset)
    flip_byte(data, directory_at + hash_offset + 3)


def replace_once(architecture, old, new):
    """Replaces the first occurrence of OLD by NEW (of the same length) in one slice."""
    def mutate(data):
        base, image = _slice(data, architecture)
        at = image.data.index(old)
        data[base + at:base + at + len(new)] = new
    return mutate


def replace_in_export_trie(architecture, old, new):
    def mutate(data):
        base, image = _slice(data, architecture)
        command = image.command_offset(macho.LC_DYLD_INFO_ONLY)
        export_offset, export_size = struct.unpack_from("<II", image.data, command + 40)
        at = image.data.index(old, export_offset, export_offset + export_size)
        data[base + at:base + at + len(new)] = new
    return mutate


def set_header_field(architecture, field_offset, change):
    def mutate(data):
        base, _image = _slice(data, architecture)
        (value,) = struct.unpack_from("<I", data, base + field_offset)
        struct.pack_into("<I", data, base + field_offset, change(value))
    return mutate


def retype_load_command(architecture, kind):
    """Turns the load command of that kind into one the loader does not know."""
    def mutate(data):
        base, image = _slice(data, architecture)
        struct.pack_into("<I", data, base + image.command_offset(kind), 0x7FFF)
    return mutate


def replace_in_bindings(architecture, old, new):
    """Replaces a symbol's name where the loader reads it: in the binding opcodes."""
    def mutate(data):
        base, image = _slice(data, architecture)
        command = image.command_offset(macho.LC_DYLD_INFO_ONLY)
        bind_offset, _size, _weak, _weak_size, lazy_offset, lazy_size = struct.unpack_from(
            "<6I", image.data, command + 16)
        at = image.data.index(old, bind_offset, lazy_offset + lazy_size)
        data[base + at:base + at + len(new)] = new
    return mutate


def make_lookup_flat(architecture, symbol):
    """Makes the loader look the symbol up in whatever image has it: the binding opcode right
    before the one that names the symbol, which names its library, names none instead."""
    def mutate(data):
        base, image = _slice(data, architecture)
        name_opcode = image.data.index(b"\x40" + symbol + b"\x00")  # symbol, flags 0
        ordinal_opcode = name_opcode - 1
        assert image.data[ordinal_opcode] & 0xF0 == 0x10, "no library ordinal before the symbol"
        data[base + ordinal_opcode] = 0x3E  # special ordinal -2: any image
    return mutate


def _frames(image):
    section = image.find_section("__TEXT", "__eh_frame")
    _cies, fdes = eh_frame.read_eh_frame(image.section_data(section), section.address)
    return section, fdes


def add_to_fde_field(architecture, field, amount):
    """Adds to a pointer of the first FDE that has an LSDA (x86_64: of the first FDE), its code's
    start or its LSDA; or, with no amount, sets it to 0 ("none")."""
    def mutate(data):
        base, image = _slice(data, architecture)
        section, fdes = _frames(image)
        fde = min(fdes.values(), key=lambda fde: (fde.lsda is None, fde.offset))
        at = base + section.file_offset + getattr(fde, field)
        (value,) = struct.unpack_from("<q", data, at)
        struct.pack_into("<q", data, at, 0 if amount is None else value + amount)
    return mutate


def rewrite_compact_encoding(architecture, chosen, rewritten):
    """Rewrites the encoding of the first compact unwind entry CHOSEN(encoding) picks."""
    def mutate(data):
        base, image = _slice(data, architecture)
        section = image.find_section("__TEXT", "__unwind_info")
        info = unwind_info.read_unwind_info(image.section_data(section), image.image_base())
        entry = next(entry for entry in info.entries if chosen(entry.encoding))
        struct.pack_into("<I", data, base + section.file_offset + entry.encoding_at,
                         rewritten(entry.encoding))
    return mutate


def point_dwarf_entry_at_start_of_eh_frame(architecture):
    """Makes the encoding of a function unwound through its FDE point at offset 0."""
    return rewrite_compact_encoding(
        architecture,
        lambda encoding: (unwind_info.is_dwarf_mode(encoding, architecture) and
                          encoding & unwind_info.UNWIND_DWARF_OFFSET_MASK),
        lambda encoding: encoding & ~unwind_info.UNWIND_DWARF_OFFSET_MASK)


def drop_lsda_flag(architecture):
    """Clears "has an LSDA" in the encoding of a function unwound by its compact encoding."""
    return rewrite_compact_encoding(
        architecture, lambda encoding: encoding & unwind_info.UNWIND_HAS_LSDA,
        lambda encoding: encoding & ~unwind_info.UNWIND_HAS_LSDA)


def _pointer_at(image, address):
    section = image.section_at(address)
    return section.file_offset + address - section.address


def point_personality_at(architecture, symbol):
    """Makes the slot the compact unwind table names as the personality hold another function."""
    def mutate(data):
        base, image = _slice(data, architecture)
        section = image.find_section("__TEXT", "__unwind_info")
        info = unwind_info.read_unwind_info(image.section_data(section), image.image_base())
        address = next(address for address, names in image.defined_symbols().items()
                       if symbol in names)
        struct.pack_into("<Q", data, base + _pointer_at(image, info.personalities[0]), address)
    return mutate


def move_first_initializer(architecture, amount):
    def mutate(data):
        base, image = _slice(data, architecture)
        section = next(section for section in image.sections if section.name == "__mod_init_func")
        at = base + section.file_offset
        (value,) = struct.unpack_from("<Q", data, at)
        struct.pack_into("<Q", data, at, value + amount)
    return mutate


def move_thread_local_offset(architecture, offset):
    def mutate(data):
        base, image = _slice(data, architecture)
        section = image.find_section("__DATA", "__thread_vars")
        struct.pack_into("<Q", data, base + section.file_offset + 16, offset)
    return mutate


def keep_only_first_slice(data):
    struct.pack_into(">I", data, 4, 1)


FILE_TYPE, FLAGS = 12, 24

# (what is wrong, how the copy is made, what the check's message says)
FAULTS = [
    ("a flipped byte in the arm64 code", flip_in_section("arm64", "__TEXT", "__text"),
     "arm64: code signature: page"),
    ("a flipped byte in the arm64 constant texts", flip_in_section("arm64", "__TEXT", "__cstring"),
     "does not match its hash"),
    ("a flipped byte in a recorded page hash", flip_in_page_hash, "page 0 "),
    ("no arm64 signature", retype_load_command("arm64", macho.LC_CODE_SIGNATURE),
     "arm64: not signed"),
    ("one architecture only", keep_only_first_slice, "architectures ['x86_64']"),
    ("a library rather than a bundle",
     set_header_field("x86_64", FILE_TYPE, lambda _value: 6), "not a bundle"),
    ("weak symbols merged with X-Plane's",
     set_header_field("x86_64", FLAGS, lambda value: value | macho.MH_BINDS_TO_WEAK),
     "binds weak symbols"),
    ("symbols in a flat namespace",
     set_header_field("arm64", FLAGS, lambda value: value & ~macho.MH_TWOLEVEL),
     "flat namespace"),
    ("another entry point exported",
     replace_in_export_trie("x86_64", b"ReceiveMessage\0", b"ReceiveMessagf\0"), "exports 5 symbols"),
    ("XPLM under another install name",
     replace_once("arm64", b"@executable_path/../../../Resources/plugins/",
                  b"@executable_path/../../../Resources/plugin2/"), "only @executable_path"),
    ("a function XPLM does not export",
     replace_in_bindings("x86_64", b"_XPLMSpeakString\0", b"_XPLMSpeakStrinx\0"),
     "_XPLMSpeakStrinx is imported from XPLM"),
    ("a symbol looked up in any library", make_lookup_flat("arm64", b"_malloc"),
     "_malloc is looked up in no particular library"),
    ("no minimum macOS version", retype_load_command("x86_64", macho.LC_BUILD_VERSION),
     "names no minimum macOS version"),
    ("a function macOS 11's libSystem lacks",
     replace_in_bindings("arm64", b"_pthread_cond_wait\0", b"_pthread_cond_waiz\0"),
     "_pthread_cond_waiz is imported from libSystem, whose macOS 11.0 arm64 stub"),
    ("an FDE moved off its function", add_to_fde_field("arm64", "start_field", 4),
     "where no function starts"),
    ("an FDE moved out of the code", add_to_fde_field("x86_64", "start_field", 0x1000000),
     "outside __text"),
    ("an LSDA pointer moved out of its table", add_to_fde_field("arm64", "lsda_field", 0x100000),
     "outside __gcc_except_tab"),
    ("an FDE without its LSDA", add_to_fde_field("arm64", "lsda_field", None),
     "has landing pads where it was compiled, and no LSDA in the linked file"),
    ("a compact encoding without its LSDA", drop_lsda_flag("x86_64"),
     "has landing pads where it was compiled, and no LSDA in the linked file"),
    ("a compact unwind entry pointed at offset 0 of __eh_frame",
     point_dwarf_entry_at_start_of_eh_frame("arm64"),
     "points at offset 0x0 of __eh_frame, where no FDE starts"),
    ("another personality routine", point_personality_at("arm64", "___cxa_throw"),
     "the personality is ___cxa_throw"),
    ("an initializer pointed inside a function", move_first_initializer("arm64", 4),
     "which is not a function in __text"),
    ("a thread-local variable outside its template", move_thread_local_offset("x86_64", 4096),
     "points 4096 bytes into a template of"),
]


def _ld64_lld_14():
    for candidate in ("ld64.lld-14", "/usr/lib/llvm-14/bin/ld64.lld"):
        found = shutil.which(candidate)
        if found:
            return found
    raise AssertionError("no ld64.lld 14: scripts/install-deps --macos installs Debian's lld")


def relink_with(linker, folder):
    """The universal file the build's link commands make with another linker, in FOLDER."""
    lipo = shutil.which("llvm-lipo") or "/usr/lib/llvm-14/bin/llvm-lipo"
    slices = []
    for architecture in check_mac_plugin.ARCHITECTURES:
        build = os.path.join(BUILD, architecture)
        with open(os.path.join(build, "CMakeFiles", "twxpl_plugin.dir", "link.txt")) as command:
            arguments = shlex.split(command.read())
        output = os.path.join(folder, f"{architecture}.xpl")
        arguments[0] = linker
        arguments[arguments.index("-o") + 1] = output
        subprocess.run(arguments, cwd=build, check=True)
        slices.append(output)
    universal = os.path.join(folder, "mac.xpl")
    subprocess.run([lipo, "-create", *slices, "-output", universal], check=True)
    return universal


class CheckMacPlugin(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        with open(PLUGIN, "rb") as plugin:
            cls.built = plugin.read()

    def check_copy(self, data):
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "mac.xpl")
            with open(path, "wb") as copy:
                copy.write(data)
            return check_mac_plugin.check(path, SDK, BUILD)

    def test_the_built_file_passes(self):
        summaries = self.check_copy(self.built)
        self.assertEqual(len(summaries), 2)
        self.assertIn("arm64: minimum macOS 11.0", summaries[0])
        self.assertIn("ad-hoc", summaries[0])
        for summary in summaries:
            self.assertIn("functions with landing pads, each with its LSDA", summary)

    def test_the_file_ld64_lld_14_links_is_refused(self):
        linker = _ld64_lld_14()
        with tempfile.TemporaryDirectory() as folder:
            with self.assertRaises(check_mac_plugin.CheckFailed) as caught:
                check_mac_plugin.check(relink_with(linker, folder), SDK, BUILD)
        self.assertRegex(str(caught.exception), r"^arm64: the FDE at 0x[0-9a-f]+ of __eh_frame "
                         r"covers .*, outside __text")

    def test_the_last_partial_page_is_hashed_to_its_last_byte(self):
        # The byte before the signature ends the string table: damaged, the whole check stops at
        # the names before it reaches the signature, so the signature is verified on its own here.
        data = bytearray(self.built)
        flip_last_signed_byte(data)
        _, image = _slice(data, "arm64")
        with self.assertRaises(macho.MachOError) as caught:
            macho.verify_code_signature(image)
        self.assertIn("does not match its hash", str(caught.exception))

    def test_each_fault_is_refused_by_name(self):
        for fault, mutate, message in FAULTS:
            with self.subTest(fault):
                data = bytearray(self.built)
                mutate(data)
                self.assertNotEqual(bytes(data), self.built)
                with self.assertRaises((check_mac_plugin.CheckFailed, macho.MachOError)) as caught:
                    self.check_copy(bytes(data))
                self.assertIn(message, str(caught.exception))


if __name__ == "__main__":
    if len(sys.argv) < 4:
        print(__doc__.strip().splitlines()[-1], file=sys.stderr)
        sys.exit(2)
    PLUGIN, SDK, BUILD = sys.argv[1:4]
    unittest.main(argv=[sys.argv[0]] + sys.argv[4:])
