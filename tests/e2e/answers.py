#!/usr/bin/python3
"""Whether a program is back in its event loop: one call to its window on the accessibility
bus, which a program busy elsewhere (in a dance) answers only once it gets back there.
  answers.py APP WINDOW      exits 0 when answered, 1 when not (yet)
"""
import sys

import pyatspi


def main():
    app_name, window_name = sys.argv[1:3]
    try:
        for app in pyatspi.Registry.getDesktop(0):
            if app is None or app.name != app_name:
                continue
            for window in app:
                if window is not None and window.name == window_name:
                    # Never cached: each call goes to the program.
                    window.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
                    return 0
    except Exception as error:  # a call that timed out while the program was busy
        print(f"not answered: {error}", file=sys.stderr)
    return 1


if __name__ == "__main__":
    sys.exit(main())
