#!/usr/bin/env python3
"""Fails unless the keys fuzz target's seeds reach each of its four parts.

A target whose input layout no longer leads where it should (a part number
that picks another part, a seed that no longer decodes into the keys it was
written for) still runs without a finding, but fuzzes less than it claims.
This runs the seeds through the target with PELATONE_FUZZ_REPORT set and
checks that, taken together, they decoded a plain character and an escape
sequence, entered an edited reply line, drew one on a terminal and on a pipe, had a number accepted by the
scanner, and wrote a float both in plain digits and with an exponent that
read back as itself.

usage: check_keys.py FUZZ_TARGET SEED_DIRECTORY
"""
import os
import subprocess
import sys

WANTED = [
    ("keys", "character"),
    ("keys", "sequence"),
    ("editor", "entered"),
    ("view", "live"),
    ("view", "whole"),
    ("scanner", "accepted"),
    ("form", "plain"),
    ("form", "exponent"),
]


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: check_keys.py FUZZ_TARGET SEED_DIRECTORY")
    target, seeds = sys.argv[1:]
    files = sorted(os.path.join(seeds, name) for name in os.listdir(seeds))
    run = subprocess.run([target, "-runs=1", *files],
                         env=dict(os.environ, PELATONE_FUZZ_REPORT="1"),
                         stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
                         errors="replace")
    if run.returncode != 0:
        sys.exit(f"check_keys: the seeds' run failed (exit {run.returncode}):\n{run.stdout}")
    reached = {tuple(line.split()[1:3]) for line in run.stdout.splitlines()
               if line.startswith("reached ")}
    missing = [f"{part} {what}" for part, what in WANTED if (part, what) not in reached]
    for part, what in WANTED:
        if (part, what) in reached:
            print(f"check_keys: the seeds reached {part} {what}")
    if missing:
        sys.exit("check_keys: the seeds do not reach " + ", ".join(missing))


if __name__ == "__main__":
    main()
