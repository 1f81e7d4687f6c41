"""The table of figures in density.json, for the end-to-end checks written in Python:

   Figures(144)["button"]   # (24, 12, 170, 62)

A density the table has no figures for is an error, not a guess."""
import json
from pathlib import Path

TABLE = Path(__file__).resolve().parent / "density.json"


def Figures(pixelsPerInch):
    """The figures at pixelsPerInch, lists as tuples."""
    table = json.loads(TABLE.read_text())
    try:
        row = table[str(int(pixelsPerInch))]
    except KeyError:
        raise KeyError(f"{TABLE} has no figures at {pixelsPerInch} pixels per inch") from None
    return {name: tuple(value) if isinstance(value, list) else value for name, value in row.items()}
