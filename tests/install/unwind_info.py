"""Reads a linked Mach-O image's __unwind_info section as the unwinder does: for every function,
its compact unwind encoding (how to unwind it, or "see this FDE in __eh_frame"), its personality
and its LSDA."""

import collections
import struct

from macho import MachOError

UNWIND_HAS_LSDA = 0x40000000
UNWIND_PERSONALITY_MASK = 0x30000000
UNWIND_MODE_MASK = 0x0F000000
UNWIND_DWARF_OFFSET_MASK = 0x00FFFFFF
# The mode in which the encoding only says where the function's FDE is in __eh_frame.
DWARF_MODE = {"x86_64": 0x04000000, "arm64": 0x03000000}

REGULAR_PAGE = 2
COMPRESSED_PAGE = 3

# One function's entry: the addresses [start, end) it covers, its encoding, and (from the LSDA
# index) the address of its LSDA or None. encoding_at: where in the section its encoding is stored
# (shared by every entry that uses the same common or page encoding).
Entry = collections.namedtuple("Entry", "start end encoding encoding_at lsda")
UnwindInfo = collections.namedtuple("UnwindInfo", "entries personalities lsda_index")


def _u32s(data, offset, count, what):
    try:
        return list(struct.unpack_from(f"<{count}I", data, offset))
    except struct.error:
        raise MachOError(f"__unwind_info: the {what} at {offset:#x} runs past the section") \
            from None


def read_unwind_info(data, image_base):
    """The UnwindInfo of the section's bytes, with addresses as the image has them before it is
    slid. personalities: the addresses of the slots that hold the personality functions;
    lsda_index: [(function address, LSDA address)]."""
    (version, common_offset, common_count, personality_offset, personality_count, index_offset,
     index_count) = _u32s(data, 0, 7, "header")
    if version != 1:
        raise MachOError(f"__unwind_info has version {version}")
    common = _u32s(data, common_offset, common_count, "common encodings")
    personalities = [image_base + offset for offset in
                     _u32s(data, personality_offset, personality_count, "personalities")]
    index = [_u32s(data, index_offset + 12 * i, 3, "first-level index") for i in range(index_count)]
    if not index:
        raise MachOError("__unwind_info has no index")

    starts = []  # (function address, encoding, where the encoding is stored)
    for (function_offset, page_offset, _lsda), (next_function, _next_page, _next_lsda) in \
            zip(index, index[1:]):
        if page_offset == 0:
            raise MachOError(f"__unwind_info: the index entry for {function_offset:#x} has no page")
        (kind,) = _u32s(data, page_offset, 1, "second-level page")
        if kind == REGULAR_PAGE:
            entry_offset, count = struct.unpack_from("<HH", data, page_offset + 4)
            for i in range(count):
                at = page_offset + entry_offset + 8 * i
                function, encoding = _u32s(data, at, 2, "regular entry")
                starts.append((image_base + function, encoding, at + 4))
        elif kind == COMPRESSED_PAGE:
            entry_offset, count, encodings_offset, encodings_count = struct.unpack_from(
                "<HHHH", data, page_offset + 4)
            for word in _u32s(data, page_offset + entry_offset, count, "compressed entries"):
                which = word >> 24
                if which < common_count:
                    at = common_offset + 4 * which
                elif which - common_count < encodings_count:
                    at = page_offset + encodings_offset + 4 * (which - common_count)
                else:
                    raise MachOError(f"__unwind_info: an entry of the page at {page_offset:#x} "
                                     f"names encoding {which}, of {common_count} common and "
                                     f"{encodings_count} on the page")
                (encoding,) = _u32s(data, at, 1, "encoding")
                starts.append((image_base + function_offset + (word & 0xFFFFFF), encoding, at))
        else:
            raise MachOError(f"__unwind_info: the page at {page_offset:#x} is of kind {kind}")
        if starts and starts[-1][0] >= image_base + next_function:
            raise MachOError(f"__unwind_info: the page at {page_offset:#x} runs past the next "
                             f"index entry")

    lsda_start, lsda_end = index[0][2], index[-1][2]
    lsda_index = [(image_base + function, image_base + lsda) for function, lsda in
                  (_u32s(data, at, 2, "LSDA index") for at in range(lsda_start, lsda_end, 8))]
    lsdas = dict(lsda_index)

    entries = []
    ends = [start for start, _encoding, _at in starts[1:]] + [image_base + index[-1][0]]
    for (start, encoding, at), end in zip(starts, ends):
        if end < start:
            raise MachOError(f"__unwind_info: the entries are not in address order at {start:#x}")
        entries.append(Entry(start, end, encoding, at, lsdas.get(start)))
    return UnwindInfo(entries, personalities, lsda_index)


def is_dwarf_mode(encoding, architecture):
    return encoding & UNWIND_MODE_MASK == DWARF_MODE[architecture]
