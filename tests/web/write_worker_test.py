#!/usr/bin/python3
"""The service worker's writer: a site whose files differ in any way gets a worker of another
version (so that browsers replace the old site's files), and the same files give the same worker.
   write_worker_test.py WRITE_WORKER_PY TEMPLATE WORK_DIR"""
import pathlib
import re
import shutil
import subprocess
import sys

writer, template, work = sys.argv[1], pathlib.Path(sys.argv[2]), pathlib.Path(sys.argv[3])
FILES = {"index.html": b"<!DOCTYPE html>\n<title>danse</title>\n", "danse.js": b"var Module = {};\n",
         "danse.wasm": b"\0asm\1\0\0\0"}


# Each change takes the site's folder, the names given and the template's text, and returns the
# names and text to write the second worker from.
def Nothing(site, names, text):
    return names, text


def OtherOrder(site, names, text):
    return names[::-1], text


def ModuleByte(site, names, text):
    (site / "danse.wasm").write_bytes(b"\0asm\1\0\0\1")
    return names, text


def ByteMoved(site, names, text):
    (site / "danse.js").write_bytes(FILES["danse.js"][:-1])
    (site / "danse.wasm").write_bytes(b"\n" + FILES["danse.wasm"])
    return names, text


def FileMore(site, names, text):
    (site / "favicon.png").write_bytes(b"\x89PNG")
    return names + ["favicon.png"], text


def WorkerCode(site, names, text):
    return names, text + "\n// another rule\n"


# (what, the change, whether the worker's version changes)
CASES = [
    ("the same files again", Nothing, False),
    ("the same files named in another order", OtherOrder, False),
    ("a byte of the module changed", ModuleByte, True),
    ("a byte moved from one file to the next", ByteMoved, True),
    ("a file more", FileMore, True),
    ("the worker's own code changed", WorkerCode, True),
]


def Worker(site, names, text):
    """The worker written for the site: its version and its whole text."""
    (work / "template.js").write_text(text)
    subprocess.run(["/usr/bin/python3", writer, work / "template.js", site, *names], check=True)
    written = (site / "sw.js").read_text()
    return re.search(r'const Version = "([0-9a-f]+)";', written).group(1), written


failures = 0
for what, change, differs in CASES:
    site = work / "site"
    shutil.rmtree(site, ignore_errors=True)
    site.mkdir(parents=True)
    for name, data in FILES.items():
        (site / name).write_bytes(data)
    names, text = list(FILES), template.read_text()
    before, beforeText = Worker(site, names, text)
    after, afterText = Worker(site, *change(site, names, text))
    ok = (before != after) == differs and (differs or beforeText == afterText)
    failures += not ok
    print(f"{'ok  ' if ok else 'FAIL'} {what}: version {before}, then {after}", flush=True)
sys.exit(1 if failures else 0)
