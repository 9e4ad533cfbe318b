#!/usr/bin/env python3
"""Writes the seed corpus of the keys fuzz target into the directory given.

Each seed is one input in the target's layout (fuzz/keys_fuzz.cc): a byte
that picks the part, then the part's bytes. The seeds give each part what a
person types: keys with the escape sequences of the cursor and editing keys,
reply lines edited and entered, numbers in every form the scanner reads, and
numbers whose forms are plain digits and exponents.
"""
import os
import struct
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_corpus  # noqa: E402

KEYS, EDITOR, SCANNER, FORM = range(4)

# The bytes a terminal sends for the editing keys.
LEFT, RIGHT, HOME, END = b"\x1b[D", b"\x1b[C", b"\x1b[H", b"\x1b[F"
DELETE, INSERT, CTRL_END = b"\x1b[3~", b"\x1b[2~", b"\x1b[1;5F"


def keys(data):
    return bytes([KEYS]) + data


def editor(limit, data, terminal=True):
    """A part byte of EDITOR draws on a terminal, EDITOR + 4 on a pipe."""
    return bytes([EDITOR if terminal else EDITOR + 4, limit]) + data


def scanner(start, reply):
    return bytes([SCANNER, start]) + reply.encode("latin-1")


def form(kind, value):
    """The value as the 4 bytes of a float ("f") or an int ("i")."""
    return bytes([FORM]) + struct.pack("<" + kind, value)


SEEDS = {
    "keys_plain": keys(b"in.wav\r"),
    "keys_cursor": keys(b"ab" + LEFT + RIGHT + HOME + END + b"\x1bOD\x1bOH\r"),
    "keys_editing": keys(b"xy" + DELETE + INSERT + CTRL_END + b"\x7f\x08\t\x03\x04"),
    "keys_cut_sequence": keys(b"a\x1b["),
    "keys_lone_escape": keys(b"\x1bq\x1b"),
    "editor_typed": editor(80, b"out.voc\r"),
    "editor_edited": editor(80, b"outvoc" + LEFT * 3 + b"." + END + DELETE + b"\r"),
    "editor_inserting": editor(20, b"abc" + HOME + INSERT + b"xyz" + CTRL_END + b"\r"),
    "editor_full": editor(4, b"abcdefg\tq\x7f\r"),
    "editor_ended": editor(80, b"half" + b"\x03" + b"next\r" + b"more\x04"),
    "editor_wrapping": editor(255, b"w" * 200 + HOME + b"\x7f" + END + b"\r"),
    "editor_on_a_pipe": editor(80, b"out" + LEFT + b"x\r", terminal=False),
    "scanner_decimal": scanner(0, "22050"),
    "scanner_blanks": scanner(0, "22 050"),
    "scanner_fraction": scanner(2, "  -1.5E+3!"),
    "scanner_exponent_d": scanner(0, "12D-2#"),
    "scanner_hex": scanner(0, "&HAC44"),
    "scanner_octal": scanner(1, " &O777%"),
    "scanner_bare_octal": scanner(0, "&17&"),
    "scanner_overflow": scanner(0, "40000%"),
    "scanner_mismatch": scanner(0, "2.5%"),
    "scanner_large": scanner(0, "1E+39"),
    "form_speed": form("f", 22050.0),
    "form_fraction": form("f", 0.5),
    "form_negative": form("f", -7.0),
    "form_int_speed": form("i", 22050),
    "form_int_negative": form("i", -1),
    "form_exponent_large": form("f", 10000000.0),
    "form_exponent_small": form("f", -1.5e-08),
    "form_largest": form("f", 3.4028235e+38),
    "form_smallest": form("f", 1e-45),
    "form_int_lowest": form("i", -2147483648),
    "form_int_highest": form("i", 2147483647),
    "form_plain_highest": form("f", 9999999.0),
    "form_plain_lowest": form("f", 1e-07),
    "form_tenth": form("f", 0.1),
}


if __name__ == "__main__":
    make_corpus.write_seeds(SEEDS, "usage: make_keys_corpus.py DIRECTORY")
