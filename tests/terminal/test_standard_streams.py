#!/usr/bin/env python3
"""The standard streams in every mix of terminal, file and pipe: the line a
script reads on standard error for each ending that is not a normal end,
nothing there when standard output is a terminal, and the prompts shown on
standard error to a person typing at a terminal while standard output goes
to a file.

Usage: test_standard_streams.py PELATONE MAKE_TONE
"""

import os
import re
import signal
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from pty_session import CLOSED, PtySession, make_tone  # noqa: E402
from pty_session import Keys as K  # noqa: E402

PELATONE = MAKE_TONE = None
TIMEOUT = 5.0

INPUT_PROMPT = b"Enter input filename: "
OUTPUT_PROMPT = b"Enter output filename: "
FORMAT_PROMPT = b"Enter the format to convert TO [(W)ave (S)ound, or (V)oc]:? "
DESCRIPTION_PROMPT = b"Enter 12 character description for the file? "
SPEED_PROMPT = b"What is the speed of the file in Hertz? "
SIZE_PROMPT = b"What is the size of the file in bytes (See Above)? "


def folder(path):
    """Every file in the folder with its bytes."""
    result = {}
    for name in sorted(os.listdir(path)):
        with open(os.path.join(path, name), "rb") as f:
            result[name] = f.read()
    return result


def comparable(transcript):
    """The banner's clock and the times of a directory listing replaced."""
    transcript = re.sub(rb":\(   ?(1[0-2]|[0-9]):[0-5][0-9] [AP]\.M\.", b":( CLOCK", transcript)
    return re.sub(rb"\d\d-\d\d-\d\d +\d+:\d\d[ap]", b"DATE TIME", transcript)


class Streams:
    """pelatone with its standard streams chosen. stdin: "pty" or "pipe"
    (the bytes `piped`, then closed unless `keep_open`); stdout: "pty" or
    "file"; standard error goes to a file of its own, or is closed. The streams that
    choose "pty" share one pseudo-terminal of 80 by 25, which is the
    program's controlling terminal."""

    def __init__(self, test, cwd, args, stdin="pty", stdout="file", piped=b"",
                 keep_open=False, close_errors=False):
        files = tempfile.TemporaryDirectory()
        test.addCleanup(files.cleanup)
        self.out_path = os.path.join(files.name, "stdout")
        self.err_path = os.path.join(files.name, "stderr")
        self.session = PtySession(
            [PELATONE] + args, cwd, piped=piped if stdin == "pipe" else None,
            keep_open=keep_open, stdout=self.out_path if stdout == "file" else None,
            stderr=CLOSED if close_errors else self.err_path)
        test.addCleanup(self.session.kill)
        self.status = None

    @property
    def screen(self):
        """What reached the pseudo-terminal."""
        return self.session.output

    def _pump(self):
        if self.session.pump(0.02) is None:  # no one holds the terminal
            time.sleep(0.02)

    def _read(self, path):
        with open(path, "rb") as f:
            return f.read()

    def errors(self):
        return self._read(self.err_path)

    def output(self):
        return self._read(self.out_path)

    def expect(self, source, text):
        """Waits until `source` ("errors", "output" or "screen") holds text."""
        deadline = time.monotonic() + TIMEOUT
        while True:
            held = self.screen if source == "screen" else getattr(self, source)()
            if text in held:
                return
            if time.monotonic() > deadline:
                raise AssertionError(f"{source} never showed {text!r}; it holds {held!r}")
            self._pump()

    def send(self, keys):
        self.session.send(keys)

    def signal(self, number):
        os.kill(self.session.pid, number)

    def wait_for_break_watch(self):
        """Waits until the program catches SIGINT (as it does while it
        awaits a line), so that a Ctrl+C or SIGINT sent then interrupts the
        reply rather than killing the process."""
        deadline = time.monotonic() + TIMEOUT
        while True:
            with open(f"/proc/{self.session.pid}/status") as f:
                caught = next(int(line.split()[1], 16) for line in f
                              if line.startswith("SigCgt:"))
            if caught & (1 << (signal.SIGINT - 1)):
                return
            if time.monotonic() > deadline:
                raise AssertionError("the program never caught SIGINT")
            self._pump()

    def wait_for_raw_mode(self):
        self.session.wait_for_raw_mode()

    def finish(self, keep_sending=None):
        """The exit status; `keep_sending` is sent until the program ends
        (for a wait that discards keys typed before it)."""
        if keep_sending:
            self.session.send_until_exit(keep_sending)
        self.status = self.session.wait()
        return self.status


class StandardStreams(unittest.TestCase):
    def setUp(self):
        work = tempfile.TemporaryDirectory()
        self.addCleanup(work.cleanup)
        self.dir = work.name
        make_tone(MAKE_TONE, os.path.join(self.dir, "bell.wav"))
        self.before = folder(self.dir)

    def assertFolderUnchanged(self):
        self.assertEqual(folder(self.dir), self.before)

    def test_a_report_that_ends_the_program_gives_one_line_unless_stdout_is_a_terminal(self):
        # (arguments, code, the line, whether it carries a cause: a line with
        # a cause is written on a terminal too)
        cases = [
            (["NOSUCH.WAV", "X.VOC", "V"], 53, b"'NOSUCH.WAV': error 53: File not found", False),
            (["BELL.WAV", "OUT+.VOC", "V"], 64,
             b"'OUT+.VOC': error 64: Bad file name; a character DOS refuses: '+'", True),
            (["BELL.WAV", "NODIR\\OUT.VOC", "V"], 76,
             b"'NODIR\\OUT.VOC': error 76: Path not found", False),
        ]
        for args, code, line, caused in cases:
            report = b"Errorcode for future reference:  %d" % code
            with self.subTest(code=code, stdout="file"):
                run = Streams(self, self.dir, args, stdin="pipe", stdout="file")
                self.assertEqual(run.finish(), 1)
                self.assertIn(report, run.output())
                self.assertEqual(run.errors(), b"pelatone: %s\n" % line)
                self.assertFolderUnchanged()
            with self.subTest(code=code, stdout="pty"):
                run = Streams(self, self.dir, args, stdin="pipe", stdout="pty")
                self.assertEqual(run.finish(), 1)
                self.assertIn(report, run.screen)
                self.assertEqual(run.errors(), b"pelatone: %s\n" % line if caused else b"")
                self.assertFolderUnchanged()

    def test_ctrl_c_and_end_of_input_at_a_reply(self):
        # (name, stdin, stdout, what to do at the first prompt, the key wait
        # after it, standard error)
        interrupted = b"pelatone: interrupted\n"
        end_of_input = b"pelatone: end of input while a reply was awaited\n"
        cases = [
            ("Ctrl+C typed, stdout to a file", "pty", "file", K.CTRL_C, None,
             INPUT_PROMPT + b"\n" + interrupted),
            ("Ctrl+D typed, stdout to a file", "pty", "file", K.CTRL_D, None,
             INPUT_PROMPT + b"\n" + end_of_input),
            ("SIGINT at a piped reply, stdout to a file", "pipe", "file", signal.SIGINT, None,
             interrupted),
            ("piped input ends, stdout to a file", "pipe", "file", None, None, end_of_input),
            ("Ctrl+C typed on the terminal", "pty", "pty", K.CTRL_C, b"k", b""),
            ("Ctrl+D typed on the terminal", "pty", "pty", K.CTRL_D, None, b""),
            ("piped input ends, stdout to the terminal", "pipe", "pty", None, None, b""),
        ]
        for name, stdin, stdout, action, key_wait, errors in cases:
            with self.subTest(name):
                run = Streams(self, self.dir, [], stdin=stdin, stdout=stdout,
                              keep_open=action is not None)
                shown = "screen" if stdout == "pty" else "output"
                run.expect(shown, INPUT_PROMPT)
                if stdout == "pty" and stdin == "pty":
                    run.wait_for_raw_mode()
                elif action is not None:
                    run.wait_for_break_watch()
                if isinstance(action, bytes):
                    run.send(action)
                elif action is not None:
                    run.signal(action)
                self.assertEqual(run.finish(keep_sending=key_wait), 130)
                run.expect(shown, INPUT_PROMPT + b"*Break*\r")  # LF or CR LF behind
                self.assertEqual(run.errors(), errors)
                self.assertFolderUnchanged()

    def test_a_closed_standard_error_takes_no_file_in_its_place(self):
        # The prompts of a headerless conversion go to standard error while
        # the copy is open, and a WAV header covers less than they fill.
        raw = bytes(range(256)) * 12
        with open(os.path.join(self.dir, "take.raw"), "wb") as f:
            f.write(raw)
        run = Streams(self, self.dir, ["TAKE.RAW", "TAKE.WAV", "W"], stdin="pty",
                      close_errors=True)
        run.send(b"8000\r3000\r")  # kept by the terminal until read
        self.assertEqual(run.finish(), 0, run.output())
        self.assertIn(SIZE_PROMPT + b"3000\r\n", run.output())
        with open(os.path.join(self.dir, "TAKE.WAV"), "rb") as f:
            made = f.read()
        self.assertEqual(made[:4], b"RIFF")
        self.assertEqual(made[44:], raw[44:])

    def converse(self, args, replies, stdin):
        """A run with stdout to a file that answers each prompt as it
        appears: with a terminal typing, the keys once the prompt shows on
        standard error; else the reply lines through a pipe. Gives the run."""
        if stdin == "pipe":
            run = Streams(self, self.dir, args, stdin="pipe",
                          piped=b"".join(line + b"\n" for _, _, line in replies))
        else:
            run = Streams(self, self.dir, args, stdin="pty")
            for prompt, keys, _ in replies:
                run.expect("errors", prompt)
                run.send(keys)
        self.assertEqual(run.finish(), 0, run.output())
        return run

    def test_a_person_typing_sees_the_prompts_and_stdout_holds_the_pipe_transcript(self):
        with open(os.path.join(self.dir, "take.raw"), "wb") as f:
            f.write(bytes(range(256)) * 12)
        self.before = folder(self.dir)
        cases = [
            ("WAV to SND, every word asked", [], [
                (INPUT_PROMPT, b"belx" + K.BACKSPACE + b"l.wav\r", b"bell.wav"),
                (OUTPUT_PROMPT, b"bell.snd\r", b"bell.snd"),
                (FORMAT_PROMPT, b"s\r", b"s"),
                (DESCRIPTION_PROMPT, b"Door bell\r", b"Door bell"),
            ], "bell.snd"),
            ("headerless, a refused speed, the size after the listing",
             ["TAKE.RAW", "TAKE.WAV", "W"], [
                 (SPEED_PROMPT, b"fast\r", b"fast"),
                 (SPEED_PROMPT, b"8000\r", b"8000"),
                 (SIZE_PROMPT, b"3000\r", b"3000"),
             ], "TAKE.WAV"),
        ]
        for name, args, replies, made in cases:
            with self.subTest(name):
                typed = self.converse(args, replies, "pty")
                # The prompts, each once for each time it was asked; the
                # replies were echoed by the terminal in its own line mode
                # (a Backspace erased by it), and nothing else reached it.
                prompts = b"".join(prompt for prompt, _, _ in replies)
                self.assertEqual(typed.errors(), prompts)
                echo = b"".join(line + b"\r\n" for _, _, line in replies)
                self.assertEqual(re.sub(rb".\x08 \x08", b"", typed.screen), echo)
                result = folder(self.dir)
                self.assertIn(made, result)

                os.remove(os.path.join(self.dir, made))
                self.assertFolderUnchanged()
                piped = self.converse(args, replies, "pipe")
                self.assertEqual(piped.errors(), b"")
                self.assertEqual(comparable(typed.output()), comparable(piped.output()))
                self.assertEqual(folder(self.dir), result)
                os.remove(os.path.join(self.dir, made))


if __name__ == "__main__":
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    PELATONE, MAKE_TONE = (os.path.abspath(p) for p in sys.argv[1:3])
    unittest.main(argv=sys.argv[:1] + sys.argv[3:], verbosity=2)
