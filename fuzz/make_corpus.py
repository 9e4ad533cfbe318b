#!/usr/bin/env python3
"""Writes the seed corpus of the fuzz target into the directory given.

Each seed is one input in the target's layout: one byte with the length of
the command tail, two bytes (least significant first) with the length of the
replies, the tail, the replies, then the bytes of the sound file, which the
target stores as in.wav. The seeds are small sound files of every kind the
program reads (WAV, VOC with time constants in each band, SND, headerless
data, files cut short) under typical command tails and replies.
"""
import os
import struct
import sys


def ramp(count):
    return bytes((0x80 + i * 7) & 0xFF for i in range(count))


def wav(rate, samples):
    data = ramp(samples)
    return (b"RIFF" + struct.pack("<I", 36 + samples) + b"WAVEfmt " +
            struct.pack("<IHHIIHH", 16, 1, 1, rate, rate, 1, 8) +
            b"data" + struct.pack("<I", samples) + data)


def voc(time_constant, samples):
    block_length = samples + 2
    return (b"Creative Voice File\x1a" + struct.pack("<HHH", 26, 0x010A, 0x1129) +
            bytes([1]) + block_length.to_bytes(3, "little") +
            bytes([time_constant, 0]) + ramp(samples) + b"\x00")


def snd(rate, samples):
    header = (b"SOUND\x1a" + struct.pack("<HIIIHHHH", 0, samples, 0, samples,
                                          rate, 0, 10, 4) + b"Test sound  ")
    return header.ljust(128, b"\x00") + ramp(samples)


def raw(samples):
    return ramp(samples)


def seed(tail, replies, file_bytes):
    tail = tail.encode("latin-1")
    replies = replies.encode("latin-1")
    assert len(tail) < 256 and len(replies) < 65536
    return bytes([len(tail)]) + struct.pack("<H", len(replies)) + tail + replies + file_bytes


SEEDS = {
    # Everything on the command line, each source kind to each target.
    "wav_to_voc": seed("IN.WAV OUT.VOC V", "", wav(11025, 64)),
    "wav_to_snd": seed("in.wav out.snd s", "Bell sound\n", wav(22050, 64)),
    "wav_to_wav": seed("IN.WAV OUT.WAV W", "", wav(8000, 40)),
    "voc_band_low": seed("IN.WAV OUT.WAV W", "", voc(150, 48)),
    "voc_band_mid": seed("IN.WAV OUT.SND S", "A voc file\n", voc(210, 48)),
    "voc_band_high": seed("IN.WAV OUT.WAV W", "", voc(60, 48)),
    "voc_out_of_band": seed("IN.WAV OUT.WAV W", "", voc(100, 48)),
    "snd_to_wav": seed("IN.WAV OUT.WAV W", "", snd(11025, 64)),
    "snd_to_voc": seed("IN.WAV OUT.VOC V", "", snd(44100, 64)),
    "raw_args": seed("IN.WAV OUT.WAV W 11025 100", "", raw(100)),
    "raw_hex_speed": seed("IN.WAV OUT.VOC V &HAC44 100", "", raw(100)),
    # Headerless data with the questions answered, some out of range first.
    "raw_asked": seed("IN.WAV OUT.VOC V", "11025\n100\n", raw(100)),
    "raw_redo": seed("IN.WAV OUT.SND S", "abc\n100\n22050\n-5\n300\nRaw data\n", raw(300)),
    # Everything asked at the prompts.
    "all_prompts": seed("", "in.wav\nout.voc\nv\n", wav(11025, 32)),
    "bad_letter_then_good": seed("IN.WAV OUT.VOC", "x\nW\n", wav(11025, 32)),
    # Wildcards and derived output names.
    "wildcards": seed("*.WAV *.VOC V", "", wav(11025, 32)),
    "wildcard_question": seed("I?.* OUT.* S", "Desc\n", snd(8000, 32)),
    # Failures: a missing file, a bad output name, in place, usage.
    "missing_file": seed("NONE.WAV OUT.VOC V", "", wav(11025, 16)),
    "bad_output": seed("IN.WAV OUT?.VOC V", "", wav(11025, 16)),
    "in_place": seed("IN.WAV IN.WAV V", "", wav(11025, 16)),
    "usage": seed("/?", "", b""),
    "two_arguments": seed("IN.WAV\x00OUT.VOC\x00V", "", wav(11025, 16)),
    # Files cut short: inside the first record, behind a tag, empty.
    "short_wav": seed("IN.WAV OUT.VOC V", "", wav(11025, 0)[:10]),
    "short_voc": seed("IN.WAV OUT.WAV W", "", voc(150, 0)[:20]),
    "tag_only": seed("IN.WAV OUT.SND S", "x\n", b"SOUN"),
    "empty_file": seed("IN.WAV OUT.WAV W", "8000\n10\n", b""),
}


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: make_corpus.py DIRECTORY")
    directory = sys.argv[1]
    os.makedirs(directory, exist_ok=True)
    for name, data in SEEDS.items():
        with open(os.path.join(directory, name), "wb") as out:
            out.write(data)


if __name__ == "__main__":
    main()
