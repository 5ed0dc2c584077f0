"""Reads a Mach-O image's __eh_frame section as the unwinder does: its CIEs (with the personality
they name) and FDEs (the code range each describes and its LSDA, the table of its landing pads)."""

import collections
import struct

from macho import MachOError, _sleb128, _uleb128

# A CIE: its augmentation, the personality pointer's address (the address of the slot that holds
# the personality function when the encoding is indirect), and how its FDEs encode their pointers.
Cie = collections.namedtuple("Cie", "offset augmentation personality personality_indirect "
                             "fde_encoding lsda_encoding")
# An FDE: where it is in the section, its CIE, the code it covers [start, end), and its LSDA (the
# address of the table of its landing pads) or None. lsda_field: where in the section the LSDA
# pointer is stored; start_field: where the code's start is.
Fde = collections.namedtuple("Fde", "offset cie start end lsda start_field lsda_field")

DW_EH_PE_OMIT = 0xFF
DW_EH_PE_PCREL = 0x10
DW_EH_PE_INDIRECT = 0x80
_FORMATS = {0x0: "<Q", 0x2: "<H", 0x3: "<I", 0x4: "<Q", 0xA: "<h", 0xB: "<i", 0xC: "<q"}


def _c_string(data, offset):
    end = data.find(b"\0", offset)
    if end < 0:
        raise MachOError(f"an augmentation at {offset:#x} of __eh_frame has no end")
    return data[offset:end].decode("ascii", "replace"), end + 1


def read_encoded(data, offset, encoding, section_address):
    """(the pointer's value as the unwinder computes it, raw value, offset after it). Only the
    forms a Mach-O unwinder reads: absolute or relative to the field, perhaps indirect (the value
    is then the address of the slot that holds the pointer)."""
    form = encoding & 0x0F
    application = encoding & 0x70
    if form == 0x1:
        raw, after = _uleb128(data, offset)
    elif form == 0x9:
        raw, after = _sleb128(data, offset)
    elif form in _FORMATS:
        fmt = _FORMATS[form]
        try:
            (raw,) = struct.unpack_from(fmt, data, offset)
        except struct.error:
            raise MachOError(f"a pointer at {offset:#x} runs past __eh_frame") from None
        after = offset + struct.calcsize(fmt)
    else:
        raise MachOError(f"pointer encoding {encoding:#x} at {offset:#x} of __eh_frame")
    if application == 0:
        value = raw
    elif application == DW_EH_PE_PCREL:
        value = section_address + offset + raw
    else:
        raise MachOError(f"pointer encoding {encoding:#x} at {offset:#x} of __eh_frame is "
                         f"relative to something a Mach-O unwinder does not know")
    return value & 0xFFFFFFFFFFFFFFFF, raw, after


def _read_cie(data, offset, body, end, section_address):
    version = data[body]
    augmentation, at = _c_string(data, body + 1)
    if version not in (1, 3):
        raise MachOError(f"the CIE at {offset:#x} has version {version}")
    _code_alignment, at = _uleb128(data, at)
    _data_alignment, at = _sleb128(data, at)
    if version == 1:
        at += 1
    else:
        _return_register, at = _uleb128(data, at)
    personality, indirect = None, False
    fde_encoding, lsda_encoding = 0, DW_EH_PE_OMIT
    if augmentation.startswith("z"):
        _length, at = _uleb128(data, at)
        for letter in augmentation[1:]:
            if letter == "P":
                encoding = data[at]
                personality, _raw, at = read_encoded(data, at + 1, encoding, section_address)
                indirect = bool(encoding & DW_EH_PE_INDIRECT)
            elif letter == "L":
                lsda_encoding = data[at]
                at += 1
            elif letter == "R":
                fde_encoding = data[at]
                at += 1
            elif letter != "S":
                raise MachOError(f"the CIE at {offset:#x} has augmentation {augmentation!r}")
    elif augmentation:
        raise MachOError(f"the CIE at {offset:#x} has augmentation {augmentation!r}")
    if at > end:
        raise MachOError(f"the CIE at {offset:#x} runs past its length")
    return Cie(offset, augmentation, personality, indirect, fde_encoding, lsda_encoding)


def read_eh_frame(data, section_address):
    """({offset: Cie}, {offset: Fde}) of the section's bytes, read at the address it is loaded."""
    cies, pending = {}, []
    offset = 0
    while offset + 4 <= len(data):
        (length,) = struct.unpack_from("<I", data, offset)
        if length == 0:
            break
        body = offset + 4
        if length == 0xFFFFFFFF:
            (length,) = struct.unpack_from("<Q", data, body)
            body += 8
        end = body + length
        if end > len(data) or length < 4:
            raise MachOError(f"the entry at {offset:#x} of __eh_frame runs past the section")
        (cie_pointer,) = struct.unpack_from("<I", data, body)
        if cie_pointer == 0:
            cies[offset] = _read_cie(data, offset, body + 4, end, section_address)
        else:
            pending.append((offset, body, end, body - cie_pointer))
        offset = end
    fdes = {}
    for offset, body, end, cie_offset in pending:
        cie = cies.get(cie_offset)
        if cie is None:
            raise MachOError(f"the FDE at {offset:#x} of __eh_frame names a CIE at "
                             f"{cie_offset:#x}, where there is none")
        start_field = body + 4
        start, _raw, at = read_encoded(data, start_field, cie.fde_encoding, section_address)
        length, _raw, at = read_encoded(data, at, cie.fde_encoding & 0x0F, section_address)
        lsda = lsda_field = None
        if cie.augmentation.startswith("z"):
            _length, at = _uleb128(data, at)
            if "L" in cie.augmentation and cie.lsda_encoding != DW_EH_PE_OMIT:
                lsda_field = at
                value, raw, at = read_encoded(data, at, cie.lsda_encoding, section_address)
                # The unwinder takes a zero as "no LSDA", before it applies the encoding.
                lsda = value if raw else None
        if at > end:
            raise MachOError(f"the FDE at {offset:#x} of __eh_frame runs past its length")
        fdes[offset] = Fde(offset, cie, start, start + length, lsda, start_field, lsda_field)
    return cies, fdes
