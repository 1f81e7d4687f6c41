#!/usr/bin/env python3
"""Writes fuzz/corpus/: tiny BMP files, one for each header kind, depth and
coding the reader knows, so the fuzzer starts from every path even without the
BMP Suite beside the checkout; and fuzz/corpus-limit/: run-length files of a
few hundred bytes at the program's limit of 2^30 pixels.

    fuzz/make_corpus.py
    fuzz/make_corpus.py --planned FOLDER OUT   (the file reader target's seeds:
                                                each file of FOLDER behind each fault plan)
"""
import os
import struct
import sys

HERE = os.path.dirname(os.path.abspath(__file__))


def rows(*stored):
    """Rows in file order, each padded to 4 bytes."""
    return b"".join(r + bytes(-len(r) % 4) for r in stored)


def bmp(width, height, bits, pixels, compression=0, palette=(), header=40, masks=(), image_size=0):
    """A file with the given info header size; masks go inside headers longer
    than 40 bytes and after a 40-byte one."""
    if header == 12:
        info = struct.pack("<IHHHH", 12, width, height, 1, bits)
        table = b"".join(struct.pack("<I", c)[:3] for c in palette)
    else:
        info = struct.pack("<IiiHHIIiiII", header, width, height, 1, bits, compression, image_size,
                           2835, 2835, len(palette), 0)
        mask_bytes = b"".join(struct.pack("<I", m) for m in masks)
        if header > 40:
            info = (info + mask_bytes + bytes(header)).ljust(header, b"\0")[:header]
        else:
            info += mask_bytes
        table = b"".join(struct.pack("<I", c) for c in palette)
    offset = 14 + len(info) + len(table)
    size = offset + len(pixels)
    return b"BM" + struct.pack("<IHHI", size, 0, 0, offset) + info + table + pixels


FOUR = (0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF)
GREY16 = tuple(i * 0x111111 for i in range(16))

FILES = {
    "pal1.bmp": bmp(9, 2, 1, rows(b"\xa5\x80", b"\x5a\x00"), palette=(0, 0xFFFFFF)),
    "pal2.bmp": bmp(5, 1, 2, rows(b"\x1b\x40"), palette=FOUR),
    "pal4.bmp": bmp(3, 2, 4, rows(b"\x01\x20", b"\x32\x10"), palette=GREY16),
    "pal8-topdown.bmp": bmp(3, -3, 8, rows(b"\x00\x01\x02", b"\x03\x02\x01", b"\x01\x01\x00"), palette=FOUR),
    "pal8-core.bmp": bmp(2, 2, 8, rows(b"\x00\x01", b"\x02\x03"), palette=FOUR, header=12),
    "rgb16-555.bmp": bmp(3, 2, 16, rows(b"\x1f\x00\xe0\x03\x00\x7c", b"\xff\x7f\x00\x00\x10\x42")),
    "rgb16-565.bmp": bmp(3, 2, 16, rows(b"\x1f\x00\xe0\x07\x00\xf8", b"\xff\xff\x00\x00\x10\x84"),
                         compression=3, masks=(0xF800, 0x07E0, 0x001F)),
    "rgb24.bmp": bmp(3, 2, 24, rows(b"\x00\x00\xff\x00\xff\x00\xff\x00\x00", b"\x10\x20\x30" * 3)),
    "rgb24-v5.bmp": bmp(2, 1, 24, rows(b"\x01\x02\x03\x04\x05\x06"), header=124),
    "rgb32.bmp": bmp(2, 2, 32, rows(b"\x00\x00\xff\x00\x00\xff\x00\x00", b"\xff\x00\x00\x00\x80\x80\x80\x00")),
    "rgb32-1010102-v4.bmp": bmp(2, 1, 32, rows(b"\xff\x03\x00\x00\x00\xfc\x0f\x00"), compression=3, header=108,
                                masks=(0x3FF00000, 0x000FFC00, 0x000003FF)),
    "rgba32-alpha-bitfields.bmp": bmp(1, 1, 32, b"\x11\x22\x33\x44", compression=6, header=56,
                                      masks=(0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000)),
    # encoded run, end of line, delta, absolute run with its pad, end of bitmap
    "rle8.bmp": bmp(4, 3, 8, bytes([4, 1, 0, 0, 0, 2, 1, 1, 2, 2, 0, 0, 0, 3, 1, 2, 3, 0, 0, 1]),
                    compression=1, palette=FOUR),
    "rle4.bmp": bmp(5, 2, 4, bytes([5, 0x12, 0, 0, 0, 5, 0x34, 0x56, 0x70, 0, 0, 0, 1]), compression=2,
                    palette=GREY16),
    # OS/2 2.x header: compression 4 is RLE24 there
    "rle24-os2.bmp": bmp(3, 2, 24, bytes([3, 0xFF, 0, 0, 0, 0, 0, 3, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 0, 0, 1]),
                         compression=4, header=64),
}


def climb(rows, dx=0):
    """Deltas that move up rows rows and right dx pixels, at most 255 of each a step."""
    steps = b""
    while rows > 0 or dx > 0:
        up, right = min(rows, 255), min(dx, 255)
        steps += bytes([0, 2, right, up])
        rows, dx = rows - up, dx - right
    return steps


SIDE = 1 << 15  # 2^15 x 2^15 is the limit exactly
LIMIT_FILES = {
    # a run at the bottom (the end of the pixels in memory), moves up to the top
    # row (their start) and along it, and a run that ends on the picture's last
    # pixel, with no end mark after it
    "rle8-limit.bmp": bmp(SIDE, SIDE, 8, bytes([4, 1]) + climb(SIDE - 1) + climb(0, SIDE - 4 - 128 - 4)
                          + bytes([4, 2, 128, 3]), compression=1, palette=FOUR),
    # one row more than the limit: refused before any allocation
    "rle8-over-limit.bmp": bmp(SIDE, SIDE + 1, 8, bytes([4, 1, 0, 1]), compression=1, palette=FOUR),
    # the widest side, and the tallest, each at the limit
    "rle4-widest.bmp": bmp(1 << 24, 64, 4, bytes([255, 0x12]) + climb(63, 255) + bytes([6, 0x34, 0, 1]),
                           compression=2, palette=GREY16),
    "rle24-os2-tallest.bmp": bmp(64, 1 << 24, 24, bytes([64, 0xFF, 0, 0, 0, 0]) + climb(1000)
                                 + bytes([3, 1, 2, 3, 0, 1]), compression=4, header=64),
}

# Fault plans of the file reader target, in its own layout (see file_reader_fuzzer.cpp):
# largest read, interruptions, the read before which the size changes, by how much, the read that fails.
PLANS = {
    "whole": struct.pack("<HBBhB", 0, 0, 0, 0, 0),
    "bytes": struct.pack("<HBBhB", 1, 2, 0, 0, 0),
    "grows": struct.pack("<HBBhB", 7, 0, 2, 100, 0),
    "shrinks": struct.pack("<HBBhB", 64, 4, 3, -10, 0),
    "fails": struct.pack("<HBBhB", 16, 0, 0, 0, 4),
}


def write_all(folder, files):
    os.makedirs(folder, exist_ok=True)
    for name, data in files.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)


def planned(source, out):
    """Every file of source behind every plan, into out."""
    files = {}
    for name in sorted(os.listdir(source)):
        with open(os.path.join(source, name), "rb") as f:
            data = f.read()
        for plan, head in PLANS.items():
            files[f"{plan}-{name}"] = head + data
    write_all(out, files)


def main():
    if sys.argv[1:2] == ["--planned"]:
        planned(*sys.argv[2:4])
        return
    write_all(os.path.join(HERE, "corpus"), FILES)
    write_all(os.path.join(HERE, "corpus-limit"), LIMIT_FILES)


if __name__ == "__main__":
    main()
