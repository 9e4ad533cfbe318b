#!/usr/bin/env python3
"""Converted files opened by audio readers nobody here wrote.

Every source kind (WAV, VOC, SND, headerless) is converted to every target
(W, V, S) by the built program; sox, ffmpeg/ffprobe, libsndfile's
sndfile-info and Python's wave module then open the output, and their printed
verdicts are checked against the header the program wrote. Each conversion
also checks that the input is untouched, that the header bytes follow the
layout, and that every byte behind the header is the input's. Files as sox
and ffmpeg make them today, made by them in the test, either play as their
source did or are refused; sizes of 16 MiB and more keep their fourth byte.

Usage: real_readers_test.py PELATONE [unittest names...]
Set PELATONE_READERS_LOG=FILE to append every reader command and its output.
"""

import io
import math
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest
import wave
from fractions import Fraction

PELATONE = None  # path of the program, from the command line
DESCRIPTION = "Twelve chars"

# Header lengths in whole 8-byte records: what each writer covers.
RECORDS_END = {"W": 48, "V": 32, "S": 128}
EXTENSION = {"W": "WAV", "V": "VOC", "S": "SND"}
# The SoundTool header as sox reads and writes it is 124 bytes long.
SOX_SNDT_HEADER = 124


def tone(count, rate, frequency=440.0):
    """A sine in 8-bit unsigned samples."""
    return bytes(int(128 + 100 * math.sin(2 * math.pi * frequency * i / rate))
                 for i in range(count))


def wav_source(rate, count):
    """A WAV file as Python's wave module writes it (RIFF length 36 + count)."""
    buffer = io.BytesIO()
    with wave.open(buffer, "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(1)
        out.setframerate(rate)
        out.writeframes(tone(count, rate))
    return buffer.getvalue()


def voc_source(time_constant, count):
    """A VOC file: header, one sound block of `count` samples, terminator."""
    header = b"Creative Voice File\x1a" + struct.pack("<HHH", 26, 0x010A, 0x1129)
    block = b"\x01" + struct.pack("<I", count + 2)[:3] + bytes([time_constant, 0])
    return header + block + tone(count, 1000000 // (256 - time_constant)) + b"\x00"


def snd_source(rate, count):
    """An SND file: 128-byte header holding `count` and `rate`, then samples."""
    header = (b"SOUND\x1a\x00\x00" + struct.pack("<I", count) + bytes(4)
              + struct.pack("<IHH", count, rate, 0) + bytes([0x0A, 0, 4, 0])
              + b"Source sound" + bytes(88))
    assert len(header) == 128
    return header + tone(count, rate)


# name, bytes, extra command-line words; sizes chosen so that each source
# header is consistent with its own file length.
SOURCES = {
    "wav": ("SRC.WAV", wav_source(11025, 19964), []),   # RIFF length 20000
    "voc": ("SRC.VOC", voc_source(166, 15000), []),     # block length 15002
    "snd": ("SRC.SND", snd_source(22050, 12000), []),   # size 12000
    "raw": ("SRC.RAW", tone(9000, 8000), ["8000", "9000"]),
}


def source_fields(kind, data, extra):
    """The header values read from a source, as the layout places them:
    (size, rateLow, rateHigh), size being the 32-bit value, and for a VOC
    source its time constant as well."""
    if kind == "wav":
        return int.from_bytes(data[4:8], "little"), data[24], data[25]
    if kind == "snd":
        return int.from_bytes(data[8:12], "little"), data[20], data[21]
    if kind == "voc":
        t = data[30]
        for low, high, rate in ((150, 180, 11000), (200, 220, 22000), (35, 75, 5500)):
            if low < t < high:
                return int.from_bytes(data[27:30], "little"), rate & 0xFF, rate >> 8, t
        rate = min(voc_rate(t), 65535)
        return int.from_bytes(data[27:30], "little"), rate & 0xFF, rate >> 8, t
    speed, size = (int(word) for word in extra)
    return size & 0xFFFFFFFF, speed & 0xFF, (speed >> 8) & 0xFF


def voc_rate(time_constant):
    """1000000 / (256 - t) to the nearest whole number, halves to even."""
    return round(Fraction(1000000, 256 - time_constant))


def nearest_time_constant(rate):
    """The time constant whose rate 1000000 / (256 - t) is nearest; of two
    equally near, the lower."""
    return min(range(256), key=lambda t: (abs(Fraction(1000000, 256 - t) - rate), t))


def layout_header(target, size, rate_low, rate_high, kept_time_constant=None):
    """The header bytes a writer puts down for these values; a VOC source's
    time constant is written back by a VOC target."""
    low, middle, high, top = size.to_bytes(4, "little")
    if target == "W":
        m = middle - 2 if middle >= 2 else middle
        length = bytes([low, m, high, top])
        rate = bytes([rate_low, rate_high, 0, 0])
        return (b"RIFF" + length + b"WAVEfmt " + bytes([16, 0, 0, 0, 1, 0, 1, 0])
                + rate + rate + bytes([1, 0, 8, 0]) + b"data" + length)
    if target == "V" and kept_time_constant is not None:
        t = kept_time_constant
    elif target == "V":
        t = nearest_time_constant(rate_high * 256 + rate_low)
    if target == "V":
        return (b"Creative Voice File\x1a\x1a\x00\x0a\x01\x29\x11\x01"
                + bytes([low, middle, high, t, 0]))
    return (b"SOUND\x1a\x00\x00" + bytes([low, middle, high, top]) + bytes(4)
            + bytes([low, middle, high, top, rate_low, rate_high, 0, 0])
            + bytes([0x0A, 0, 4, 0]) + DESCRIPTION.encode().ljust(12)[:12] + bytes(88))


def log(command, text):
    path = os.environ.get("PELATONE_READERS_LOG")
    if path:
        with open(path, "a", encoding="utf-8") as out:
            out.write("$ " + " ".join(command) + "\n" + text.rstrip() + "\n\n")


def reader(*command, binary=False):
    """Runs a reader; gives (exit status, stdout, stderr)."""
    run = subprocess.run(list(command), capture_output=True, timeout=60)
    out = run.stdout if binary else run.stdout.decode("utf-8", "replace")
    err = run.stderr.decode("utf-8", "replace")
    log(command, (f"[{len(run.stdout)} bytes on stdout]" if binary else out) + err)
    return run.returncode, out, err


def field(pattern, text):
    match = re.search(pattern, text, re.MULTILINE)
    return match.group(1) if match else None


class Conversion:
    """One run of the program on one source in a fresh directory."""

    def __init__(self, test, kind, target, source=None):
        name, self.input, extra = source or SOURCES[kind]
        self.kind, self.target = kind, target
        self.directory = tempfile.mkdtemp(prefix="readers")
        test.addCleanup(shutil.rmtree, self.directory, True)
        source = os.path.join(self.directory, name)
        with open(source, "wb") as out:
            out.write(self.input)
        self.path = os.path.join(self.directory, "OUT." + EXTENSION[target])
        run = subprocess.run([PELATONE, name, os.path.basename(self.path), target] + extra,
                             cwd=self.directory, input=(DESCRIPTION + "\n").encode(),
                             capture_output=True, timeout=60)
        test.assertEqual(run.returncode, 0, run.stdout)
        self.transcript = run.stdout.decode("latin-1")
        with open(source, "rb") as f:
            test.assertTrue(f.read() == self.input, "input file changed")
        with open(self.path, "rb") as f:
            self.output = f.read()
        self.fields = source_fields(kind, self.input, extra)
        header = layout_header(target, *self.fields)
        end = RECORDS_END[target]
        test.assertEqual(self.output[:len(header)].hex(" "), header.hex(" "),
                         "header bytes differ from the layout")
        test.assertEqual(len(self.output), len(self.input))
        test.assertTrue(self.output[end:] == self.input[end:],
                        "bytes behind the header differ from the input's")
        if target == "W":  # record 6 keeps the first four sample bytes
            test.assertEqual(self.output[44:end], self.input[44:end])


def require_readers():
    missing = [tool for tool in ("sox", "ffmpeg", "ffprobe", "sndfile-info")
               if shutil.which(tool) is None]
    if missing:
        raise AssertionError("readers not installed (run scripts/install-packages): "
                             + ", ".join(missing))


class ReaderMatrix(unittest.TestCase):
    """Every source kind to every target, each output opened by the readers."""

    def setUp(self):
        require_readers()

    def test_every_source_to_every_target(self):
        for kind in SOURCES:
            for target in "WVS":
                with self.subTest(source=kind, target=target):
                    conversion = Conversion(self, kind, target)
                    {"W": self.check_wav, "V": self.check_voc,
                     "S": self.check_snd}[target](conversion)

    def check_wav(self, conversion):
        path, output = conversion.path, conversion.output
        rate = int.from_bytes(output[24:28], "little")
        declared = int.from_bytes(output[40:44], "little")
        samples = output[44:44 + declared]

        self.assertEqual(reader("sox", "--i", "-t", path)[1].strip(), "wav")
        self.assertEqual(reader("sox", "--i", "-r", path)[1].strip(), str(rate))
        status, out, err = reader("sox", path, "-n", "stat")
        self.assertNotRegex(out + err, r"WARN|FAIL")
        self.assertEqual(field(r"^Samples read:\s+(\d+)", err), str(declared), err)
        self.assertEqual(reader("sox", path, "-t", "u8", "-", binary=True)[1], samples)

        status, out, err = reader("sndfile-info", path)
        self.assertEqual(field(r"^Sample Rate : (\d+)", out), str(rate), out)
        self.assertEqual(field(r"^Frames\s+: (\d+)", out), str(declared), out)

        status, out, err = reader("ffprobe", "-v", "error", "-show_entries",
                                  "format=format_name:stream=codec_name,sample_rate,channels",
                                  "-of", "compact", path)
        self.assertIn("format|format_name=wav", out, err)
        self.assertIn(f"stream|codec_name=pcm_u8|sample_rate={rate}|channels=1", out, err)

        with wave.open(path, "rb") as opened:
            self.assertEqual((opened.getnchannels(), opened.getsampwidth(),
                              opened.getframerate(), opened.getnframes()),
                             (1, 1, rate, declared))
            # wave nests the data chunk in the RIFF chunk, which the header
            # says ends at byte 8 + the same length: 36 samples short.
            riff_end = 8 + int.from_bytes(output[4:8], "little")
            self.assertEqual(opened.readframes(declared), output[44:riff_end])

    def check_voc(self, conversion):
        path, output = conversion.path, conversion.output
        time_constant = output[30]
        block = int.from_bytes(output[27:30], "little")
        rate = 1000000 / (256 - time_constant)
        # A reader follows the block length; it counts the time constant and
        # pack byte, and the file may end before the block does.
        count = min(block - 2, len(output) - 32)
        samples = output[32:32 + count]

        status, out, err = reader("sox", "--i", path)
        self.assertNotIn("FAIL", err)
        self.assertEqual(field(r"^Channels\s+: (\d+)", out), "1", out)
        self.assertAlmostEqual(float(field(r"^Sample Rate\s+: ([\d.]+)", out)), rate, places=1)
        self.assertEqual(field(r"^Sample Encoding: (.+)$", out), "8-bit Unsigned Integer PCM")
        status, out, err = reader("sox", path, "-n", "stat")
        self.assertNotIn("FAIL", out + err)
        self.assertEqual(field(r"^Samples read:\s+(\d+)", err), str(count), err)
        self.assertEqual(reader("sox", path, "-t", "u8", "-", binary=True)[1], samples)

        status, out, err = reader("ffprobe", "-v", "error", "-show_entries",
                                  "format=format_name:stream=codec_name,sample_rate,channels",
                                  "-of", "compact", path)
        self.assertIn("format|format_name=voc", out, err)
        self.assertIn(f"stream|codec_name=pcm_u8|sample_rate={int(rate)}|channels=1", out, err)
        status, out, err = reader("ffmpeg", "-v", "error", "-i", path, "-f", "u8", "-",
                                  binary=True)
        self.assertEqual((status, err), (0, ""))
        self.assertEqual(out, samples)

        if conversion.kind == "voc":
            status, out, err = reader("sndfile-info", path)
            self.assertEqual(field(r"^Sample Rate : (\d+)", out), str(int(rate)), out)
            self.assertEqual(field(r"^Frames\s+: (\d+)", out), str(count), out)

    def check_snd(self, conversion):
        path, output = conversion.path, conversion.output
        rate = int.from_bytes(output[20:22], "little")
        declared = int.from_bytes(output[8:11], "little")
        # sox takes the samples from the end of its 124-byte SoundTool header,
        # so the last four (zero) bytes of the 128-byte header come first.
        count = min(declared, len(output) - SOX_SNDT_HEADER)

        status, out, err = reader("sox", "--i", path)
        self.assertIn("(sndt)", out, err)
        self.assertEqual(field(r"^Sample Rate\s+: (\d+)$", out), str(rate), out)
        self.assertEqual(field(r"^Comment\s+: '(.*)'$", out), DESCRIPTION, out)
        self.assertEqual(reader("sox", "--i", "-a", path)[1].strip(), DESCRIPTION)
        status, out, err = reader("sox", "-t", "sndt", path, "-n", "stat")
        self.assertNotIn("FAIL", out + err)
        self.assertEqual(field(r"^Samples read:\s+(\d+)", err), str(count), err)
        self.assertEqual(reader("sox", "-t", "sndt", path, "-t", "u8", "-", binary=True)[1],
                         output[SOX_SNDT_HEADER:SOX_SNDT_HEADER + count])


class VocBlockLengthKnownLimitation(unittest.TestCase):
    """The VOC block length is the size value read from the source, not the
    length of the bytes that follow it. Over WAV and headerless input it
    claims more bytes than the file holds, over SND input fewer: libsndfile
    refuses such a file (a VOC converted from a VOC keeps a true length and
    is accepted, in the matrix test)."""

    def setUp(self):
        require_readers()

    def test_libsndfile_refuses_voc_written_over_other_sources(self):
        for kind, verdict in (("wav", "Seems to be a truncated file."),
                              ("raw", "Seems to be a truncated file."),
                              ("snd", "Seems to be a multi-segment file (#1).")):
            with self.subTest(source=kind):
                conversion = Conversion(self, kind, "V")
                status, out, err = reader("sndfile-info", conversion.path)
                self.assertIn(verdict, out)
                self.assertIn("Error in VOC file, incompatible VOC sections.", out)
                self.assertIn("Error : Not able to open input file", out)


class VocTimeConstants(unittest.TestCase):
    """VOC sources of time constants inside and outside the three rate bands,
    each converted to W, S and V: the rate shown, every header byte, and the
    rate sox reads from the output."""

    # time constant: the rate shown and written to WAV and SND
    RATES = {0: 3906, 131: 8000, 165: 11000, 166: 11000, 200: 17857, 233: 43478,
             240: 62500, 241: 65535, 255: 65535}
    IN_BANDS = (165, 166)

    def setUp(self):
        require_readers()

    def sox_rate(self, path):
        status, out, err = reader("sox", "--i", path)
        self.assertEqual(status, 0, err)
        return float(field(r"^Sample Rate\s+: ([\d.]+)", out))

    def test_rate_shown_written_and_read(self):
        for t, rate in self.RATES.items():
            source = ("SRC.VOC", voc_source(t, 15000), [])
            for target in "WSV":
                with self.subTest(time_constant=t, target=target):
                    conversion = Conversion(self, "voc", target, source)
                    # Conversion has checked every header byte against the
                    # layout; these pin the values the layout was given.
                    self.assertIn(f"The file was sampled at {rate} Hz.\r\n",
                                  conversion.transcript)
                    output = conversion.output
                    if target == "W":
                        self.assertEqual(int.from_bytes(output[24:28], "little"), rate)
                        self.assertEqual(int.from_bytes(output[28:32], "little"), rate)
                    elif target == "S":
                        self.assertEqual(int.from_bytes(output[20:22], "little"), rate)
                    else:
                        self.assertEqual(output[30], t)  # kept, in a band too

                    # The rate the output means: the source's own for WAV and
                    # SND outside the bands, the written time constant's for VOC.
                    if target == "V":
                        meant = 1000000 / (256 - output[30])
                    elif t not in self.IN_BANDS:
                        meant = 1000000 / (256 - t)
                    else:
                        meant = rate
                    # sox takes a VOC time constant of 0 for rate zero.
                    if meant <= 65535 and not (target == "V" and output[30] == 0):
                        self.assertAlmostEqual(self.sox_rate(conversion.path), meant,
                                               delta=meant * 0.005)


def run_pelatone(directory, words):
    """Runs the program in the directory, with a description ready for an
    SND target; gives the completed process."""
    return subprocess.run([PELATONE] + words, cwd=directory, capture_output=True,
                          input=(DESCRIPTION + "\n").encode(), timeout=120)


SOX_TYPE = {"WAV": "wav", "VOC": "voc", "SND": "sndt"}
REFUSALS = {77: "Not an 8-bit mono PCM file", 78: "File too large for VOC"}


def assert_refused(test, run, code, directory, names_before, cause=None):
    """Status 1, the report, the standard-error line with its cause (the
    given one, when given), no question, and no target; gives the cause."""
    out = run.stdout.decode("latin-1")
    test.assertEqual(run.returncode, 1, out)
    test.assertIn(f"    Error type: {REFUSALS[code]}\r\n", out)
    test.assertIn(f"    Errorcode for future reference:  {code} \r\n", out)
    test.assertNotIn("? ", out.split("An error has ocurred.")[0], "a question was asked")
    err = run.stderr.decode("utf-8")
    match = re.fullmatch(rf"pelatone: .*error {code}: {re.escape(REFUSALS[code])}; (.+)\n", err)
    test.assertIsNotNone(match, err)
    if cause is not None:
        test.assertEqual(match.group(1), cause)
    test.assertEqual(sorted(os.listdir(directory)), names_before)
    return match.group(1)


def sox_facts(path, kind):
    """(rate, channels, bits, encoding, samples) as sox reads the file; the
    samples counted by reading them all."""
    facts = []
    for flag in ("-r", "-c", "-b", "-e"):
        status, out, err = reader("sox", "--i", flag, path)
        if status != 0:
            raise AssertionError(f"sox cannot open {path}: {err}")
        facts.append(out.strip())
    status, out, err = reader("sox", "-t", SOX_TYPE[kind], path, "-n", "stat")
    samples = field(r"^Samples read:\s+(\d+)", err)
    if status != 0 or samples is None:
        raise AssertionError(f"sox cannot read {path}: {err}")
    return float(facts[0]), int(facts[1]), int(facts[2]), facts[3], int(samples)


def voc_rate_of(t):
    return 1000000 / (256 - t)


def voc_step(rate):
    """The gap between the two VOC rates around the rate."""
    t = max(t for t in range(256) if voc_rate_of(t) <= rate) if rate >= voc_rate_of(0) else 0
    return voc_rate_of(min(t + 1, 255)) - voc_rate_of(t)


def sox_sine(rate, bits, channels, encoding, kind, seconds=2):
    """The sox command that makes a sine of the kind at {path}."""
    return ["sox", "-n", "-r", str(rate), "-b", str(bits), "-c", str(channels), "-e", encoding,
            "-t", SOX_TYPE[kind], "{path}", "synth", str(seconds), "sine", "440"]


def make_sparse_wav(path, total):
    """sox's 8-bit mono WAV header, its lengths set for `total` bytes, and
    the file made that long without writing the samples."""
    command = sox_sine(22050, 8, 1, "unsigned", "WAV", seconds=0.01)
    status, out, err = reader(*(word.replace("{path}", path) for word in command))
    if status != 0:
        raise AssertionError(err)
    with open(path, "r+b") as f:
        header = bytearray(f.read(44))
        header[4:8] = (total - 8).to_bytes(4, "little")
        header[40:44] = (total - 44).to_bytes(4, "little")
        f.seek(0)
        f.write(header)
        f.truncate(total)


class FilesOfToday(unittest.TestCase):
    """Files as sox and ffmpeg make them today, made here, each converted to
    each format and read back by sox: it plays as its source did, or it is
    refused with status 1, the report, the standard-error line and no
    target."""

    # label, kind, how it is made, what sox must find in it (rate, channels,
    # bits, encoding), and the code that refuses it (0: it converts).
    MIB20 = 20 * 1024 * 1024
    ROWS = [
        *[(f"WAV 8-bit mono {rate} Hz", "WAV", sox_sine(rate, 8, 1, "unsigned", "WAV"),
           (rate, 1, 8, "Unsigned Integer PCM"), 0)
          for rate in (8000, 11025, 16000, 22050, 44100, 48000)],
        ("WAV 16-bit mono", "WAV", sox_sine(22050, 16, 1, "signed", "WAV"),
         (22050, 1, 16, "Signed Integer PCM"), 77),
        ("WAV 16-bit stereo", "WAV", sox_sine(44100, 16, 2, "signed", "WAV"),
         (44100, 2, 16, "Signed Integer PCM"), 77),
        ("WAV 8-bit stereo", "WAV", sox_sine(22050, 8, 2, "unsigned", "WAV"),
         (22050, 2, 8, "Unsigned Integer PCM"), 77),
        ("WAV 32-bit float", "WAV", sox_sine(44100, 32, 1, "floating-point", "WAV"),
         (44100, 1, 32, "Floating Point PCM"), 77),
        ("WAV A-law", "WAV", sox_sine(8000, 8, 1, "a-law", "WAV"), (8000, 1, 8, "A-law"), 77),
        ("WAV 8-bit mono 96 kHz", "WAV", sox_sine(96000, 8, 1, "unsigned", "WAV"),
         (96000, 1, 8, "Unsigned Integer PCM"), 77),
        ("ffmpeg 8-bit WAV with LIST", "WAV",
         ["ffmpeg", "-v", "error", "-f", "lavfi", "-i",
          "sine=frequency=440:sample_rate=11025:duration=2", "-c:a", "pcm_u8", "-ac", "1",
          "-f", "wav", "{path}"], (11025, 1, 8, "Unsigned Integer PCM"), 0),
        ("WAV 8-bit 20 MiB, sparse", "WAV", None, (22050, 1, 8, "Unsigned Integer PCM"), 0),
        *[(f"VOC 8-bit {rate} Hz", "VOC", sox_sine(rate, 8, 1, "unsigned", "VOC"),
           (voc_rate_of(256 - round(1000000 / rate)), 1, 8, "Unsigned Integer PCM"), 0)
          for rate in (8000, 11025, 22050, 44100)],
        ("sox's 16-bit VOC", "VOC", sox_sine(22050, 16, 1, "signed", "VOC"),
         (22050, 1, 16, "Signed Integer PCM"), 77),
        *[(f"SND {rate} Hz", "SND", sox_sine(rate, 8, 1, "unsigned", "SND"),
           (rate, 1, 8, "Unsigned Integer PCM"), 0) for rate in (11025, 22050)],
    ]
    BANDS = ((150, 180, 11000), (200, 220, 22000), (35, 75, 5500))

    def setUp(self):
        require_readers()

    def make(self, directory, label, kind, command, expected):
        """The source, made by sox or ffmpeg; fails unless it is what the row
        says it is."""
        path = os.path.join(directory, "SRC." + kind)
        if command is None:
            make_sparse_wav(path, self.MIB20)
        else:
            status, out, err = reader(*(word.replace("{path}", path) for word in command))
            self.assertEqual(status, 0, err)
        self.assertTrue(os.path.isfile(path) and os.path.getsize(path) > 44,
                        f"{label}: {command and command[0]} made no file")
        facts = sox_facts(path, kind)
        rate, channels, bits, encoding = expected
        self.assertAlmostEqual(facts[0], rate, delta=1, msg=label)
        self.assertEqual(facts[1:3], (channels, bits), label)
        self.assertIn(encoding, facts[3], label)
        return path, facts

    def expected_rate(self, kind, source, target, facts):
        """The rate the output must play at, and how far it may be off."""
        if kind == "VOC":
            t = source[30]
            band = next((rate for low, high, rate in self.BANDS if low < t < high), None)
            if target == "VOC" or band is None:
                return facts[0], 0.5
            return band, 0.5
        if target == "VOC":
            return facts[0], voc_step(facts[0]) / 2
        return facts[0], facts[0] * 0.005

    def test_each_file_to_each_format_plays_as_its_source_or_is_refused(self):
        converted = refused = 0
        for label, kind, command, expected, code in self.ROWS:
            directory = tempfile.mkdtemp(prefix="today")
            self.addCleanup(shutil.rmtree, directory, True)
            path, facts = self.make(directory, label, kind, command, expected)
            with open(path, "rb") as f:
                source = f.read()
            for target, letter in (("WAV", "W"), ("VOC", "V"), ("SND", "S")):
                with self.subTest(source=label, target=target):
                    names_before = sorted(os.listdir(directory))
                    out_name = "OUT." + target
                    run = run_pelatone(directory, ["SRC." + kind, out_name, letter])
                    with open(path, "rb") as f:
                        self.assertTrue(f.read() == source, "the source changed")
                    large = len(source) > 16 * 1024 * 1024 and target == "VOC"
                    refusal = code or (78 if large else 0)
                    if refusal:
                        assert_refused(self, run, refusal, directory, names_before)
                        refused += 1
                        continue
                    self.assertEqual(run.returncode, 0, run.stdout)
                    out_path = os.path.join(directory, out_name)
                    rate, channels, bits, encoding, samples = sox_facts(out_path, target)
                    want, within = self.expected_rate(kind, source, target, facts)
                    self.assertLessEqual(abs(rate - want), within, f"{rate} Hz for {want}")
                    self.assertEqual((channels, bits), (1, 8))
                    self.assertIn("Unsigned Integer PCM", encoding)
                    allowed = facts[4] * 0.01 + (512 if target == "WAV" else 0)
                    self.assertLessEqual(abs(samples - facts[4]), allowed,
                                         f"{samples} samples for {facts[4]}")
                    os.remove(out_path)
                    converted += 1
        # Every row reached its verdict for all three targets.
        self.assertEqual((converted, refused), (13 * 3 + 2, 7 * 3 + 1))


def voc_blocks(data):
    """The blocks of a VOC file counted as a reader walks them from byte 26,
    up to the terminator or the file's end."""
    at, count = 26, 0
    while at + 4 <= len(data) and data[at] != 0:
        count += 1
        at += 4 + int.from_bytes(data[at + 1:at + 4], "little")
    return count


def sox_samples(path, kind=None):
    """The samples sox reads from a file, counted by reading them all."""
    words = ["sox"] + (["-t", kind] if kind else []) + [path, "-n", "stat"]
    status, out, err = reader(*words)
    samples = field(r"^Samples read:\s+(\d+)", err)
    if status != 0 or samples is None:
        raise AssertionError(f"sox cannot read {path}: {err}")
    return int(samples)


def ffmpeg_sine(codec, muxer, *options):
    """The ffmpeg command that makes 2 s of a sine at 11025 Hz, mono."""
    return ["ffmpeg", "-v", "error", "-f", "lavfi", "-i",
            "sine=frequency=440:sample_rate=11025:duration=2", "-ac", "1", "-c:a", codec,
            *options, "-f", muxer, "{path}"]


def sox_any(kind, *encoding):
    """The sox command that makes 2 s of a sine at 11025 Hz, mono, of the
    sox type."""
    return ["sox", "-n", "-r", "11025", "-c", "1", *encoding, "-t", kind, "{path}",
            "synth", "2", "sine", "440"]


class NothingTakenForWhatItIsNot(unittest.TestCase):
    """Files as sox and ffmpeg make them, made here and never stored: VOCs
    of one block and of many, Sun/NeXT AU, the common containers, and data
    without a header whose first bytes come near a container's tag. Each is
    converted to W, V and S: it converts so that sox reads it as its
    source, or it is refused (status 1, the report, the standard-error line
    with its cause, no question, no target). The sox line a refusal gives
    is then run, and its result converts."""

    AU_CAUSE = ("{what}, not this program's SND (sox's -t sndt); make it 8-bit mono WAV: "
                "sox IN.SND -b 8 -e unsigned -c 1 -r 22050 OUT.WAV")

    @staticmethod
    def container(what, name):
        return f"{what}; make it 8-bit mono WAV: sox {name} -b 8 -e unsigned -c 1 -r 22050 OUT.WAV"

    def rows(self):
        """label, source name, how it is made, the bytes it must begin with,
        and the cause that refuses it (None: it converts)."""
        c = self.container
        return [
            ("ffmpeg's VOC", "SRC.VOC", ffmpeg_sine("pcm_u8", "voc"), b"Creative Voice File",
             "blocks"),
            ("sox's VOC", "SRC.VOC", sox_any("voc", "-b", "8", "-e", "unsigned"),
             b"Creative Voice File", None),
            ("sox's VOC, a 0 then trailing bytes", "SRC.VOC",
             sox_any("voc", "-b", "8", "-e", "unsigned"), b"Creative Voice File", None),
            ("sox's AU, u-law", "SRC.SND", sox_any("au", "-e", "u-law"), b".snd",
             self.AU_CAUSE.format(what="a Sun/NeXT AU file")),
            ("sox's AU, 8-bit PCM", "SRC.SND", sox_any("au", "-b", "8", "-e", "signed"), b".snd",
             self.AU_CAUSE.format(what="a Sun/NeXT AU file")),
            ("AIFF", "SRC.AIF", sox_any("aiff", "-b", "16"), b"FORM",
             c("an AIFF file", "IN.AIFF")),
            ("AIFC", "SRC.AIC", sox_any("aifc", "-b", "16"), b"FORM",
             c("an AIFF-C file", "IN.AIFC")),
            ("FLAC", "SRC.FLA", sox_any("flac"), b"fLaC", c("a FLAC file", "IN.FLAC")),
            ("Ogg Vorbis", "SRC.OGG", sox_any("vorbis"), b"OggS", c("an Ogg file", "IN.OGG")),
            ("MP3 with an ID3 tag", "SRC.MP3",
             ffmpeg_sine("libmp3lame", "mp3", "-id3v2_version", "3"), b"ID3",
             c("an MP3 file with an ID3 tag", "IN.MP3")),
            ("RF64", "SRC.WAV", ffmpeg_sine("pcm_u8", "wav", "-rf64", "always"), b"RF64",
             c("an RF64 WAV file", "IN.WAV")),
            ("Wave64", "SRC.W64", ffmpeg_sine("pcm_u8", "w64"), b"riff\x2e\x91\xcf\x11",
             c("a Wave64 file", "IN.W64")),
            ("CAF", "SRC.CAF", ffmpeg_sine("pcm_s16le", "caf"), b"caff",
             c("a CAF file", "IN.CAF")),
            ("headerless data starting FORX", "SRC.RAW", b"FORX", b"FORX", None),
            ("headerless data starting .sne", "SRC.RAW", b".sne", b".sne", None),
            ("headerless data starting OggT", "SRC.RAW", b"OggT", b"OggT", None),
        ]

    def setUp(self):
        require_readers()

    def make(self, directory, label, name, how, start):
        """The source, made by sox or ffmpeg (or for headerless data, its
        first bytes and a tone); None when the tool cannot make it here."""
        path = os.path.join(directory, name)
        if isinstance(how, bytes):
            with open(path, "wb") as out:
                out.write(how + tone(22050, 11025))
        else:
            status, out, err = reader(*(word.replace("{path}", path) for word in how))
            if status != 0 or not os.path.isfile(path):
                return None
        if label.endswith("trailing bytes"):
            with open(path, "rb") as f:
                self.assertEqual(f.read()[-1:], b"\x00", "sox's VOC ends with a terminator")
            with open(path, "ab") as out:
                out.write(b"\x02\x10\x00\x00trailing bytes")
        with open(path, "rb") as f:
            data = f.read()
        # Sentinel: the file is the kind the row says it is.
        self.assertTrue(data.startswith(start), f"{label}: begins {data[:16]!r}")
        return path, data

    def test_each_source_to_each_format_converts_or_is_refused_with_its_cause(self):
        converted, refused, not_made = 0, 0, []
        for label, name, how, start, cause in self.rows():
            directory = tempfile.mkdtemp(prefix="containers")
            self.addCleanup(shutil.rmtree, directory, True)
            made = self.make(directory, label, name, how, start)
            if made is None:
                not_made.append(label)
                continue
            path, source = made
            if cause == "blocks":
                blocks = voc_blocks(source)
                self.assertGreater(blocks, 1, "ffmpeg wrote a VOC of one block")
                cause = f"a VOC of {blocks} sound blocks; make it one: sox IN.VOC OUT.VOC"
            headerless = isinstance(how, bytes)
            extra = ["11025", str(len(source))] if headerless else []
            for target, letter in (("WAV", "W"), ("VOC", "V"), ("SND", "S")):
                with self.subTest(source=label, target=target):
                    names_before = sorted(os.listdir(directory))
                    out_name = "OUT." + target
                    run = run_pelatone(directory, [name, out_name, letter] + extra)
                    with open(path, "rb") as f:
                        self.assertTrue(f.read() == source, "the source changed")
                    if cause is not None:
                        assert_refused(self, run, 77, directory, names_before, cause)
                        refused += 1
                        continue
                    self.assertEqual(run.returncode, 0, run.stdout)
                    self.assert_plays_as_source(directory, path, source, out_name, target,
                                                headerless)
                    os.remove(os.path.join(directory, out_name))
                    converted += 1
            if cause is not None:
                self.assert_solution_works(directory, path, cause)
        if not_made:
            print(f"\nnot made on this machine: {', '.join(not_made)}", file=sys.stderr)
        # Every row that was made reached its verdict for all three targets.
        made_rows = len(self.rows()) - len(not_made)
        self.assertEqual(converted + refused, made_rows * 3)
        self.assertGreaterEqual(refused, 3 * 3, "too few refused rows were made")
        self.assertGreaterEqual(converted, 5 * 3, "too few converted rows were made")

    def assert_plays_as_source(self, directory, path, source, out_name, target, headerless):
        """sox reads the output as the source: its rate, 8-bit mono unsigned,
        and about the samples of the source."""
        out_path = os.path.join(directory, out_name)
        rate, channels, bits, encoding, samples = sox_facts(out_path, target)
        if headerless:
            want_rate, want_samples = 11025, len(source)
        else:
            want_rate = voc_rate_of(source[30])
            if target != "VOC":  # the time constant's band: 11000 Hz
                want_rate = next(r for low, high, r in FilesOfToday.BANDS
                                 if low < source[30] < high)
            want_samples = sox_samples(path)
        within = voc_step(want_rate) / 2 if target == "VOC" and headerless else 0.5
        self.assertLessEqual(abs(rate - want_rate), within, f"{rate} Hz for {want_rate}")
        self.assertEqual((channels, bits), (1, 8))
        self.assertIn("Unsigned Integer PCM", encoding)
        allowed = want_samples * 0.01 + (512 if target == "WAV" else 0) + 4
        self.assertLessEqual(abs(samples - want_samples), allowed,
                             f"{samples} samples for {want_samples}")

    def assert_solution_works(self, directory, path, cause):
        """The sox line of the cause, run on the source, makes a file that
        converts and plays about as long."""
        line = cause[cause.rindex("sox "):].split()
        made = os.path.join(directory, "FIXED." + line[-1].rsplit(".", 1)[1])
        command = [path if word.startswith("IN.") else made if word.startswith("OUT.") else word
                   for word in line]
        status, out, err = reader(*command)
        self.assertEqual(status, 0, f"{' '.join(command)}: {err}")
        seconds = sox_samples(path) / float(reader("sox", "--i", "-r", path)[1])
        run = run_pelatone(directory, [os.path.basename(made), "AGAIN.WAV", "W"])
        self.assertEqual(run.returncode, 0, f"{cause}: {run.stdout.decode('latin-1')}")
        again = os.path.join(directory, "AGAIN.WAV")
        rate = float(reader("sox", "--i", "-r", again)[1])
        self.assertAlmostEqual(sox_samples(again) / rate, seconds, delta=0.1)
        os.remove(made)
        os.remove(again)


class SizeRows(unittest.TestCase):
    """Sizes at 16 MiB - 1, 16 MiB and 20 MiB from WAV, SND and headerless
    sources (the size given on the command line), to each target: every
    header byte as the layout gives it, the fourth size byte included, or
    for a VOC target of 16 MiB and more the refusal."""

    SIZES = (16 * 1024 * 1024 - 1, 16 * 1024 * 1024, 20 * 1024 * 1024)

    @staticmethod
    def sources(size):
        samples = bytes([0x80]) * (size - 36)
        wav = (b"RIFF" + struct.pack("<I", size) + b"WAVEfmt "
               + struct.pack("<IHHIIHH", 16, 1, 1, 22050, 22050, 1, 8)
               + b"data" + struct.pack("<I", size - 36) + samples)
        snd = (b"SOUND\x1a\x00\x00" + struct.pack("<I", size) + bytes(4)
               + struct.pack("<IHH", size, 11025, 0) + bytes([0x0A, 0, 4, 0])
               + b"Source sound" + bytes(88) + bytes([0x80]) * size)
        raw = bytes([0x80]) * size
        return {"wav": ("SRC.WAV", wav, []), "snd": ("SRC.SND", snd, []),
                "raw": ("SRC.RAW", raw, ["22050", str(size)])}

    def test_each_size_from_each_source_to_each_target(self):
        reached = 0
        for size in self.SIZES:
            for kind, source in self.sources(size).items():
                for target in "WVS":
                    with self.subTest(size=size, source=kind, target=target):
                        if target == "V" and size >= 16 * 1024 * 1024:
                            directory = tempfile.mkdtemp(prefix="sizes")
                            self.addCleanup(shutil.rmtree, directory, True)
                            name, data, extra = source
                            with open(os.path.join(directory, name), "wb") as out:
                                out.write(data)
                            run = run_pelatone(directory, [name, "OUT.VOC", "V"] + extra)
                            assert_refused(self, run, 78, directory, [name])
                        else:
                            conversion = Conversion(self, kind, target, source)
                            self.assertEqual(conversion.fields[0], size)
                        reached += 1
        self.assertEqual(reached, len(self.SIZES) * 3 * 3)


class RoundTrip(unittest.TestCase):
    """A tone written by Python's wave, taken to VOC and back to WAV."""

    def setUp(self):
        require_readers()

    def test_wav_to_voc_and_back_keeps_the_samples(self):
        rate, count = 11025, 20000
        original = wav_source(rate, count)
        directory = tempfile.mkdtemp(prefix="readers")
        self.addCleanup(shutil.rmtree, directory, True)
        with open(os.path.join(directory, "TONE.WAV"), "wb") as out:
            out.write(original)
        files = {"TONE.WAV": original}
        for source, target, letter, end in (("TONE.WAV", "TONE.VOC", "V", 32),
                                            ("TONE.VOC", "BACK.WAV", "W", 44)):
            run = subprocess.run([PELATONE, source, target, letter], cwd=directory,
                                 capture_output=True, stdin=subprocess.DEVNULL, timeout=60)
            self.assertEqual(run.returncode, 0, run.stdout)
            with open(os.path.join(directory, source), "rb") as f:
                self.assertTrue(f.read() == files[source], "input file changed")
            with open(os.path.join(directory, target), "rb") as f:
                files[target] = f.read()
            self.assertTrue(files[target][end:] == files[source][end:],
                            "bytes behind the header differ from the input's")

        back = files["BACK.WAV"]
        declared = int.from_bytes(back[40:44], "little")
        # The RIFF length 36 + count passes through the VOC block length and
        # comes back 512 less; the VOC rate band gives 11000 Hz.
        self.assertEqual(declared, 36 + count - 512)
        self.assertEqual(reader("sox", "--i", "-r", os.path.join(directory, "BACK.WAV"))[1]
                         .strip(), "11000")
        status, decoded, err = reader("sox", os.path.join(directory, "BACK.WAV"),
                                      "-t", "u8", "-", binary=True)
        self.assertNotRegex(err, r"WARN|FAIL")
        with wave.open(io.BytesIO(original), "rb") as opened:
            samples = opened.readframes(count)
        self.assertEqual(len(decoded), declared)
        self.assertTrue(decoded == samples[:declared], "decoded samples differ from the tone")


if __name__ == "__main__":
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    PELATONE = os.path.abspath(sys.argv[1])
    unittest.main(argv=[sys.argv[0], "-v"] + sys.argv[2:])
