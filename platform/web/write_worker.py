#!/usr/bin/python3
"""Writes the site's service worker from its template: the page's own files it keeps, and a
version drawn from their bytes, so that a site with any file changed is a new version that
replaces the old one's files on the next visit.

  write_worker.py TEMPLATE SITE_DIR FILE...   writes SITE_DIR/sw.js; each FILE is in SITE_DIR"""
import hashlib
import json
import pathlib
import sys


def Version(template, site, names):
    # The template's own text counts too: a worker that does otherwise is a new version.
    digest = hashlib.sha256(template.encode())
    for name in names:
        data = (site / name).read_bytes()
        # Each file's name and length before its bytes: no two sets of files read the same.
        digest.update(f"{name}\0{len(data)}\0".encode())
        digest.update(data)
    return digest.hexdigest()[:16]


def main():
    if len(sys.argv) < 4:
        sys.exit(__doc__)
    # In one order whatever the order given: the same files, the same worker.
    template, site, names = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2]), sorted(sys.argv[3:])
    text = template.read_text()
    text = text.replace("@VERSION@", Version(text, site, names)).replace("@PAGE_FILES@", json.dumps(names))
    (site / "sw.js").write_text(text)


if __name__ == "__main__":
    main()
