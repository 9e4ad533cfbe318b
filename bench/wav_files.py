#!/usr/bin/env python3
"""The benchmark's input files, and a check of its outputs that does not
rely on the program.

  wav_files.py large FILE BYTES       one 8-bit mono WAV file of BYTES bytes
  wav_files.py batch DIR COUNT BYTES  COUNT WAV files T0000000.WAV ... in DIR
  wav_files.py kept DIR               every X.VOC in DIR beside its X.WAV:
                                      same size, a VOC signature, the bytes
                                      after the 44-byte WAV header unchanged

Batch file number i has sample rate and first samples taken from i % 2000,
so batches of 200, 2,000 and 20,000 files repeat the same 2,000 contents
under their own names, and a mix-up between files shows in a checksum.
"""
import os
import struct
import sys

WAV_HEADER_BYTES = 44
DISTINCT_FILES = 2000
VOC_SIGNATURE = b"Creative Voice File\x1a"


def wav_header(rate, data_bytes):
    return (b"RIFF" + struct.pack("<I", 36 + data_bytes) + b"WAVEfmt " +
            struct.pack("<IHHIIHH", 16, 1, 1, rate, rate, 1, 8) +
            b"data" + struct.pack("<I", data_bytes))


def tone_period(samples):
    """One period of a triangle tone around the 8-bit midpoint 128."""
    half = samples // 2
    rising = [28 + 200 * k // half for k in range(half)]
    falling = [228 - 200 * k // (samples - half) for k in range(samples - half)]
    return bytes(rising + falling)


def write_large(path, total_bytes):
    rate = 22050
    data_bytes = total_bytes - WAV_HEADER_BYTES
    period = tone_period(50)  # 441 Hz at 22050 Hz
    chunk = period * ((1 << 20) // len(period))
    with open(path, "wb") as out:
        out.write(wav_header(rate, data_bytes))
        left = data_bytes
        while left > 0:
            piece = chunk if left >= len(chunk) else chunk[:left]
            out.write(piece)
            left -= len(piece)


def write_batch(directory, count, file_bytes):
    data_bytes = file_bytes - WAV_HEADER_BYTES
    period = tone_period(25)
    samples = (period * (data_bytes // len(period) + 1))[:data_bytes]
    for i in range(count):
        content = i % DISTINCT_FILES
        rate = 8000 + 17 * content  # 8000 to 41983 Hz
        stamp = struct.pack("<I", content)
        body = wav_header(rate, data_bytes) + stamp + samples[len(stamp):]
        with open(os.path.join(directory, "T%07d.WAV" % i), "wb") as out:
            out.write(body)


def check_kept(directory):
    checked = 0
    for name in sorted(os.listdir(directory)):
        if not name.endswith(".VOC"):
            continue
        with open(os.path.join(directory, name), "rb") as f:
            converted = f.read()
        with open(os.path.join(directory, name[:-4] + ".WAV"), "rb") as f:
            original = f.read()
        if (len(converted) != len(original) or
                not converted.startswith(VOC_SIGNATURE) or
                converted[WAV_HEADER_BYTES:] != original[WAV_HEADER_BYTES:]):
            print("%s: not its WAV file with a VOC header" % name, file=sys.stderr)
            return 1
        checked += 1
    if checked == 0:
        print("%s: no VOC files" % directory, file=sys.stderr)
        return 1
    return 0


def main(argv):
    if len(argv) == 4 and argv[1] == "large":
        write_large(argv[2], int(argv[3]))
    elif len(argv) == 5 and argv[1] == "batch":
        write_batch(argv[2], int(argv[3]), int(argv[4]))
    elif len(argv) == 3 and argv[1] == "kept":
        return check_kept(argv[2])
    else:
        print(__doc__, file=sys.stderr)
        return 2
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
