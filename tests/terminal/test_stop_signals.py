#!/usr/bin/env python3
"""Stop signals on a pseudo-terminal: SIGTERM, SIGHUP, SIGQUIT and SIGINT sent
to the program while it waits at each kind of prompt (and at the wait for a
key) end it with 128 plus the signal, leave the terminal's mode exactly as
`stty -a` showed it before, and leave no target behind.

Usage: test_stop_signals.py PELATONE MAKE_TONE
"""

import os
import re
import signal
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from pty_session import Keys as K  # noqa: E402
from pty_session import PtySession, SessionError, plain_text  # noqa: E402

PELATONE = MAKE_TONE = None

# The program run by a shell on the terminal with the arguments given to the
# shell, between two snapshots of the terminal's mode (first set away from
# the usual defaults, so that "sane" settings put back are caught too).
WRAPPER = ('stty -echoctl ixany kill ^X; stty -a >"$MODES/before"; '
           '"$PELATONE" "$@"; echo "STATUS=$?"; stty -a >"$MODES/after"')

# Each kind of wait for the user: the words, the keys that lead there, what
# the terminal shows then, and whether the copy was made before it.
PROMPTS = [
    ("line prompt", [], [], b"Enter input filename: "),
    ("format question", ["bell.wav", "out.voc"], [],
     b"Enter the format to convert TO [(W)ave (S)ound, or (V)oc]:? "),
    ("format question after a refused letter", ["bell.wav", "out.voc", "x"], [],
     b"Enter the format to convert TO [(W)ave (S)ound, or (V)oc]:? "),
    ("description question", ["bell.wav", "out.snd", "s"], [],
     b"Enter 12 character description for"),
    ("speed question", ["tone.raw", "out.voc", "v"], [], b"What is the speed of the file in Hertz? "),
    ("size question", ["tone.raw", "out.voc", "v", "8000"], [],
     b"What is the size of the file in bytes (See Above)? "),
    ("wait for a key", ["bell.wav", "out.snd", "s"],
     [(b"Enter 12 character description for", b"BELL" + K.CTRL_C)],
     b"Hit any key to return to system"),
]

SIGNALS = [signal.SIGTERM, signal.SIGHUP, signal.SIGQUIT, signal.SIGINT]


def child_of(pid, timeout=5.0):
    """The one child process of `pid` (the program the shell started)."""
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        with open(f"/proc/{pid}/task/{pid}/children") as f:
            children = f.read().split()
        if children:
            return int(children[0])
        time.sleep(0.01)
    raise SessionError("the shell started no program")


class StopSignalsAtPrompts(unittest.TestCase):
    def setUp(self):
        work = tempfile.TemporaryDirectory()
        self.addCleanup(work.cleanup)
        self.dir = work.name
        subprocess.run([MAKE_TONE, os.path.join(self.dir, "bell.wav"), "11025", "0.1"],
                       check=True, timeout=10)
        with open(os.path.join(self.dir, "tone.raw"), "wb") as f:
            f.write(bytes(range(1, 201)) * 5)  # begins with none of the tags
        self.inputs = {}
        for name in ("bell.wav", "tone.raw"):
            with open(os.path.join(self.dir, name), "rb") as f:
                self.inputs[name] = f.read()

    def run_to_signal(self, words, keys, awaited, number):
        modes = tempfile.TemporaryDirectory()
        self.addCleanup(modes.cleanup)
        session = PtySession(["bash", "--norc", "--noprofile", "-c", WRAPPER, "bash"] + words,
                             self.dir, env={"PELATONE": PELATONE, "MODES": modes.name})
        self.addCleanup(session.kill)
        for before, typed in keys:
            session.expect(before)
            session.wait_for_raw_mode()
            session.send(typed)
        session.expect(awaited)
        session.wait_for_raw_mode()
        os.kill(child_of(session.pid), number)
        self.assertEqual(session.wait(), 0, session.output)
        status = re.search(rb"STATUS=(\d+)", session.output)
        self.assertIsNotNone(status, session.output)

        def mode(which):
            with open(os.path.join(modes.name, which)) as f:
                return f.read()
        return int(status.group(1)), mode("before"), mode("after"), session.output

    def test_each_signal_at_each_prompt(self):
        for name, words, keys, awaited in PROMPTS:
            for number in SIGNALS:
                with self.subTest(prompt=name, signal=signal.Signals(number).name):
                    status, before, after, output = self.run_to_signal(words, keys, awaited,
                                                                        number)
                    self.assertEqual(status, 128 + number, output)
                    self.assertNotEqual(before, "")
                    self.assertEqual(before.split(), after.split())
                    text = plain_text(output)
                    if number == signal.SIGINT and not keys:
                        self.assertIn(b"*Break*", text[text.find(awaited[:20]):])
                    self.assertEqual(sorted(os.listdir(self.dir)), sorted(self.inputs))
                    for file, content in self.inputs.items():
                        with open(os.path.join(self.dir, file), "rb") as f:
                            self.assertEqual(f.read(), content, file)


if __name__ == "__main__":
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    PELATONE, MAKE_TONE = (os.path.abspath(p) for p in sys.argv[1:3])
    unittest.main(argv=sys.argv[:1] + sys.argv[3:], verbosity=2)
