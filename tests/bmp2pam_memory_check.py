#!/usr/bin/env python3
"""What a load costs in memory, through bmp2pam:

- a 300 MB run-length file that holds a 1 x 1 picture, under a 200 MB
  address-space limit: the reader must not need memory in proportion to the file;
- a 60-byte run-length file of 32768 x 32768 pixels that sets none of them (a
  run-length bomb): decoded with a peak resident size under 100 MB, as pixels
  the data never sets cost nothing; under the 200 MB limit its 4 GiB of pixels
  cannot be had, and the load says so (EOutOfMemory).

    bmp2pam_memory_check.py [--runner PROGRAM] BMP2PAM WORK_FOLDER

With a runner (Wine for the Windows build), BMP2PAM runs under it and only the
peak is checked: the runner itself reserves more address space than the limit.
"""
import os
import resource
import struct
import subprocess
import sys

FILE_BYTES = 300 * 1000 * 1000
LIMIT_BYTES = 200000 * 1024  # as ulimit -v 200000
BOMB_SIDE = 32768
PEAK_LIMIT_KB = 100 * 1000


def bmp(width, height, bit_count, compression, runs, file_bytes=None):
    palette = struct.pack("<I", 0x00336699)
    offset = 14 + 40 + len(palette)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, bit_count, compression, len(runs), 2835, 2835, 1, 0)
    size = file_bytes if file_bytes is not None else offset + len(runs)
    return b"BM" + struct.pack("<IHHI", size, 0, 0, offset) + info + palette + runs


def write_sparse_rle(path):
    runs = bytes([1, 0, 0, 1])  # one pixel of colour 0, end of bitmap
    with open(path, "wb") as f:
        f.write(bmp(1, 1, 8, 1, runs, FILE_BYTES))
        f.truncate(FILE_BYTES)  # the rest reads as zeros and takes no disk space


def write_bomb(path):
    data = bmp(BOMB_SIDE, BOMB_SIDE, 4, 2, bytes([0, 1]))  # RLE4, end of bitmap at once
    assert len(data) == 60
    with open(path, "wb") as f:
        f.write(data)


def limit_address_space():
    resource.setrlimit(resource.RLIMIT_AS, (LIMIT_BYTES, LIMIT_BYTES))


def run(command, limited):
    """Runs command; returns its status, its output and its peak resident size in KB."""
    process = subprocess.Popen(command, preexec_fn=limit_address_space if limited else None,
                               stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    output = process.stdout.read()
    _, status, usage = os.wait4(process.pid, 0)
    process.returncode = os.waitstatus_to_exitcode(status)
    return process.returncode, output, usage.ru_maxrss


def check_sparse_file(decoder, work):
    picture = os.path.join(work, "large-rle.bmp")
    output = os.path.join(work, "large-rle.pam")
    write_sparse_rle(picture)
    try:
        if os.path.exists(output):
            os.remove(output)
        status, text, _ = run(decoder + [picture, output], limited=True)
        print(text, end="")
        if status != 0:
            return f"bmp2pam ended with status {status} on the 300 MB file"
        with open(output, "rb") as f:
            pam = f.read()
        if b"WIDTH 1\nHEIGHT 1\n" not in pam or not pam.endswith(bytes([0x33, 0x66, 0x99])):
            return "the picture written is not the 300 MB file's one pixel"
        return None
    finally:
        os.remove(picture)


def check_bomb(decoder, work, limited):
    picture = os.path.join(work, "bomb.bmp")
    write_bomb(picture)
    status, text, peak = run(decoder + [picture], limited)
    print(text, end="")
    print(f"bomb{' under the address-space limit' if limited else ''}: status {status}, peak {peak} KB")
    if limited:
        if status != 1 or "EOutOfMemory" not in text:
            return "the bomb's pixels under the limit did not end in EOutOfMemory"
        return None
    if status != 0 or f"{BOMB_SIDE} x {BOMB_SIDE}" not in text:
        return f"bmp2pam did not decode the bomb (status {status})"
    if peak >= PEAK_LIMIT_KB:
        return f"the bomb took {peak} KB at its peak, not under {PEAK_LIMIT_KB} KB"
    return None


def main():
    args = sys.argv[1:]
    runner = []
    if args[:1] == ["--runner"]:
        runner, args = [args[1]], args[2:]
    decoder, work = runner + [args[0]], args[1]
    os.makedirs(work, exist_ok=True)
    failures = [check_bomb(decoder, work, limited=False)]
    if not runner:
        failures += [check_sparse_file(decoder, work), check_bomb(decoder, work, limited=True)]
    failures = [f for f in failures if f]
    for failure in failures:
        print("FAIL " + failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
