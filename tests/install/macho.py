"""Reads what a Mach-O file tells the macOS loader, from its bytes alone (nothing here runs a Mac
tool): the slices of a universal file, and of each slice its type, flags, load commands, segments
and sections, linked libraries, symbols, the pointers the loader binds and slides, the function
starts, exports and code signature; of an object file its relocations."""

import collections
import hashlib
import struct

FAT_MAGIC = 0xCAFEBABE
MH_MAGIC_64 = 0xFEEDFACF
CPU_TYPES = {0x01000007: "x86_64", 0x0100000C: "arm64"}

MH_OBJECT = 1
MH_BUNDLE = 8
MH_TWOLEVEL = 0x80
MH_WEAK_DEFINES = 0x8000
MH_BINDS_TO_WEAK = 0x10000

LC_REQ_DYLD = 0x80000000
LC_SYMTAB = 0x2
LC_LOAD_DYLIB = 0xC
LC_ID_DYLIB = 0xD
LC_LOAD_WEAK_DYLIB = 0x18 | LC_REQ_DYLD
LC_SEGMENT_64 = 0x19
LC_REEXPORT_DYLIB = 0x1F | LC_REQ_DYLD
LC_CODE_SIGNATURE = 0x1D
LC_DYLD_INFO = 0x22
LC_DYLD_INFO_ONLY = 0x22 | LC_REQ_DYLD
LC_LAZY_LOAD_DYLIB = 0x20
LC_LOAD_UPWARD_DYLIB = 0x23 | LC_REQ_DYLD
LC_VERSION_MIN_MACOSX = 0x24
LC_BUILD_VERSION = 0x32
LC_FUNCTION_STARTS = 0x26
LC_DYLD_EXPORTS_TRIE = 0x33 | LC_REQ_DYLD
DYLIB_COMMANDS = (LC_LOAD_DYLIB, LC_LOAD_WEAK_DYLIB, LC_REEXPORT_DYLIB, LC_LAZY_LOAD_DYLIB,
                  LC_LOAD_UPWARD_DYLIB)
PLATFORM_MACOS = 1

N_STAB = 0xE0
N_TYPE = 0x0E
N_EXT = 0x01
N_UNDF = 0x0
N_SECT = 0xE

CSMAGIC_EMBEDDED_SIGNATURE = 0xFADE0CC0
CSMAGIC_CODEDIRECTORY = 0xFADE0C02
CSSLOT_CODEDIRECTORY = 0
CS_HASHES = {1: ("sha1", 20), 2: ("sha256", 32), 3: ("sha256", 20), 4: ("sha384", 48)}


class MachOError(Exception):
    """The bytes are not what a Mach-O file of this kind must hold."""


def _unpack(fmt, data, offset):
    try:
        return struct.unpack_from(fmt, data, offset)
    except struct.error:
        raise MachOError(f"the file ends inside a structure at offset {offset}") from None


def _leb128(data, offset, signed):
    value = shift = 0
    while True:
        if offset >= len(data):
            raise MachOError(f"a{' S' if signed else ' U'}LEB128 number runs past its table")
        byte = data[offset]
        offset += 1
        value |= (byte & 0x7F) << shift
        shift += 7
        if byte < 0x80:
            if signed and byte & 0x40:
                value -= 1 << shift
            return value, offset


def _uleb128(data, offset):
    return _leb128(data, offset, signed=False)


def _sleb128(data, offset):
    return _leb128(data, offset, signed=True)


def _c_string(data, offset):
    end = data.find(b"\0", offset)
    if end < 0:
        raise MachOError(f"a name at offset {offset} has no terminating NUL")
    return data[offset:end].decode("utf-8", "replace"), end + 1


def slice_ranges(data):
    """{architecture name: (offset, size)} of the slices of a universal file (or of a thin one)."""
    (magic,) = _unpack(">I", data, 0)
    if magic != FAT_MAGIC:
        (thin_magic, cpu_type) = _unpack("<Ii", data, 0)
        if thin_magic != MH_MAGIC_64:
            raise MachOError(f"not a Mach-O file (magic {magic:#010x})")
        return {CPU_TYPES.get(cpu_type, hex(cpu_type)): (0, len(data))}
    (count,) = _unpack(">I", data, 4)
    result = {}
    for index in range(count):
        cpu_type, _subtype, offset, size, _align = _unpack(">IiIII", data, 8 + 20 * index)
        if offset + size > len(data):
            raise MachOError(f"slice {index} runs past the end of the file")
        name = CPU_TYPES.get(cpu_type, hex(cpu_type))
        if name in result:
            raise MachOError(f"two slices for {name}")
        result[name] = (offset, size)
    return result


def slices(data):
    """{architecture name: the bytes of that slice} of a universal file (or of a thin one)."""
    return {name: data[offset:offset + size]
            for name, (offset, size) in slice_ranges(data).items()}


Segment = collections.namedtuple("Segment", "name address size file_offset file_size")
# number: the section's 1-based ordinal, as symbols and relocations name it.
Section = collections.namedtuple(
    "Section", "segment name address size file_offset relocation_offset relocation_count flags "
    "number")
# A pointer the loader sets to a symbol of another image (or, lazily, at its first call).
Bind = collections.namedtuple("Bind", "symbol ordinal address")
# An entry of an object file's relocation table.
Relocation = collections.namedtuple("Relocation", "address symbol_number pcrel length extern type")

S_ZEROFILL_TYPES = (0x1, 0xC, 0x12)  # zerofill, GB zerofill, thread-local zerofill
SECTION_TYPE = 0xFF
POINTER_SIZE = 8


class Slice:
    """One architecture's Mach-O image, or an object file."""

    def __init__(self, data):
        self.data = data
        magic, self.cpu_type, _sub, self.file_type, count, size, self.flags, _reserved = \
            _unpack("<IiiIIIII", data, 0)
        if magic != MH_MAGIC_64:
            raise MachOError(f"not a 64-bit Mach-O image (magic {magic:#010x})")
        self.architecture = CPU_TYPES.get(self.cpu_type, hex(self.cpu_type))
        self.commands = []  # (command, offset of the command in the image, its size)
        self.segments = []
        self.sections = []
        offset = 32
        for _ in range(count):
            command, command_size = _unpack("<II", data, offset)
            if command_size < 8 or offset + command_size > 32 + size:
                raise MachOError(f"load command {command:#x} at {offset} has a bad size")
            self.commands.append((command, offset, command_size))
            if command == LC_SEGMENT_64:
                self._read_segment(offset)
            offset += command_size

    def _read_segment(self, offset):
        name, address, size, file_offset, file_size, _max, _init, section_count, _flags = \
            _unpack("<16sQQQQiiII", self.data, offset + 8)
        self.segments.append(Segment(name.rstrip(b"\0").decode(), address, size, file_offset,
                                     file_size))
        for index in range(section_count):
            at = offset + 72 + 80 * index
            (section_name, segment_name, address, size, file_offset, _align, relocation_offset,
             relocation_count, flags) = _unpack("<16s16sQQIIIII", self.data, at)
            self.sections.append(Section(segment_name.rstrip(b"\0").decode(),
                                         section_name.rstrip(b"\0").decode(), address, size,
                                         file_offset, relocation_offset, relocation_count, flags,
                                         len(self.sections) + 1))

    def command_offset(self, kind):
        """Where in the image the load command of that kind starts, or None."""
        found = self._command(kind)
        return found[1] if found else None

    def section(self, segment_name, section_name):
        """(offset in the image, size) of a section, or None."""
        found = self.find_section(segment_name, section_name)
        return (found.file_offset, found.size) if found else None

    def find_section(self, segment_name, section_name):
        """The Section of that name, or None."""
        for section in self.sections:
            if (section.segment, section.name) == (segment_name, section_name):
                return section
        return None

    def section_data(self, section):
        """The bytes of a section as the loader maps them (zeros for a zerofill section)."""
        if section.flags & SECTION_TYPE in S_ZEROFILL_TYPES:
            return bytes(section.size)
        data = self.data[section.file_offset:section.file_offset + section.size]
        if len(data) != section.size:
            raise MachOError(f"section {section.name} runs past the end of the file")
        return data

    def section_at(self, address):
        """The Section that holds the address, or None."""
        for section in self.sections:
            if section.address <= address < section.address + section.size:
                return section
        return None

    def image_base(self):
        """The address the image's header is loaded at before sliding: its __TEXT segment's."""
        for segment in self.segments:
            if segment.name == "__TEXT":
                return segment.address
        raise MachOError("no __TEXT segment")

    def read_pointer(self, address):
        """The 64-bit value stored at an address of the image, as the file holds it."""
        section = self.section_at(address)
        if section is None or address + POINTER_SIZE > section.address + section.size:
            raise MachOError(f"no section holds a pointer at {address:#x}")
        (value,) = _unpack("<Q", self.section_data(section), address - section.address)
        return value

    def _command(self, *kinds):
        found = [(c, o, s) for c, o, s in self.commands if c in kinds]
        if len(found) > 1:
            raise MachOError(f"more than one load command {kinds[0]:#x}")
        return found[0] if found else None

    def _dylib_name(self, offset):
        (name_offset,) = _unpack("<I", self.data, offset + 8)
        return _c_string(self.data, offset + name_offset)[0]

    def linked_libraries(self):
        """The install names of the libraries the image loads, in ordinal order (ordinal 1 first)."""
        return [self._dylib_name(o) for c, o, _s in self.commands if c in DYLIB_COMMANDS]

    def install_name(self):
        """The image's own install name (a library's LC_ID_DYLIB), or None."""
        found = self._command(LC_ID_DYLIB)
        return self._dylib_name(found[1]) if found else None

    def minimum_macos(self):
        """The oldest macOS the image says it loads on, as "11.0"; None when it does not say."""
        for command, offset, _size in self.commands:
            if command == LC_BUILD_VERSION:
                platform, minos = _unpack("<II", self.data, offset + 8)
            elif command == LC_VERSION_MIN_MACOSX:
                platform, (minos,) = PLATFORM_MACOS, _unpack("<I", self.data, offset + 8)
            else:
                continue
            if platform == PLATFORM_MACOS:
                return f"{minos >> 16}.{(minos >> 8) & 0xFF}" + \
                    (f".{minos & 0xFF}" if minos & 0xFF else "")
        return None

    def _symbol_table(self):
        """(name, n_type, n_sect, n_value) of each entry of the symbol table, in table order."""
        found = self._command(LC_SYMTAB)
        if not found:
            raise MachOError("no symbol table")
        symbol_offset, count, string_offset, string_size = _unpack("<IIII", self.data,
                                                                   found[1] + 8)
        strings = self.data[string_offset:string_offset + string_size]
        result = []
        for index in range(count):
            name_index, n_type, n_sect, _desc, n_value = _unpack(
                "<IBBHQ", self.data, symbol_offset + 16 * index)
            result.append((_c_string(strings, name_index)[0], n_type, n_sect, n_value))
        return result

    def symbols(self):
        """(name, kind) of each entry of the symbol table that is not debugging information:
        kind "undefined", "external" (defined and visible to other images) or "local"."""
        result = []
        for name, n_type, _sect, _value in self._symbol_table():
            if n_type & N_STAB:
                continue
            if n_type & N_TYPE == N_UNDF and n_type & N_EXT:
                result.append((name, "undefined"))
            elif n_type & N_EXT:
                result.append((name, "external"))
            else:
                result.append((name, "local"))
        return result

    def symbol_table(self):
        """(name, n_type, section number, address) of every entry, in table order: relocations
        name symbols by their index here."""
        return self._symbol_table()

    def defined_symbols(self):
        """{address: [names]} of the symbols defined in a section of this image."""
        result = collections.defaultdict(list)
        for name, n_type, _sect, value in self._symbol_table():
            if not n_type & N_STAB and n_type & N_TYPE == N_SECT:
                result[value].append(name)
        return result

    def relocations(self, section):
        """The relocation entries of an object file's section."""
        result = []
        for index in range(section.relocation_count):
            address, info = _unpack("<iI", self.data, section.relocation_offset + 8 * index)
            result.append(Relocation(address, info & 0xFFFFFF, bool(info >> 24 & 1),
                                     1 << (info >> 25 & 3), bool(info >> 27 & 1), info >> 28))
        return result

    def function_starts(self):
        """The addresses LC_FUNCTION_STARTS records as the start of a function, ascending."""
        found = self._command(LC_FUNCTION_STARTS)
        if not found:
            raise MachOError("no LC_FUNCTION_STARTS: the functions' starts are not recorded")
        offset, size = _unpack("<II", self.data, found[1] + 8)
        table = self.data[offset:offset + size]
        starts, address, at = [], self.image_base(), 0
        while at < len(table):
            delta, at = _uleb128(table, at)
            if delta == 0:
                break
            address += delta
            starts.append(address)
        return starts

    def _dyld_info(self):
        """The (offset, size) pairs of LC_DYLD_INFO: rebase, bind, weak bind, lazy bind, export."""
        found = self._command(LC_DYLD_INFO, LC_DYLD_INFO_ONLY)
        if not found:
            return None
        values = _unpack("<10I", self.data, found[1] + 8)
        return [values[index:index + 2] for index in range(0, 10, 2)]

    def _segment_address(self, index, offset):
        if index >= len(self.segments):
            raise MachOError(f"an opcode names segment {index} of {len(self.segments)}")
        return (self.segments[index].address + offset) & 0xFFFFFFFFFFFFFFFF

    def _binds(self, offset, size):
        """The Binds the opcodes at that place make."""
        opcodes = self.data[offset:offset + size]
        binds = []
        symbol, ordinal, segment, segment_offset, at = None, 0, 0, 0, 0

        def bind():
            if symbol is None:
                raise MachOError("a binding without a symbol")
            binds.append(Bind(symbol, ordinal, self._segment_address(segment, segment_offset)))

        while at < len(opcodes):
            opcode, immediate = opcodes[at] & 0xF0, opcodes[at] & 0x0F
            at += 1
            if opcode == 0x00:  # done (lazy bindings: the end of one)
                continue
            if opcode == 0x10:
                ordinal = immediate
            elif opcode == 0x20:
                ordinal, at = _uleb128(opcodes, at)
            elif opcode == 0x30:  # special: 0 this image, -1 the executable, -2 any image, ...
                ordinal = (immediate | 0xF0) & 0xFF if immediate else 0
            elif opcode == 0x40:
                symbol, at = _c_string(opcodes, at)
            elif opcode == 0x50:  # type
                pass
            elif opcode == 0x60:  # addend
                _value, at = _uleb128(opcodes, at)
            elif opcode == 0x70:
                segment = immediate
                segment_offset, at = _uleb128(opcodes, at)
            elif opcode == 0x80:
                step, at = _uleb128(opcodes, at)
                segment_offset += step
            elif opcode == 0x90:
                bind()
                segment_offset += POINTER_SIZE
            elif opcode == 0xA0:
                bind()
                step, at = _uleb128(opcodes, at)
                segment_offset += step + POINTER_SIZE
            elif opcode == 0xB0:
                bind()
                segment_offset += (immediate + 1) * POINTER_SIZE
            elif opcode == 0xC0:
                count, at = _uleb128(opcodes, at)
                skip, at = _uleb128(opcodes, at)
                for _ in range(count):
                    bind()
                    segment_offset += skip + POINTER_SIZE
            else:
                raise MachOError(f"unknown binding opcode {opcode:#x}")
        return binds

    def binds(self):
        """Every Bind the loader makes in the image, at load time or lazily."""
        info = self._dyld_info()
        if info is None:
            raise MachOError("no LC_DYLD_INFO: the image's imports cannot be read")
        return self._binds(*info[1]) + self._binds(*info[3])

    def imports(self):
        """(symbol, library ordinal) of what the loader binds when it loads the image, from its
        binding opcodes. The ordinal is 1-based in linked_libraries(); 0 is this image, 0xFF the
        executable, 0xFE any image, 0xFD a weak lookup. Images with chained fixups (which ld64.lld
        writes only when asked to) are not read."""
        return sorted({(bind.symbol, bind.ordinal) for bind in self.binds()})

    def weak_binds(self):
        """The symbols the loader merges across images (weak bindings)."""
        info = self._dyld_info()
        return sorted({bind.symbol for bind in self._binds(*info[2])}) if info else []

    def rebases(self):
        """The addresses of the pointers the loader slides by the image's load address."""
        info = self._dyld_info()
        if info is None:
            raise MachOError("no LC_DYLD_INFO: the image's rebased pointers cannot be read")
        offset, size = info[0]
        opcodes = self.data[offset:offset + size]
        addresses = set()
        segment, segment_offset, at = 0, 0, 0

        def rebase(times, step):
            nonlocal segment_offset
            for _ in range(times):
                addresses.add(self._segment_address(segment, segment_offset))
                segment_offset += step + POINTER_SIZE

        while at < len(opcodes):
            opcode, immediate = opcodes[at] & 0xF0, opcodes[at] & 0x0F
            at += 1
            if opcode == 0x00:
                break
            if opcode == 0x10:  # type
                pass
            elif opcode == 0x20:
                segment = immediate
                segment_offset, at = _uleb128(opcodes, at)
            elif opcode == 0x30:
                step, at = _uleb128(opcodes, at)
                segment_offset += step
            elif opcode == 0x40:
                segment_offset += immediate * POINTER_SIZE
            elif opcode == 0x50:
                rebase(immediate, 0)
            elif opcode == 0x60:
                times, at = _uleb128(opcodes, at)
                rebase(times, 0)
            elif opcode == 0x70:
                step, at = _uleb128(opcodes, at)
                rebase(1, step)
            elif opcode == 0x80:
                times, at = _uleb128(opcodes, at)
                step, at = _uleb128(opcodes, at)
                rebase(times, step)
            else:
                raise MachOError(f"unknown rebase opcode {opcode:#x}")
        return addresses

    def exports(self):
        """The names in the image's export trie: what the loader lets other images find in it."""
        info = self._dyld_info()
        if info:
            offset, size = info[4]
        else:
            found = self._command(LC_DYLD_EXPORTS_TRIE)
            if not found:
                return []
            offset, size = _unpack("<II", self.data, found[1] + 8)
        trie = self.data[offset:offset + size]
        if len(trie) != size:
            raise MachOError("the export trie runs past the end of the file")
        names = []
        if size == 0:
            return names
        pending = [(0, "")]
        visited = set()
        while pending:
            node, prefix = pending.pop()
            if node in visited:
                raise MachOError("the export trie loops")
            visited.add(node)
            terminal_size, at = _uleb128(trie, node)
            if terminal_size:
                names.append(prefix)
            at += terminal_size
            if at >= len(trie):
                raise MachOError("an export trie node runs past its table")
            children = trie[at]
            at += 1
            for _ in range(children):
                edge, at = _c_string(trie, at)
                child, at = _uleb128(trie, at)
                pending.append((child, prefix + edge))
        return sorted(names)

    def code_signature(self):
        """The embedded signature's blobs as {slot type: bytes}, and the file offset it starts at;
        None when the image is not signed."""
        found = self._command(LC_CODE_SIGNATURE)
        if not found:
            return None
        offset, size = _unpack("<II", self.data, found[1] + 8)
        blob = self.data[offset:offset + size]
        if len(blob) != size:
            raise MachOError("the code signature runs past the end of the image")
        magic, length, count = _unpack(">III", blob, 0)
        if magic != CSMAGIC_EMBEDDED_SIGNATURE or length > size:
            raise MachOError(f"the code signature is no embedded signature (magic {magic:#010x})")
        blobs = {}
        for index in range(count):
            slot, blob_offset = _unpack(">II", blob, 12 + 8 * index)
            _magic, blob_length = _unpack(">II", blob, blob_offset)
            if blob_offset + blob_length > length:
                raise MachOError(f"signature blob {slot} runs past the signature")
            blobs[slot] = blob[blob_offset:blob_offset + blob_length]
        return blobs, offset


def verify_code_signature(image):
    """Checks the image's code directory against the image, page by page: each page's hash as
    recorded must be the hash of the page's bytes now, and the pages must cover everything up to
    the signature. Returns a description ("42 pages of 4096 bytes, sha256, ad-hoc"); raises
    MachOError at the first difference."""
    signature = image.code_signature()
    if signature is None:
        raise MachOError("not signed")
    blobs, signature_offset = signature
    directory = blobs.get(CSSLOT_CODEDIRECTORY)
    if directory is None:
        raise MachOError("the signature has no code directory")
    (magic, length, version, flags, hash_offset, _ident, special_slots, code_slots, code_limit,
     hash_size, hash_type, _platform, page_shift) = _unpack(">IIIIIIIIIBBBB", directory, 0)
    if magic != CSMAGIC_CODEDIRECTORY:
        raise MachOError(f"the code directory has magic {magic:#010x}")
    if version >= 0x20300:
        (code_limit_64,) = _unpack(">Q", directory, 56)
        code_limit = code_limit_64 or code_limit
    if hash_type not in CS_HASHES or CS_HASHES[hash_type][1] != hash_size:
        raise MachOError(f"unknown hash type {hash_type} of size {hash_size}")
    algorithm = CS_HASHES[hash_type][0]
    if code_limit != signature_offset:
        raise MachOError(f"the signed code ends at {code_limit}, the signature starts at "
                         f"{signature_offset}")
    page_size = 1 << page_shift if page_shift else code_limit
    expected_pages = (code_limit + page_size - 1) // page_size
    if code_slots != expected_pages:
        raise MachOError(f"{code_slots} page hashes for {expected_pages} pages")
    if hash_offset + code_slots * hash_size > length:
        raise MachOError("the page hashes run past the code directory")

    def recorded(slot):
        start = hash_offset + slot * hash_size
        return directory[start:start + hash_size]

    def digest(data):
        return hashlib.new(algorithm, data).digest()[:hash_size]

    for page in range(code_slots):
        start = page * page_size
        if digest(image.data[start:min(start + page_size, code_limit)]) != recorded(page):
            raise MachOError(f"page {page} (bytes {start}..{min(start + page_size, code_limit)})"
                             f" does not match its hash")
    # Special slots (requirements, entitlements, ...) hold the hash of their blob, if it is there.
    for slot in range(1, special_slots + 1):
        if slot in blobs and digest(blobs[slot]) != recorded(-slot):
            raise MachOError(f"signature blob {slot} does not match its hash")
    kind = "ad-hoc" if flags & 0x2 else "signed"
    return f"{code_slots} pages of {page_size} bytes, {algorithm}, {kind}"
