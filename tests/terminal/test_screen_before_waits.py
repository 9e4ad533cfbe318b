#!/usr/bin/env python3
"""What the program has written stands on the terminal before it waits: the
last lines of a conversion before the completion chime (about 0.1 s of
tones, heard here on ALSA's null device), each question before its reply is
read.

Usage: test_screen_before_waits.py PELATONE MAKE_TONE
"""

import os
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from pty_session import PtySession  # noqa: E402

PELATONE = MAKE_TONE = None

# The chime is 62 tones of one step of 1/(18.2 x 32) s each.
SHORTEST_SHOWING = 0.08
# A device to hear the chime on, so that it plays on the terminal's run.
HEARD = {"PELATONE_AUDIO_DEVICE": "null", "PELATONE_CHIME": None}


class ScreenBeforeWaits(unittest.TestCase):
    def setUp(self):
        work = tempfile.TemporaryDirectory()
        self.addCleanup(work.cleanup)
        self.dir = work.name
        for name in ("bell.wav", "drum.wav"):
            subprocess.run([MAKE_TONE, os.path.join(self.dir, name), "11025", "0.1"],
                           check=True, timeout=10)

    def test_last_conversion_line_stands_before_the_chime(self):
        for argv, last in (
                (["bell.wav", "bell.voc", "v"],
                 b"Converting MicroSoft WAV to Creative Labs VOC..."),
                (["*.wav", "*.snd", "s", "8000", "9000"],
                 b"Converting MicroSoft WAV to DSound SND Format"),
        ):
            with self.subTest(argv=argv):
                session = PtySession([PELATONE] + argv, self.dir, env=HEARD)
                self.addCleanup(session.kill)
                if argv[2] == "s":
                    for _ in range(2):  # a description for each of the two files
                        session.expect(b"Enter 12 character description for")
                        session.wait_for_raw_mode()
                        session.send(b"Tone\r")
                self.assertEqual(session.wait(), 0, session.output)
                self.assertEqual(session.output.count(last), 1 if argv[2] == "v" else 2)
                # The last line is complete with its "...".
                end = session.output.rfind(b"...") + 3
                self.assertGreater(end, session.output.rfind(last), session.output)
                shown = session.arrival_of(end)
                self.assertIsNotNone(session.ended_at)
                self.assertGreaterEqual(session.ended_at - shown, SHORTEST_SHOWING,
                                        session.output)


if __name__ == "__main__":
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    PELATONE, MAKE_TONE = (os.path.abspath(p) for p in sys.argv[1:3])
    unittest.main(argv=sys.argv[:1] + sys.argv[3:], verbosity=2)
