"""The table of figures in density.json, for the end-to-end checks written in Python:

   Figures(144)["button"]                          # (24, 12, 170, 62)
   Opening(192, "mademoiselle.bmp")                # {"size": (600, 800), "shown": (200, 200, 600, 682)}

A density or a picture the table has no figures for is an error, not a guess."""
import json
from pathlib import Path

TABLE = Path(__file__).resolve().parent / "density.json"


def Tuples(value):
    """value with its lists as tuples, its dictionaries' too."""
    if isinstance(value, dict):
        return {name: Tuples(inner) for name, inner in value.items()}
    return tuple(value) if isinstance(value, list) else value


def Figures(pixelsPerInch):
    """The figures at pixelsPerInch, lists as tuples."""
    table = json.loads(TABLE.read_text())
    try:
        row = table[str(int(pixelsPerInch))]
    except KeyError:
        raise KeyError(f"{TABLE} has no figures at {pixelsPerInch} pixels per inch") from None
    return Tuples(row)


def Opening(pixelsPerInch, picture):
    """Where the opening drawing of a dance of picture (a name of the table's openings) goes at
    pixelsPerInch: the picture's size on the canvas and the rectangle it shows in."""
    try:
        return Figures(pixelsPerInch)["openings"][picture]
    except KeyError:
        raise KeyError(f"{TABLE} has no opening of {picture!r} at {pixelsPerInch} pixels per inch") from None
