#!/usr/bin/env python3
"""Names as a Linux user gives them, each row in a real folder, run with
standard output on a pseudo-terminal and off it: the whole line on standard
error (or none), the status, the files made by name and case, and nothing
else touched. Every command a line suggests is then run as printed, and
does what it says.

Usage: test_linux_names.py PELATONE MAKE_TONE
"""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from pty_session import PtySession, make_tone  # noqa: E402

PELATONE = MAKE_TONE = None
TIMEOUT = 10

# name, files in the folder before the run (a tone each, unless raw),
# folders in it, arguments, stderr, status, what the run makes or
# replaces: {path: first bytes}.
ROWS = [
    ("a long name at the terminal", ["guitar_take1.wav"], [],
     ["guitar_take1.wav", "guitar.voc", "v"],
     "pelatone: 'GUITAR_TAKE1.WAV': error 53: File not found; names longer than 8.3 are "
     "not seen: 'guitar_take1.wav'; a short name makes one seen: "
     "ln -s guitar_take1.wav GUITAR_T.WAV\n", 1, {}),
    ("a batch with two long names and one short",
     ["guitar_take1.wav", "voice memo 1.wav", "short.wav"], [],
     ["*.wav", "*.voc", "v"],
     "pelatone: not seen, names longer than 8.3: 'guitar_take1.wav', 'voice memo 1.wav'; "
     "a short name makes one seen: ln -s guitar_take1.wav GUITAR_T.WAV\n", 0,
     {"short.voc": b"Creative Voice File"}),
    ("four long names: three shown and one more",
     ["take-1-of-4.wav", "take-2-of-4.wav", "take-3-of-4.wav", "take-4-of-4.wav", "a.wav"], [],
     ["*.wav", "*.voc", "v"],
     "pelatone: not seen, names longer than 8.3: 'take-1-of-4.wav', 'take-2-of-4.wav', "
     "'take-3-of-4.wav' and 1 more; a short name makes one seen: "
     "ln -s take-1-of-4.wav TAKE-1-O.WAV\n", 0, {"a.voc": b"Creative Voice File"}),
    ("a quoted name with blanks", ["voice memo 1.wav"], [],
     ["voice memo 1.wav", "memo.voc", "v"],
     "pelatone: 'voice memo 1.wav' is one name, but the DOS command line splits names at "
     "blanks; a name without blanks works: ln -s 'voice memo 1.wav' VOICEMEM.WAV\n", 2, {}),
    ("a folder as output", ["TONE1.WAV"], ["OUT"], ["TONE1.WAV", "OUT", "v"],
     "pelatone: 'OUT': error 75: Path/File access error; 'OUT' is a folder: name a file in "
     "it, as 'OUT\\*.VOC'\n", 1, {}),
    ("a folder as source", ["TONE1.WAV"], ["sounds"], ["sounds", "x.voc", "v"],
     "pelatone: 'SOUNDS': error 53: File not found; 'SOUNDS' is a folder: name a file in "
     "it, as 'SOUNDS\\*.WAV'\n", 1, {}),
    ("the 8.3 rule broken by an output name", ["TONE1.WAV"], [],
     ["TONE1.WAV", "toolongname.voc", "v"],
     "pelatone: 'TOOLONGNAME.VOC': error 64: Bad file name; longer than 8.3 (8 characters, "
     "a dot and 3 at most)\n", 1, {}),
    ("a backslash the shell ate", ["TONE1.WAV"], ["fromsnd"],
     ["TONE1.WAV", "fromsnd*.voc", "v"],
     "pelatone: 'FROMSND*.VOC': error 64: Bad file name; a wildcard in the name of a file; "
     "the shell may have taken a backslash; quote it: pelatone TONE1.WAV 'fromsnd\\*.voc' v\n",
     1, {}),
    ("a drive letter", ["TONE1.WAV"], [], ["TONE1.WAV", "d:x.voc", "v"],
     "pelatone: 'D:X.VOC': error 68: Device unavailable; only drive C:, the current "
     "folder's, exists here\n", 1, {}),
    ("headerless data to a name typed in lower case", ["voice.raw"], [],
     ["voice.raw", "voice.wav", "w", "22050", "44100"], "", 0, {"voice.wav": b"RIFF"}),
    ("a pattern's * by the found file's own spelling", ["drum.wav"], [],
     ["*.wav", "*.voc", "v"], "", 0, {"drum.voc": b"Creative Voice File"}),
    ("an upper-case source into a folder by a pattern", ["DRUM.WAV"], ["out"],
     ["DRUM.WAV", "out\\*.voc", "v"], "", 0, {"out/DRUM.voc": b"Creative Voice File"}),
    ("an existing file under another spelling", ["drum.wav", "VOICE.WAV"], [],
     ["drum.wav", "voice.wav", "w"], "", 0, {"VOICE.WAV": b"RIFF"}),
]


def state(folder):
    """Every entry under the folder: a file by its bytes, a folder as such."""
    entries = {}
    for root, dirs, files in os.walk(folder):
        for name in dirs:
            entries[os.path.relpath(os.path.join(root, name), folder)] = "folder"
        for name in files:
            with open(os.path.join(root, name), "rb") as f:
                entries[os.path.relpath(os.path.join(root, name), folder)] = f.read()
    return entries


class LinuxNames(unittest.TestCase):
    def make_folder(self, files, folders):
        work = tempfile.TemporaryDirectory()
        self.addCleanup(work.cleanup)
        for name in folders:
            os.makedirs(os.path.join(work.name, name))
        for rate, name in enumerate(files):
            path = os.path.join(work.name, name)
            if name.endswith(".raw"):
                with open(path, "wb") as f:
                    f.write(bytes(range(256)) * 200)
            else:
                # Each tone of its own rate, so that no two files are alike.
                make_tone(MAKE_TONE, path, rate=8000 + 1000 * rate)
        # Sentinel: the tones are real WAV files.
        for name in files:
            if not name.endswith(".raw"):
                with open(os.path.join(work.name, name), "rb") as f:
                    self.assertEqual(f.read(4), b"RIFF", name)
        return work.name

    def run_off_terminal(self, folder, arguments):
        run = subprocess.run([PELATONE] + arguments, cwd=folder, stdin=subprocess.DEVNULL,
                             capture_output=True, timeout=TIMEOUT,
                             env=dict(os.environ, LC_ALL="C", PELATONE_CHIME="off"))
        return run.returncode, run.stderr.decode("latin-1"), run.stdout

    def run_at_terminal(self, folder, arguments):
        errors = os.path.join(tempfile.mkdtemp(), "stderr")
        self.addCleanup(shutil.rmtree, os.path.dirname(errors))
        session = PtySession([PELATONE] + arguments, folder, stderr=errors,
                             env={"PELATONE_CHIME": "off"})
        self.addCleanup(session.kill)
        status = session.wait(TIMEOUT)
        with open(errors, "rb") as f:
            return status, f.read().decode("latin-1"), session.output

    def test_each_row_at_a_terminal_and_off_it(self):
        for name, files, folders, arguments, errors, status, made in ROWS:
            for where in ("terminal", "pipe"):
                with self.subTest(name, where=where):
                    folder = self.make_folder(files, folders)
                    before = state(folder)
                    runner = self.run_at_terminal if where == "terminal" else self.run_off_terminal
                    got_status, got_errors, screen = runner(folder, arguments)
                    # Sentinel: the screen's own report reached the terminal.
                    if where == "terminal" and status != 2:
                        self.assertIn(b"Pelatone v2.0", screen)
                    self.assertEqual(got_errors, errors, screen)
                    self.assertEqual(got_status, status, screen)
                    after = state(folder)
                    # The names made, in their case, and nothing else changed.
                    self.assertEqual(sorted(after), sorted(set(before) | set(made)), screen)
                    for path, tag in made.items():
                        self.assertTrue(after[path].startswith(tag), path)
                        self.assertNotEqual(after[path], before.get(path), path)
                    for path, content in before.items():
                        if path not in made:
                            self.assertEqual(after[path], content, path)

    def test_the_links_and_forms_suggested_work_as_printed(self):
        # The command after "ln -s " in the line, run by the shell as it
        # stands, gives the file a name that then converts.
        for name, files, folders, arguments, errors, status, made in ROWS:
            link = re.search(r"ln -s (.*)\n", errors)
            if not link:
                continue
            with self.subTest(name):
                folder = self.make_folder(files, folders)
                subprocess.run("ln -s " + link.group(1), shell=True, cwd=folder, check=True)
                short = link.group(1).rsplit(" ", 1)[1].strip("'")
                self.assertTrue(os.path.islink(os.path.join(folder, short)), short)
                got_status, got_errors, screen = self.run_off_terminal(
                    folder, [short, "linked.voc", "v"])
                self.assertEqual((got_status, got_errors), (0, ""), screen)
                with open(os.path.join(folder, "linked.voc"), "rb") as f:
                    self.assertEqual(f.read(19), b"Creative Voice File")
        # The form a folder's line gives converts into the folder.
        folder = self.make_folder(["TONE1.WAV"], ["OUT"])
        got_status, got_errors, screen = self.run_off_terminal(
            folder, ["TONE1.WAV", "OUT\\*.VOC", "v"])
        self.assertEqual((got_status, got_errors), (0, ""), screen)
        self.assertEqual(os.listdir(os.path.join(folder, "OUT")), ["TONE1.VOC"])
        # So does the line a backslash's line gives, run by the shell.
        folder = self.make_folder(["TONE1.WAV"], ["fromsnd"])
        run = subprocess.run(PELATONE + " TONE1.WAV 'fromsnd\\*.voc' v", shell=True,
                             cwd=folder, stdin=subprocess.DEVNULL, capture_output=True,
                             timeout=TIMEOUT, env=dict(os.environ, PELATONE_CHIME="off"))
        self.assertEqual((run.returncode, run.stderr), (0, b""), run.stdout)
        self.assertEqual(os.listdir(os.path.join(folder, "fromsnd")), ["TONE1.voc"])


if __name__ == "__main__":
    PELATONE, MAKE_TONE = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    del sys.argv[1:3]
    unittest.main()
