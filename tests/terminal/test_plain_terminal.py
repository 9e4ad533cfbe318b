#!/usr/bin/env python3
"""Terminals that take no escape sequences (TERM unset, empty or "dumb"):
nothing written holds an ESC byte, the terminal stays in its own line mode,
and replies are typed with the terminal's own echo and editing. What the
terminal shows is what a pipe run writes, the replies echoed once.

Usage: test_plain_terminal.py PELATONE MAKE_TONE
"""

import os
import re
import subprocess
import sys
import tempfile
import termios
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from pty_session import Keys as K  # noqa: E402
from pty_session import PtySession, make_tone  # noqa: E402

PELATONE = MAKE_TONE = None

INPUT_PROMPT = b"Enter input filename: "
OUTPUT_PROMPT = b"Enter output filename: "
FORMAT_PROMPT = b"Enter the format to convert TO [(W)ave (S)ound, or (V)oc]:? "
CLOCK = re.compile(rb" (1[0-2]|[0-9]):[0-5][0-9] [AP]\.M\.")
# A pipe run's replies, and the same typed with Backspace at each prompt.
REPLIES = [b"bell.wav", b"bell.voc", b"v"]
TYPED = [b"bexl" + K.BACKSPACE * 2 + b"ll.wav", b"bell.vox" + K.BACKSPACE + b"c",
         b"w" + K.BACKSPACE + b"v"]
PLAIN_TERMS = {"dumb": "dumb", "empty": "", "unset": None}


def as_shown(output):
    """The terminal's bytes as lines: its echo's erasures (BS, blank, BS)
    applied, its CR CR LF line ends as LF, the clock taken out."""
    while b"\b \b" in output:
        output = re.sub(rb"[^\n]\x08 \x08", b"", output, count=1)
    return CLOCK.sub(b" CLOCK", output.replace(b"\r", b""))


class PlainTerminal(unittest.TestCase):
    def setUp(self):
        work = tempfile.TemporaryDirectory()
        self.addCleanup(work.cleanup)
        self.dir = work.name
        self.wav = make_tone(MAKE_TONE, os.path.join(self.dir, "bell.wav"))
        with tempfile.TemporaryDirectory() as other:
            make_tone(MAKE_TONE, os.path.join(other, "bell.wav"))
            pipe = subprocess.run([PELATONE], cwd=other, input=b"\n".join(REPLIES) + b"\n",
                                  capture_output=True, timeout=10, check=True,
                                  env=dict(os.environ, TERM="dumb"))
            self.pipe_transcript = as_shown(pipe.stdout)
            with open(os.path.join(other, "bell.voc"), "rb") as f:
                self.voc = f.read()

    def run_session(self, argv, term):
        session = PtySession(argv, self.dir, env={"TERM": term})
        self.addCleanup(session.kill)
        return session

    def assertConverted(self, session):
        self.assertEqual(session.wait(), 0, session.output)
        self.assertNotIn(b"\x1b", session.output)
        self.assertEqual(sorted(os.listdir(self.dir)), ["bell.voc", "bell.wav"])
        with open(os.path.join(self.dir, "bell.voc"), "rb") as f:
            self.assertEqual(f.read(), self.voc)
        os.remove(os.path.join(self.dir, "bell.voc"))

    def test_replies_typed_with_the_terminals_own_echo_and_backspace(self):
        for name, term in PLAIN_TERMS.items():
            with self.subTest(TERM=name):
                session = self.run_session([PELATONE], term)
                for prompt, keys in zip((INPUT_PROMPT, OUTPUT_PROMPT, FORMAT_PROMPT), TYPED):
                    session.expect(prompt)
                    lflag = termios.tcgetattr(session.fd)[3]
                    self.assertEqual(lflag & (termios.ICANON | termios.ECHO),
                                     termios.ICANON | termios.ECHO, "left line mode")
                    session.send(keys + K.ENTER)
                self.assertConverted(session)
                self.assertIn(b"\x08 \x08", session.output)  # the terminal's erasing
                self.assertEqual(as_shown(session.output).decode(),
                                 self.pipe_transcript.decode())

    def test_replies_from_a_pipe_are_echoed_by_the_program(self):
        for name, term in PLAIN_TERMS.items():
            with self.subTest(TERM=name):
                # bash sets TERM=dumb for itself when it is unset.
                feed = ("printf 'bell.wav\\nbell.voc\\nv\\n' | "
                        + ("env -u TERM " if term is None else "") + '"$PELATONE"')
                session = PtySession(["bash", "--norc", "--noprofile", "-c", feed], self.dir,
                                     env={"TERM": term, "PELATONE": PELATONE})
                self.addCleanup(session.kill)
                self.assertConverted(session)
                self.assertEqual(as_shown(session.output).decode(),
                                 self.pipe_transcript.decode())

    def test_end_of_input_at_a_prompt_ends_without_a_key_wait(self):
        for name, term in PLAIN_TERMS.items():
            with self.subTest(TERM=name):
                session = self.run_session([PELATONE], term)
                session.expect(INPUT_PROMPT)
                session.send(K.CTRL_D)  # the terminal's own end of input
                self.assertEqual(session.wait(), 130, session.output)
                self.assertNotIn(b"\x1b", session.output)
                self.assertTrue(session.output.endswith(INPUT_PROMPT + b"*Break*\r\r\n"),
                                session.output)
                self.assertEqual(os.listdir(self.dir), ["bell.wav"])

if __name__ == "__main__":
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    PELATONE, MAKE_TONE = (os.path.abspath(p) for p in sys.argv[1:3])
    unittest.main(argv=sys.argv[:1] + sys.argv[3:], verbosity=2)
