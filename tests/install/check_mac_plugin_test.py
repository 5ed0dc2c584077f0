#!/usr/bin/env python3
"""The mac.xpl check against faults made in a copy of a real mac.xpl: each copy differs from the
built file in one way that would keep the plugin from loading in X-Plane, or make it unsafe there,
and the check must refuse it, naming the fault. The file as built must pass.

usage: check_mac_plugin_test.py MAC_XPL SDK_DIR [unittest options]
"""

import os
import struct
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_mac_plugin  # noqa: E402
import macho  # noqa: E402

PLUGIN = SDK = None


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


def keep_only_first_slice(data):
    struct.pack_into(">I", data, 4, 1)


FILE_TYPE, FLAGS = 12, 24

# (what is wrong, how the copy is made, what the check's message says)
FAULTS = [
    ("a flipped byte in the arm64 code", flip_in_section("arm64", "__TEXT", "__text"),
     "arm64: code signature: page"),
    ("a flipped byte in the arm64 constant texts", flip_in_section("arm64", "__TEXT", "__cstring"),
     "does not match its hash"),
    ("a flipped byte just before the arm64 signature", flip_last_signed_byte,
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
]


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
            return check_mac_plugin.check(path, SDK)

    def test_the_built_file_passes(self):
        summaries = self.check_copy(self.built)
        self.assertEqual(len(summaries), 2)
        self.assertIn("arm64: minimum macOS 11.0", summaries[0])
        self.assertIn("ad-hoc", summaries[0])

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
    if len(sys.argv) < 3:
        print(__doc__.strip().splitlines()[-1], file=sys.stderr)
        sys.exit(2)
    PLUGIN, SDK = sys.argv[1], sys.argv[2]
    unittest.main(argv=[sys.argv[0]] + sys.argv[3:])
