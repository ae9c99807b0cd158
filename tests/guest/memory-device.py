#!/usr/bin/env python3
"""memory-device.py FILE HANDLE LENGTH SIZE TYPE SPEED TEXT...: writes one
SMBIOS Memory Device structure (type 17) for QEMU's `-smbios file=FILE`, in
the layout of the given length (0x15 to 0x5C).

HANDLE, LENGTH, TYPE (the memory type byte) and SIZE (the size word; 7FFFh
means the extended size, then given as SIZE/EXTENDED-MB) are numbers as Python
reads them (0x... for hex); SPEED is MT/s, or FFFFh/EXTENDED for the extended
speed. TEXT... are the locator, bank locator, manufacturer, serial number,
asset tag and part number, in that order: each is string 1, 2, ... of the set.
The module belongs to QEMU's physical memory array (handle 1000h)."""
import struct
import sys

path, handle, length, size, kind, speed, *texts = sys.argv[1:]
length, kind = int(length, 0), int(kind, 0)
size, _, extended_size = size.partition("/")
speed, _, extended_speed = speed.partition("/")
formatted = bytearray(length)
fields = {
    0x00: ("<B", 17), 0x01: ("<B", length), 0x02: ("<H", int(handle, 0)),
    0x04: ("<H", 0x1000), 0x06: ("<H", 0xFFFE),  # the array; no error information
    0x08: ("<H", 72), 0x0A: ("<H", 64), 0x0C: ("<H", int(size, 0)), 0x0E: ("<B", 0x09),  # a DIMM
    0x10: ("<B", 1), 0x11: ("<B", 2), 0x12: ("<B", kind), 0x13: ("<H", 0x0080),  # synchronous
    0x15: ("<H", int(speed, 0)), 0x17: ("<B", 3), 0x18: ("<B", 4), 0x19: ("<B", 5), 0x1A: ("<B", 6),
    0x1B: ("<B", 1), 0x1C: ("<I", int(extended_size or "0", 0)), 0x20: ("<H", 0),
    0x28: ("<B", 0x03), 0x29: ("<H", 0x0008),  # DRAM, volatile memory
    0x54: ("<I", int(extended_speed or "0", 0)),
}
for offset, (form, value) in fields.items():
    if offset + struct.calcsize(form) <= length:
        struct.pack_into(form, formatted, offset, value)
strings = b"".join(t.encode("latin-1") + b"\0" for t in texts)
with open(path, "wb") as out:
    out.write(bytes(formatted) + (strings or b"\0") + b"\0")
