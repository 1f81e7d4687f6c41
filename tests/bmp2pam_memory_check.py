#!/usr/bin/env python3
"""bmp2pam under a 200 MB address-space limit on a 300 MB run-length file that
holds a 1 x 1 picture: the reader must not need memory in proportion to the file.

    bmp2pam_memory_check.py BMP2PAM WORK_FOLDER
"""
import os
import resource
import struct
import subprocess
import sys

FILE_BYTES = 300 * 1000 * 1000
LIMIT_BYTES = 200000 * 1024  # as ulimit -v 200000


def write_sparse_rle(path):
    palette = struct.pack("<I", 0x00336699)
    runs = bytes([1, 0, 0, 1])  # one pixel of colour 0, end of bitmap
    offset = 14 + 40 + len(palette)
    info = struct.pack("<IiiHHIIiiII", 40, 1, 1, 1, 8, 1, len(runs), 2835, 2835, 1, 0)
    header = b"BM" + struct.pack("<IHHI", FILE_BYTES, 0, 0, offset)
    with open(path, "wb") as f:
        f.write(header + info + palette + runs)
        f.truncate(FILE_BYTES)  # the rest reads as zeros and takes no disk space


def main():
    decoder, work = sys.argv[1:]
    os.makedirs(work, exist_ok=True)
    picture = os.path.join(work, "large-rle.bmp")
    output = os.path.join(work, "large-rle.pam")
    write_sparse_rle(picture)
    try:
        if os.path.exists(output):
            os.remove(output)
        limit = lambda: resource.setrlimit(resource.RLIMIT_AS, (LIMIT_BYTES, LIMIT_BYTES))
        run = subprocess.run([decoder, picture, output], preexec_fn=limit, capture_output=True, text=True)
        print(run.stdout + run.stderr, end="")
        if run.returncode != 0:
            print(f"FAIL bmp2pam ended with status {run.returncode}")
            return 1
        with open(output, "rb") as f:
            pam = f.read()
        if b"WIDTH 1\nHEIGHT 1\n" not in pam or not pam.endswith(bytes([0x33, 0x66, 0x99])):
            print("FAIL the picture written is not the file's one pixel")
            return 1
        return 0
    finally:
        os.remove(picture)


if __name__ == "__main__":
    sys.exit(main())
