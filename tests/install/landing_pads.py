"""Which functions of a build's object files and static libraries have landing pads (an LSDA): in
an object file the compiler records the LSDA in the function's __compact_unwind entry or, for a
function its compact encoding cannot describe, in the function's FDE in __eh_frame."""

import collections
import struct

import eh_frame
import macho

AR_MAGIC = b"!<arch>\n"
COMPACT_UNWIND_ENTRY = 32
COMPACT_UNWIND_LSDA = 24
UNSIGNED = 0  # the relocation type that stores an address, on x86_64 and arm64 alike


def _members(data, path):
    """The members of a static library (BSD or GNU long names)."""
    at, long_names = len(AR_MAGIC), b""
    while at + 60 <= len(data):
        header = data[at:at + 60]
        name = header[:16].rstrip()
        size = int(header[48:58])
        body = at + 60
        member = data[body:body + size]
        if name.startswith(b"#1/"):
            name_length = int(name[3:])
            name, member = member[:name_length].rstrip(b"\0"), member[name_length:]
        elif name == b"//":
            long_names = member
        elif name.startswith(b"/") and name[1:].isdigit():
            start = int(name[1:])
            name = long_names[start:long_names.index(b"/\n", start)]
        if len(member) >= 4 and struct.unpack_from("<I", member)[0] == macho.MH_MAGIC_64:
            yield f"{path}({name.decode(errors='replace').rstrip('/')})", member
        at = body + size + (size & 1)


def object_files(paths):
    """(name, bytes) of each Mach-O object in the files (objects or static libraries)."""
    for path in paths:
        with open(path, "rb") as file:
            data = file.read()
        if data.startswith(AR_MAGIC):
            yield from _members(data, path)
        else:
            yield path, data


def _name_at(names, address):
    """The symbol the compiler gave a function at that address: not an assembler-local label."""
    found = [name for name in names.get(address, []) if not name.startswith(("l", "L"))]
    return found[0] if found else None


def _lsda_functions(image):
    """{function name: whether it has an LSDA} of one object file."""
    if image.command_offset(macho.LC_SYMTAB) is None:
        return {}  # an object without code
    table = image.symbol_table()
    by_address = collections.defaultdict(list)
    for name, n_type, _section, value in table:
        if not n_type & macho.N_STAB and n_type & macho.N_TYPE == macho.N_SECT:
            by_address[value].append(name)
    result = {}

    def fields(section):
        """{address in the section: its relocations}"""
        found = collections.defaultdict(list)
        for relocation in image.relocations(section):
            found[relocation.address].append(relocation)
        return found

    def relocated(relocations, address):
        """The relocation that sets the field at that address to a symbol's address (not the
        one that subtracts the field's own place from it)."""
        return next((r for r in relocations.get(address, []) if r.type == UNSIGNED), None)

    def function(relocation, address_if_unrelocated):
        if relocation is None or not relocation.extern:
            return _name_at(by_address, address_if_unrelocated)
        name, _type, _section, value = table[relocation.symbol_number]
        return _name_at(by_address, value) if name.startswith(("l", "L")) else name

    compact = image.find_section("__LD", "__compact_unwind")
    if compact is not None:
        data = image.section_data(compact)
        relocations = fields(compact)
        for at in range(0, len(data) - COMPACT_UNWIND_ENTRY + 1, COMPACT_UNWIND_ENTRY):
            (start,) = struct.unpack_from("<Q", data, at)
            (lsda,) = struct.unpack_from("<Q", data, at + COMPACT_UNWIND_LSDA)
            name = function(relocated(relocations, at), start)
            if name is not None:
                has_lsda = bool(lsda) or at + COMPACT_UNWIND_LSDA in relocations
                result[name] = result.get(name, False) or has_lsda

    frames = image.find_section("__TEXT", "__eh_frame")
    if frames is not None:
        relocations = fields(frames)
        _cies, fdes = eh_frame.read_eh_frame(image.section_data(frames), frames.address)
        for fde in fdes.values():
            # A relocated start names its function; one the assembler resolved is relative to
            # the field, as the unwinder reads it.
            name = function(relocated(relocations, fde.start_field), fde.start)
            if name is None:
                continue
            has_lsda = fde.lsda_field is not None and (
                fde.lsda is not None or fde.lsda_field in relocations)
            result[name] = result.get(name, False) or has_lsda
    return result


def functions_with_landing_pads(paths, architecture):
    """{function name: [for each object that defines it, whether it has an LSDA there]} of the
    objects of that architecture in the files; only names that have an LSDA somewhere."""
    copies = collections.defaultdict(list)
    for _name, data in object_files(paths):
        image = macho.Slice(data)
        if image.file_type != macho.MH_OBJECT or image.architecture != architecture:
            continue
        for function, has_lsda in _lsda_functions(image).items():
            copies[function].append(has_lsda)
    return {name: found for name, found in copies.items() if any(found)}
