#!/usr/bin/python3
"""The image side of the screenshot scripts (Pillow and optipng).

  shots.py crop SHOT X Y W H OUT       cuts a window out of a screenshot, saves it optimised
                                       (optipng, lossless) and notes its size in sizes.txt beside it
  shots.py has-red SHOT X Y W H        exits 0 when that rectangle holds an error icon's red
  shots.py check DIR NAME[=WxH]... [--differ A:B]...
                                       checks each DIR/NAME.png: there, of the size noted (and
                                       given), not of one colour, under 100 KB; --differ: A and B
                                       are not the same picture
  shots.py run DIR NAME[=WxH]... [--differ A:B]... -- COMMAND...
                                       runs the capture COMMAND, then checks as above (for CTest);
                                       exits 77, skipped, when the capture does
"""
import argparse
import os
import subprocess
import sys

from PIL import Image, ImageChops

MaxBytes = 100 * 1024
Skipped = 77  # a capture with nothing to capture (no web build), passed on to CTest


def crop(args):
    with Image.open(args.shot) as shot:
        if args.x < 0 or args.y < 0 or args.x + args.w > shot.width or args.y + args.h > shot.height:
            sys.exit(f"{args.w}x{args.h}+{args.x}+{args.y} is not all on the {shot.width}x{shot.height} screen")
        shot.convert("RGB").crop((args.x, args.y, args.x + args.w, args.y + args.h)).save(args.out)
    subprocess.run(["optipng", "-quiet", "-o5", "-strip", "all", args.out], check=True)
    name = os.path.splitext(os.path.basename(args.out))[0]
    with open(os.path.join(os.path.dirname(os.path.abspath(args.out)), "sizes.txt"), "a") as sizes:
        sizes.write(f"{name} {args.w}x{args.h}\n")


def has_red(args):
    with Image.open(args.shot) as shot:
        area = shot.convert("RGB").crop((args.x, args.y, args.x + args.w, args.y + args.h))
        found = any(r >= 160 and g <= 80 and b <= 80 for r, g, b in area.getdata())
    sys.exit(0 if found else 1)


def check(args):
    noted = {}
    sizes = os.path.join(args.dir, "sizes.txt")
    if os.path.exists(sizes):
        with open(sizes) as lines:
            noted = dict(line.split() for line in lines if line.strip())
    faults = []
    for wanted in args.names:
        name, _, size = wanted.partition("=")
        path = os.path.join(args.dir, name + ".png")
        if not os.path.exists(path):
            faults.append(f"{name}: no picture")
            continue
        with Image.open(path) as picture:
            shape = f"{picture.width}x{picture.height}"
            colours = picture.convert("RGB").getcolors(maxcolors=2)
        print(f"{name}: {shape}, {os.path.getsize(path)} bytes")
        if name not in noted:
            faults.append(f"{name}: its window's size was not noted")
        elif shape != noted[name]:
            faults.append(f"{name}: {shape}, but its window was {noted[name]}")
        if size and shape != size:
            faults.append(f"{name}: {shape}, not {size}")
        if colours is not None and len(colours) < 2:
            faults.append(f"{name}: blank, all of one colour")
        if os.path.getsize(path) >= MaxBytes:
            faults.append(f"{name}: {os.path.getsize(path)} bytes, not under {MaxBytes}")
    for pair in args.differ:
        first, second = (os.path.join(args.dir, n + ".png") for n in pair.split(":"))
        if os.path.exists(first) and os.path.exists(second):
            with Image.open(first) as a, Image.open(second) as b:
                if a.size == b.size and ImageChops.difference(a.convert("RGB"), b.convert("RGB")).getbbox() is None:
                    faults.append(f"{pair.replace(':', ' and ')} are the same picture")
    for fault in faults:
        print("FAIL:", fault, file=sys.stderr)
    sys.exit(1 if faults else 0)


def run(args):
    if not args.capture:
        sys.exit("run: no capture command after --")
    status = subprocess.run(args.capture).returncode
    if status == Skipped:
        sys.exit(Skipped)
    if status != 0:
        sys.exit(f"the capture failed (status {status})")
    check(args)


def main():
    argv = sys.argv[1:]
    capture = argv[argv.index("--") + 1:] if "--" in argv else []
    argv = argv[:argv.index("--")] if "--" in argv else argv
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    commands = parser.add_subparsers(dest="command", required=True)
    for name, handler in (("crop", crop), ("has-red", has_red)):
        command = commands.add_parser(name)
        command.add_argument("shot")
        for coordinate in "xywh":
            command.add_argument(coordinate, type=int)
        if name == "crop":
            command.add_argument("out")
        command.set_defaults(handler=handler)
    for name, handler in (("check", check), ("run", run)):
        command = commands.add_parser(name)
        command.add_argument("dir")
        command.add_argument("names", nargs="+")
        command.add_argument("--differ", action="append", default=[])
        command.set_defaults(handler=handler)
    args = parser.parse_args(argv)
    args.capture = capture
    args.handler(args)


if __name__ == "__main__":
    main()
