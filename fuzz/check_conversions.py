#!/usr/bin/env python3
"""Fails unless the fuzz target, given seed conversions, makes their outputs.

A fuzz target that stops short of the conversion (a fence that refuses the
names the program uses, a folder the names are not looked up in) still runs
without a finding, but tests only the command line and the prompts; one
whose replies no longer reach the keyboard tests only the first question.
This replays seeds that convert (WAV to VOC, headerless data to SND, each
from the command line, and from replies to every prompt and to the
headerless questions, some refused and asked again, one answered on the
last reply line that the target gives) through the target
itself and checks, in the files the run left behind, that the run
ended with status 0, that the output exists under its name with the new
format's tag at its start and the input's samples at its end, and that the
input is unchanged.

usage: check_conversions.py FUZZ_TARGET
"""
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_corpus  # noqa: E402

# seed, output name, the tag the output starts with
CONVERSIONS = [
    ("wav_to_voc", "OUT.VOC", b"Creative Voice File\x1a"),
    ("raw_to_snd", "OUT.SND", b"SOUND\x1a"),
    # Typed at the prompt, the name is made as typed.
    ("all_prompts", "out.voc", b"Creative Voice File\x1a"),
    ("raw_redo", "OUT.SND", b"SOUND\x1a"),
    ("good_letter_last", "OUT.VOC", b"Creative Voice File\x1a"),
    # A copy made by the stand-in for a program that COMSPEC names.
    ("program_copies_new", "OUT.VOC", b"Creative Voice File\x1a"),
    ("program_copies_old", "OLD.VOC", b"Creative Voice File\x1a"),
]
# Bytes at the end of the file that no header covers: the copied samples.
SAMPLE_TAIL = 16


def file_bytes_of(seed):
    """The sound file's bytes in a seed (its layout: make_corpus.seed)."""
    tail, replies, faults = seed[0], seed[1] | seed[2] << 8, seed[3] % 5
    return seed[4 + 3 * faults + tail + replies:]


def problems_of(target, name, output, tag, work):
    seed_path = os.path.join(work, name)
    kept = os.path.join(work, name + ".kept")
    with open(seed_path, "wb") as out:
        out.write(make_corpus.SEEDS[name])
    run = subprocess.run([target, seed_path], env=dict(os.environ, PELATONE_FUZZ_KEEP=kept),
                         stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
                         errors="replace")
    statuses = [line for line in run.stdout.splitlines() if line.startswith("status ")]
    if run.returncode != 0 or not statuses or any(s != "status 0" for s in statuses):
        return [f"the run ended with {statuses or 'no status'} (target exit {run.returncode}):"
                f"\n{run.stdout}"]
    found = []
    source = file_bytes_of(make_corpus.SEEDS[name])
    path = os.path.join(kept, output)
    if not os.path.isfile(path):
        return [f"no {output} was made; the folder holds {sorted(os.listdir(kept))}"]
    with open(path, "rb") as f:
        made = f.read()
    if not made.startswith(tag):
        found.append(f"{output} starts with {made[:len(tag)]!r}, not {tag!r}")
    if len(made) != len(source) or made[-SAMPLE_TAIL:] != source[-SAMPLE_TAIL:]:
        found.append(f"{output} holds {len(made)} bytes that do not end in the input's samples")
    with open(os.path.join(kept, make_corpus.INPUT_NAME), "rb") as f:
        if f.read() != source:
            found.append("the input was changed")
    return found


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: check_conversions.py FUZZ_TARGET")
    target = sys.argv[1]
    failed = False
    with tempfile.TemporaryDirectory() as work:
        for name, output, tag in CONVERSIONS:
            found = problems_of(target, name, output, tag, work)
            for problem in found:
                print(f"check_conversions: seed {name}: {problem}", file=sys.stderr)
            if found:
                failed = True
            else:
                print(f"check_conversions: seed {name} made {output}")
    if failed:
        sys.exit("check_conversions: the fuzz target does not reach the conversion")


if __name__ == "__main__":
    main()
