#!/usr/bin/env python3
"""The screen of a whole interactive conversion, as tmux shows it.

pelatone runs with no arguments in a tmux pane of 80 by 25; the replies are
typed with send-keys (tmux's own sequences for Home, End and Ins), and the
pane's text is compared line by line with what the user must see.

Usage: test_tmux_screen.py PELATONE MAKE_TONE
"""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

PELATONE = MAKE_TONE = None
TIMEOUT = 5.0  # seconds for any one thing to appear

CLOCK = r" (1[0-2]|[0-9]):[0-5][0-9] [AP]\.M\."


class TmuxPane:
    """One detached tmux server of its own, with one pane of 80 by 25."""

    def __init__(self, test, command, cwd):
        sockets = tempfile.TemporaryDirectory()
        test.addCleanup(sockets.cleanup)
        self.socket = os.path.join(sockets.name, "tmux")
        self.env = {k: v for k, v in os.environ.items() if k not in ("TMUX", "COMSPEC")}
        self.env["TERM"] = "xterm"
        test.addCleanup(self.kill_server)
        self.tmux("new-session", "-d", "-x", "80", "-y", "25", "-c", cwd, *command)

    def tmux(self, *args):
        return subprocess.run(["tmux", "-S", self.socket, "-f", "/dev/null", *args],
                              env=self.env, check=True, capture_output=True, text=True,
                              timeout=TIMEOUT).stdout

    def kill_server(self):
        subprocess.run(["tmux", "-S", self.socket, "kill-server"], env=self.env,
                       capture_output=True, timeout=TIMEOUT)

    def screen(self):
        return [line.rstrip(" ") for line in self.tmux("capture-pane", "-p", "-t", "0").split("\n")]

    def wait_for(self, text):
        """Waits until the screen's last line that is not empty ends in text."""
        deadline = time.monotonic() + TIMEOUT
        while True:
            lines = [line for line in self.screen() if line]
            if lines and lines[-1].endswith(text.rstrip(" ")):
                return
            if time.monotonic() > deadline:
                raise AssertionError(f"did not see {text!r}; the screen shows:\n"
                                     + "\n".join(self.screen()))
            time.sleep(0.05)

    def wait_for_raw_mode(self):
        """Waits until the pane's terminal reads keys one by one, unechoed:
        keys sent earlier would be echoed by the terminal itself."""
        tty = self.tmux("display-message", "-p", "-t", "0", "#{pane_tty}").strip()
        deadline = time.monotonic() + TIMEOUT
        while True:
            modes = subprocess.run(["stty", "-F", tty, "-a"], capture_output=True, text=True,
                                   check=True, timeout=TIMEOUT).stdout.split()
            if "-icanon" in modes and "-echo" in modes:
                return
            if time.monotonic() > deadline:
                raise AssertionError(f"{tty} never left line mode: {' '.join(modes)}")
            time.sleep(0.02)

    def type(self, *keys):
        """Literal text for str, tmux key names for ("Home",)-style tuples,
        sent once the program reads keys."""
        self.wait_for_raw_mode()
        for key in keys:
            if isinstance(key, tuple):
                self.tmux("send-keys", "-t", "0", *key)
            else:
                self.tmux("send-keys", "-t", "0", "-l", key)


class TmuxScreen(unittest.TestCase):
    def test_screen_of_a_whole_conversion(self):
        work = tempfile.TemporaryDirectory()
        self.addCleanup(work.cleanup)
        wav_path = os.path.join(work.name, "bell.wav")
        subprocess.run([MAKE_TONE, wav_path, "8000", "0.1"], check=True, timeout=10)
        with open(wav_path, "rb") as f:
            wav = f.read()

        # A shell line writes the exit status below what pelatone left, and
        # keeps the pane (and so the screen) while the test reads it.
        pane = TmuxPane(self, ["sh", "-c", '"$0"; echo "STATUS=$?"; exec sleep 60', PELATONE],
                        work.name)
        pane.wait_for("Enter input filename: ")
        pane.type("bell.wax", ("BSpace",), "v", ("Enter",))
        pane.wait_for("Enter output filename: ")
        pane.type(".snd", ("Home",), ("IC",), "bell", ("End",), ("Enter",))
        pane.wait_for("Enter the format to convert TO [(W)ave (S)ound, or (V)oc]:? ")
        pane.type("s", ("Enter",))
        pane.wait_for("the file? ")
        pane.type("A tone", ("Enter",))
        pane.wait_for("STATUS=0")

        screen = pane.screen()
        expected = [
            "",
            re.compile(re.escape("Pelatone v2.0   Sound Format Converter Utility by Jorn "
                                 "Taveck :(  ") + CLOCK),
            "",
            "Enter input filename: bell.wav",
            "",
            "Enter output filename: bell.snd",
            "",
            "Enter the format to convert TO [(W)ave (S)ound, or (V)oc]:? s",
            "Copying BELL.WAV to bell.snd...",
            "",
            "Checking format of input file...",
            "",
            "The file was sampled at 8000 Hz.",
            "",
            # The description question follows on the same line and wraps
            # at the 80th column.
            "Converting MicroSoft WAV to DSound SND FormatEnter 12 character description for",
            "the file? A tone",
            "...",
            "",
            "STATUS=0",
        ]
        shown = "\n".join(screen)
        for row, line in enumerate(expected):
            if isinstance(line, re.Pattern):
                self.assertRegex(screen[row], "^" + line.pattern + "$", f"row {row + 1}:\n{shown}")
            else:
                self.assertEqual(screen[row], line, f"row {row + 1}:\n{shown}")
        self.assertEqual([line for line in screen[len(expected):] if line], [], shown)

        with open(wav_path, "rb") as f:
            self.assertEqual(f.read(), wav)
        self.assertEqual(sorted(os.listdir(work.name)), ["bell.snd", "bell.wav"])
        with open(os.path.join(work.name, "bell.snd"), "rb") as f:
            snd = f.read()
        self.assertEqual(len(snd), len(wav))
        self.assertEqual(snd[128:], wav[128:])
        self.assertIn(b"A tone", snd[:128])


if __name__ == "__main__":
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    if shutil.which("tmux") is None:
        sys.exit("tmux is not installed (scripts/install-packages installs it)")
    PELATONE, MAKE_TONE = (os.path.abspath(p) for p in sys.argv[1:3])
    unittest.main(argv=sys.argv[:1] + sys.argv[3:], verbosity=2)
