#!/usr/bin/env python3
"""Whole interactive runs on a pseudo-terminal: replies typed with editing
keys, the cleared screen, the user's colours left alone, and the terminal's
mode given back after every way out.

Usage: test_terminal_runs.py PELATONE MAKE_TONE
"""

import os
import re
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from pty_session import Keys as K  # noqa: E402
from pty_session import PtySession, make_tone, plain_text, sgr_sequences  # noqa: E402

PELATONE = MAKE_TONE = None

BANNER = re.compile(rb"\r\r?\nPelatone v2\.0   Sound Format Converter Utility by Jorn Taveck :\(  "
                    rb" (1[0-2]|[0-9]):[0-5][0-9] [AP]\.M\.\r\r?\n\r\r?\n")
INPUT_PROMPT = b"Enter input filename: "
OUTPUT_PROMPT = b"Enter output filename: "
FORMAT_PROMPT = b"Enter the format to convert TO [(W)ave (S)ound, or (V)oc]:? "

# The program run by a shell on the same terminal, between two snapshots of
# the terminal's mode. The mode is first set away from the usual defaults,
# so that a program that puts back "sane" settings instead of the user's own
# is caught as well.
WRAPPER = ('stty -echoctl ixany kill ^X; stty -a >"$MODES/before"; '
           '"$PELATONE"; echo "STATUS=$?"; stty -a >"$MODES/after"')


class KeepSending:
    """Keys for a wait that discards keys typed before it: sent until the
    program ends."""

    def __init__(self, keys):
        self.keys = keys


class TerminalRun:
    """pelatone with no arguments in `workdir`, run by a shell on a new
    pseudo-terminal; `replies` are (text to wait for, keys to send) pairs."""

    def __init__(self, test, workdir, replies):
        self.modes = tempfile.TemporaryDirectory()
        test.addCleanup(self.modes.cleanup)
        session = PtySession(["bash", "--norc", "--noprofile", "-c", WRAPPER], workdir,
                             env={"PELATONE": PELATONE, "MODES": self.modes.name})
        test.addCleanup(session.kill)
        self.session = session
        for awaited, keys in replies:
            session.expect(awaited)
            if isinstance(keys, KeepSending):
                session.send_until_exit(keys.keys)
            else:
                session.wait_for_raw_mode()
                session.send(keys)
        test.assertEqual(session.wait(), 0, session.output)
        status = re.search(rb"STATUS=(\d+)", session.output)
        test.assertIsNotNone(status, session.output)
        self.status = int(status.group(1))
        # What pelatone wrote, without the shell's own line.
        self.output = session.output[:status.start()]
        self.text = plain_text(self.output)

    def mode(self, which):
        with open(os.path.join(self.modes.name, which)) as f:
            return f.read()


class TerminalRuns(unittest.TestCase):
    def setUp(self):
        work = tempfile.TemporaryDirectory()
        self.addCleanup(work.cleanup)
        self.dir = work.name
        self.wav = make_tone(MAKE_TONE, os.path.join(self.dir, "bell.wav"))

    def assertModeRestored(self, run):
        self.assertNotEqual(run.mode("before"), "")
        self.assertEqual(run.mode("before").split(), run.mode("after").split())

    def assertDefaultColours(self, run):
        # Attribute 07h is the terminal's own colours: nothing but a reset.
        self.assertEqual([p for p in sgr_sequences(run.output) if p not in (b"", b"0")], [],
                         run.output)

    def assertInputUnchanged(self):
        with open(os.path.join(self.dir, "bell.wav"), "rb") as f:
            self.assertEqual(f.read(), self.wav)

    def test_whole_conversion_with_edited_replies(self):
        run = TerminalRun(self, self.dir, [
            # "QQQ" erased by Esc; "BXLL.WAVE": Home, Right, overwrite X by E;
            # End, Backspace drops the E; Tab adds blanks that Home, eight
            # Rights and Ctrl+End erase again; Home, Del drops the B, which
            # Ins and a typed b put back in front: "bELL.WAV", found as BELL.WAV.
            (INPUT_PROMPT,
             b"QQQ" + K.ESC + b"BXLL.WAVE" + K.HOME + K.RIGHT + b"E" + K.END + K.BACKSPACE
             + K.TAB + K.HOME + K.RIGHT * 8 + K.CTRL_END + K.HOME + K.DEL + K.INS + b"b"
             + K.ENTER),
            # Tab after "BELL" fills the reply to 8 characters, so four Dels at 4
            # remove exactly its blanks; a new reply starts overwriting again,
            # so V typed over the X gives "BELL.VOC".
            (OUTPUT_PROMPT,
             b"BELL" + K.TAB + b".XOC" + K.HOME + K.RIGHT * 4 + K.DEL * 4 + K.END + K.LEFT * 3
             + b"V" + K.ENTER),
            (FORMAT_PROMPT, b"x" + K.BACKSPACE + b"v" + K.ENTER),
        ])
        self.assertEqual(run.status, 0, run.output)

        # The screen cleared and homed, then the banner, then the first prompt.
        start = re.search(rb"\x1b\[2J\x1b\[H" + BANNER.pattern + re.escape(INPUT_PROMPT),
                          run.output)
        self.assertIsNotNone(start, run.output)

        copying = run.text.find(b"Copying ")
        self.assertGreaterEqual(copying, 0, run.text)
        self.assertEqual(run.text[copying:].decode(),
                         "Copying BELL.WAV to BELL.VOC...\n"
                         "\n"
                         "Checking format of input file...\n"
                         "\n"
                         "The file was sampled at 11025 Hz.\n"
                         "\n"
                         "Converting MicroSoft WAV to Creative Labs VOC...\n"
                         "\n")

        self.assertDefaultColours(run)
        self.assertModeRestored(run)
        self.assertInputUnchanged()
        self.assertEqual(sorted(os.listdir(self.dir)), ["BELL.VOC", "bell.wav"])
        with open(os.path.join(self.dir, "BELL.VOC"), "rb") as f:
            voc = f.read()
        self.assertEqual(voc[:20], b"Creative Voice File\x1a")
        self.assertEqual(voc[26], 1)  # a sound data block
        self.assertEqual(len(voc), len(self.wav))
        self.assertEqual(voc[32:], self.wav[32:])
        # The same conversion from the command line writes the same bytes.
        with tempfile.TemporaryDirectory() as other:
            make_tone(MAKE_TONE, os.path.join(other, "bell.wav"))
            subprocess.run([PELATONE, "bell.wav", "bell.voc", "v"], cwd=other, check=True,
                           stdout=subprocess.DEVNULL, stdin=subprocess.DEVNULL, timeout=10)
            with open(os.path.join(other, "bell.voc"), "rb") as f:
                self.assertEqual(voc, f.read())

    def test_mode_restored_after_every_other_way_out(self):
        cases = [
            # name, replies, status, texts the terminal shows
            ("error end",
             [(INPUT_PROMPT, b"NOSUCH.WAV\r"), (OUTPUT_PROMPT, b"X.VOC\r"),
              (FORMAT_PROMPT, b"W\r")],
             1, [b"An error has ocurred. \n", b"    Error type: File not found\n",
                 b"    Errorcode for future reference:  53 \n"]),
            ("Ctrl+C at a prompt",
             [(INPUT_PROMPT, b"bell.wav\r"), (OUTPUT_PROMPT, b"PART" + K.CTRL_C),
              (b"Hit any key to return to system", KeepSending(b"k"))],
             130, [b"Enter output filename: PART*Break*\n",
                   b"\nHit any key to return to system\n"]),
            ("end of input at an empty prompt",
             [(INPUT_PROMPT, K.CTRL_D)],
             130, [INPUT_PROMPT]),
        ]
        for name, replies, status, texts in cases:
            with self.subTest(name):
                run = TerminalRun(self, self.dir, replies)
                self.assertEqual(run.status, status, run.output)
                for text in texts:
                    self.assertIn(text, run.text)
                self.assertNotIn(b"Copying", run.text)
                if name == "end of input at an empty prompt":
                    self.assertNotIn(b"Hit any key", run.text)
                self.assertModeRestored(run)
                self.assertDefaultColours(run)
                self.assertInputUnchanged()
                self.assertEqual(os.listdir(self.dir), ["bell.wav"])


if __name__ == "__main__":
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    PELATONE, MAKE_TONE = (os.path.abspath(p) for p in sys.argv[1:3])
    unittest.main(argv=sys.argv[:1] + sys.argv[3:], verbosity=2)
