"""The tables a C++ exception in mac.xpl runs on, checked from the file's bytes: when the plugin
throws, the unwinder looks up each function on the stack in __unwind_info, follows a DWARF-mode
entry to its FDE in __eh_frame, calls the personality routine, and finds the function's landing
pads through its LSDA in __gcc_except_tab. A wrong pointer in any of them ends X-Plane at the
plugin's first exception."""

import collections

import eh_frame
import unwind_info
from macho import MachOError

PERSONALITY = "___gxx_personality_v0"


class UnwindCheckFailed(Exception):
    pass


class _Image:
    """What the checks look up in one slice."""

    def __init__(self, architecture, image):
        self.architecture = architecture
        self.image = image
        self.text = self.required("__text")
        self.except_table = image.find_section("__TEXT", "__gcc_except_tab")
        self.function_starts = set(image.function_starts())
        self.symbols = image.defined_symbols()
        self.rebased = image.rebases()
        self.bound = {bind.address: bind.symbol for bind in image.binds()}

    def required(self, name):
        section = self.image.find_section("__TEXT", name)
        if section is None:
            raise UnwindCheckFailed(f"{self.architecture}: no __TEXT,{name} section")
        return section

    def fail(self, message):
        raise UnwindCheckFailed(f"{self.architecture}: {message}")

    def name(self, address):
        names = self.symbols.get(address)
        return names[0] if names else f"the function at {address:#x}"

    def in_text(self, start, end):
        return self.text.address <= start < end <= self.text.address + self.text.size

    def in_except_table(self, address):
        table = self.except_table
        return table is not None and table.address <= address < table.address + table.size

    def check_personality_slot(self, slot, owner):
        """The slot at that address must hold the C++ personality routine once the image is
        loaded: bound to it in another image, or pointing at it inside this one (and slid)."""
        if slot in self.bound:
            found = self.bound[slot]
        elif slot in self.rebased:
            try:
                found = self.name(self.image.read_pointer(slot))
            except MachOError as error:
                self.fail(f"{owner}: personality slot {slot:#x}: {error}")
        else:
            self.fail(f"{owner}: the personality slot at {slot:#x} is neither bound nor slid by "
                      f"the loader")
        if found != PERSONALITY:
            self.fail(f"{owner}: the personality is {found}, not {PERSONALITY}")


def _check_eh_frame(image):
    section = image.required("__eh_frame")
    try:
        cies, fdes = eh_frame.read_eh_frame(image.image.section_data(section), section.address)
    except MachOError as error:
        image.fail(f"__eh_frame: {error}")
    for cie in cies.values():
        if cie.personality is not None:
            owner = f"the CIE at {cie.offset:#x} of __eh_frame"
            if cie.personality_indirect:
                image.check_personality_slot(cie.personality, owner)
            elif image.name(cie.personality) != PERSONALITY:
                image.fail(f"{owner}: the personality is {image.name(cie.personality)}, not "
                           f"{PERSONALITY}")
    for fde in fdes.values():
        where = f"the FDE at {fde.offset:#x} of __eh_frame"
        if not image.in_text(fde.start, fde.end):
            image.fail(f"{where} covers {fde.start:#x}..{fde.end:#x}, outside __text "
                       f"({image.text.address:#x}..{image.text.address + image.text.size:#x})")
        if fde.start not in image.function_starts:
            image.fail(f"{where} starts at {fde.start:#x}, where no function starts")
        if fde.lsda is not None and not image.in_except_table(fde.lsda):
            image.fail(f"{where} ({image.name(fde.start)}) has its LSDA at {fde.lsda:#x}, "
                       f"outside __gcc_except_tab")
    return fdes


def _check_unwind_info(image, fdes):
    section = image.required("__unwind_info")
    try:
        info = unwind_info.read_unwind_info(image.image.section_data(section),
                                            image.image.image_base())
    except MachOError as error:
        image.fail(f"__unwind_info: {error}")
    for slot in info.personalities:
        image.check_personality_slot(slot, "__unwind_info")
    for function, lsda in info.lsda_index:
        if not image.in_except_table(lsda):
            image.fail(f"__unwind_info gives {image.name(function)} the LSDA at {lsda:#x}, "
                       f"outside __gcc_except_tab")
    starts = {entry.start for entry in info.entries}
    for function, _lsda in info.lsda_index:
        if function not in starts:
            image.fail(f"__unwind_info gives an LSDA to {function:#x}, where no entry starts")
    dwarf = 0
    for entry in info.entries:
        name = image.name(entry.start)
        if not image.in_text(entry.start, entry.end):
            image.fail(f"the compact unwind entry of {name} covers {entry.start:#x}.."
                       f"{entry.end:#x}, outside __text")
        personality = (entry.encoding & unwind_info.UNWIND_PERSONALITY_MASK) >> 28
        if personality > len(info.personalities):
            image.fail(f"the compact unwind entry of {name} names personality {personality} of "
                       f"{len(info.personalities)}")
        if entry.encoding & unwind_info.UNWIND_HAS_LSDA and entry.lsda is None:
            image.fail(f"the compact unwind entry of {name} says it has an LSDA, and the LSDA "
                       f"index has none for it")
        if unwind_info.is_dwarf_mode(entry.encoding, image.architecture):
            dwarf += 1
            offset = entry.encoding & unwind_info.UNWIND_DWARF_OFFSET_MASK
            fde = fdes.get(offset)
            if fde is None:
                image.fail(f"the compact unwind entry of {name} ({entry.start:#x}) points at "
                           f"offset {offset:#x} of __eh_frame, where no FDE starts")
            if fde.start != entry.start or fde.end > entry.end:
                image.fail(f"the compact unwind entry of {name} ({entry.start:#x}..{entry.end:#x})"
                           f" points at the FDE at {offset:#x}, which covers {fde.start:#x}.."
                           f"{fde.end:#x}")
    return info, dwarf


def _lsda_of(entry, fdes, architecture):
    """The LSDA the unwinder finds for the function: its FDE's when the entry sends it to
    __eh_frame; otherwise the LSDA index's, looked up only when the encoding says there is one."""
    if unwind_info.is_dwarf_mode(entry.encoding, architecture):
        return fdes[entry.encoding & unwind_info.UNWIND_DWARF_OFFSET_MASK].lsda
    return entry.lsda if entry.encoding & unwind_info.UNWIND_HAS_LSDA else None


def _check_landing_pads(image, info, fdes, landing_pads):
    """Every function that has landing pads where it was compiled has its LSDA in the image."""
    entries = {entry.start: entry for entry in info.entries}
    addresses = collections.defaultdict(list)
    for address, names in image.symbols.items():
        if image.in_text(address, address + 1):
            for name in names:
                addresses[name].append(address)
    linked = 0
    for name, copies in sorted(landing_pads.items()):
        # Where objects define it differently (a runtime's stand-in beside the real one), the
        # file cannot tell which copy was linked.
        if not all(copies):
            continue
        for address in addresses.get(name, []):
            linked += 1
            entry = entries.get(address)
            if entry is None or _lsda_of(entry, fdes, image.architecture) is None:
                image.fail(f"{name} has landing pads where it was compiled, and no LSDA in the "
                           f"linked file: its exceptions would not be caught")
    return linked


def check_unwind_tables(architecture, image, landing_pads):
    """Checks one slice's unwind and exception tables against themselves, the code, and
    {function name: [has an LSDA, per object that defines it]} of the objects it was linked from;
    returns a summary."""
    found = _Image(architecture, image)
    fdes = _check_eh_frame(found)
    info, dwarf = _check_unwind_info(found, fdes)
    linked = _check_landing_pads(found, info, fdes, landing_pads)
    if not linked:
        found.fail("no function with landing pads found in the linked file")
    return (f"{len(info.entries)} compact unwind entries ({dwarf} in DWARF mode), {len(fdes)} "
            f"FDEs, {linked} functions with landing pads, each with its LSDA")
