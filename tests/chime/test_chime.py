#!/usr/bin/env python3
"""The completion chime as it is heard: captured from ALSA's file device and
from a PulseAudio server of the test's own, and a table of when it sounds.

The chime is 21 tones rising from 1000 Hz to 5000 Hz by 200 Hz, then 41
falling from 5000 Hz to 1000 Hz by 100 Hz, each one step of 1/(18.2 x 32) s,
each the PC timer's square wave of 1193180 / round(1193180 / f) Hz.

Usage: test_chime.py PELATONE MAKE_TONE [unittest arguments]
"""

import array
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest
import wave

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "terminal"))
from pty_session import PtySession, make_tone  # noqa: E402

PELATONE = MAKE_TONE = None

STEP_SECONDS = 1 / (18.2 * 32)
CHIME = list(range(1000, 5001, 200)) + list(range(5000, 999, -100))
RATE = 48000  # what the capture from the server records
SOUNDLESS_SECONDS = 0.030  # a run that plays no chime ends within this


def sounding_hz(frequency):
    return 1193180 / round(1193180 / frequency)


def clean_environment(**changes):
    """The environment of a run with no audio route but those given; a
    value of None leaves a variable out."""
    environment = dict(os.environ)
    for name in ("PELATONE_CHIME", "PELATONE_AUDIO_DEVICE", "PULSE_SERVER", "COMSPEC"):
        environment.pop(name, None)
    environment["LC_ALL"] = "C"
    for name, value in changes.items():
        if value is None:
            environment.pop(name, None)
        else:
            environment[name] = value
    return environment


class SquareWave:
    """A captured square wave: its level, its edges and the frequency they
    show. Raises AssertionError where the samples are not a square wave."""

    def __init__(self, samples, rate):
        self.samples = samples
        self.rate = rate
        self.level = max(abs(s) for s in samples) if samples else 0
        nonzero = [i for i, s in enumerate(samples) if abs(s) > self.level / 2]
        self.start = nonzero[0] if nonzero else 0
        self.end = nonzero[-1] + 1 if nonzero else 0  # one past the last sample of sound

    def edges(self, tolerance=2):
        """Where the wave changes sign, in samples from the start of the
        sound: a sample between the two levels is the mean of the wave over
        its span, which places the edge inside it."""
        edges = []
        level = 1 if self.samples[self.start] > 0 else -1
        held = True  # the sample before stood at a level
        for i in range(self.start, self.end):
            v = self.samples[i] / self.level
            if abs(v - level) * self.level <= tolerance:
                held = True
                continue
            if abs(v + level) * self.level > tolerance and not held:
                raise AssertionError(f"sample {i} is neither level nor a single edge: {v:.3f}")
            before = (1 + level * v) / 2  # the part of the sample at the old level
            edges.append(i - self.start + before)
            level = -level
            held = abs(v - level) * self.level <= tolerance
        return edges

    @staticmethod
    def hz_between(edges, first, last, rate):
        """The frequency of the edges strictly between two sample positions."""
        inside = [e for e in edges if first < e < last]
        if len(inside) < 2:
            return 0.0
        return rate * (len(inside) - 1) / (2 * (inside[-1] - inside[0]))


def read_wav(path):
    with wave.open(path, "rb") as w:
        assert w.getsampwidth() == 2, w.getsampwidth()
        channels = w.getnchannels()
        rate = w.getframerate()
        data = array.array("h")
        data.frombytes(w.readframes(w.getnframes()))
    if sys.byteorder == "big":
        data.byteswap()
    return list(data[::channels]), rate


class Folder:
    """A temporary folder holding a small WAV input for a run."""

    def __init__(self, test):
        work = tempfile.TemporaryDirectory()
        test.addCleanup(work.cleanup)
        self.path = work.name
        self.count = 0

    def run_folder(self):
        """A fresh folder with IN.WAV in it, for one run."""
        self.count += 1
        path = os.path.join(self.path, f"run{self.count}")
        os.mkdir(path)
        make_tone(MAKE_TONE, os.path.join(path, "IN.WAV"))
        assert os.path.getsize(os.path.join(path, "IN.WAV")) > 44, "make_tone made no input"
        return path


ARGV = ["IN.WAV", "OUT.VOC", "V"]


def run_piped(cwd, environment):
    """A run with no terminal: (status, seconds, standard error)."""
    started = time.monotonic()
    done = subprocess.run([PELATONE] + ARGV, cwd=cwd, env=environment, stdin=subprocess.DEVNULL,
                          stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=10)
    return done.returncode, time.monotonic() - started, done.stderr


def run_on_terminal(test, cwd, changes, errors_only=False):
    """A run on a pseudo-terminal: (status, seconds until the terminal was
    let go, standard error). Standard error goes to a file of its own, or,
    `errors_only`, standard error alone is on the terminal (standard output
    goes to a file)."""
    side = os.path.join(cwd, "..", os.path.basename(cwd) + ".side")
    env = {name: None for name in ("PELATONE_CHIME", "PELATONE_AUDIO_DEVICE", "PULSE_SERVER")}
    env.update(changes)
    started = time.monotonic()
    if errors_only:
        session = PtySession([PELATONE] + ARGV, cwd, env=env, stdout=side)
    else:
        session = PtySession([PELATONE] + ARGV, cwd, env=env, stderr=side)
    test.addCleanup(session.kill)
    status = session.wait()
    if errors_only:
        return status, session.ended_at - started, session.output
    with open(side, "rb") as f:
        return status, session.ended_at - started, f.read()


def check_chime_capture(test, path):
    """The file holds the whole chime and nothing more."""
    samples, rate = read_wav(path)
    test.assertIn(rate, (44100, 48000))
    sound = SquareWave(samples, rate)
    test.assertGreater(sound.level, 1000, "the capture holds no sound")
    test.assertEqual(sound.start, 0, "the capture does not begin with the chime")
    test.assertTrue(all(s == 0 for s in samples[sound.end:]), "something sounds after the chime")
    step = rate * STEP_SECONDS
    mean_step = (sound.end - sound.start) / len(CHIME)
    test.assertLess(abs(mean_step / step - 1), 0.005, f"a step of {mean_step} samples, not {step}")
    # No gap: within the sound, no sample is silent but a lone edge.
    quiet = [i for i in range(sound.start, sound.end - 1)
             if abs(samples[i]) < sound.level / 4 and abs(samples[i + 1]) < sound.level / 4]
    test.assertEqual(quiet, [], "a gap in the chime")
    edges = sound.edges()
    for number, frequency in enumerate(CHIME):
        hz = SquareWave.hz_between(edges, number * mean_step, (number + 1) * mean_step, rate)
        test.assertLess(abs(hz - sounding_hz(frequency)), 50,
                        f"tone {number + 1} of {frequency} Hz sounds at {hz:.1f} Hz")


class FileCapture(unittest.TestCase):
    def test_chime_into_a_file_device(self):
        cwd = Folder(self).run_folder()
        capture = os.path.join(cwd, "CHIME.WAV")
        status, seconds, errors = run_piped(
            cwd, clean_environment(PELATONE_CHIME="on", PELATONE_AUDIO_DEVICE=f"file:'{capture}',wav"))
        self.assertEqual((status, errors), (0, b""))
        self.assertTrue(os.path.exists(capture), "the chime made no capture")
        check_chime_capture(self, capture)
        self.assertLess(seconds, 0.25 + 0.1)


class PulseServer:
    """A PulseAudio daemon of the test's own, in a runtime folder of its
    own, with one null sink whose monitor is recorded."""

    def __init__(self, test):
        for tool in ("pulseaudio", "parec", "pactl"):
            test.assertIsNotNone(shutil.which(tool),
                                 f"{tool} is missing (scripts/install-packages installs it)")
        work = tempfile.TemporaryDirectory()
        test.addCleanup(work.cleanup)
        self.runtime = os.path.join(work.name, "runtime")
        home = os.path.join(work.name, "home")
        os.mkdir(self.runtime, 0o700)
        os.mkdir(home, 0o700)
        self.environment = clean_environment(XDG_RUNTIME_DIR=self.runtime, HOME=home)
        self.socket = os.path.join(self.runtime, "pulse", "native")
        # The tools name the server, so that none of them starts one of its own.
        self.server = "--server=unix:" + self.socket
        self.log = open(os.path.join(work.name, "daemon.log"), "wb")
        test.addCleanup(self.log.close)
        # -n: only the modules given; as root (CI) it runs too, with a warning.
        self.daemon = subprocess.Popen(
            ["pulseaudio", "-n", "--daemonize=no", "--system=no", "--exit-idle-time=-1",
             "--disallow-exit", "--disallow-module-loading", "--use-pid-file=no",
             "--disable-shm=yes", "--log-target=stderr", "--log-level=warning",
             "-L", "module-native-protocol-unix auth-anonymous=1",
             "-L", f"module-null-sink sink_name=chime rate={RATE} channels=1 format=s16le"
                   " norewinds=1"],
            env=self.environment, stdin=subprocess.DEVNULL, stdout=self.log,
            stderr=self.log)
        test.addCleanup(self.stop)
        deadline = time.monotonic() + 10
        while subprocess.run(["pactl", self.server, "info"], env=self.environment, stdout=subprocess.DEVNULL,
                             stderr=subprocess.DEVNULL).returncode != 0:
            if time.monotonic() > deadline or self.daemon.poll() is not None:
                test.fail("the PulseAudio daemon did not start; its log:\n" + self.log_text())
            time.sleep(0.05)
        test.assertTrue(os.path.exists(self.socket), self.socket)

    def log_text(self):
        self.log.flush()
        with open(self.log.name, "rb") as f:
            return f.read().decode(errors="replace")

    def record(self, path):
        """Starts recording the null sink's monitor into `path`; returns
        the recorder once it records."""
        recorder = subprocess.Popen(
            ["parec", self.server, "--device=chime.monitor", "--format=s16le", f"--rate={RATE}",
             "--channels=1", "--raw", "--latency-msec=10", path],
            env=self.environment, stdin=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        deadline = time.monotonic() + 10
        while b"parec" not in subprocess.run(
                ["pactl", self.server, "list", "source-outputs"], env=self.environment,
                stdout=subprocess.PIPE, stderr=subprocess.DEVNULL).stdout:
            if time.monotonic() > deadline or recorder.poll() is not None:
                recorder.kill()
                raise AssertionError("parec does not record")
            time.sleep(0.05)
        time.sleep(0.2)  # the stream is running
        return recorder

    def stop(self):
        if self.daemon.poll() is None:
            self.daemon.send_signal(signal.SIGCONT)
            self.daemon.kill()
        self.daemon.wait()


def read_raw(path):
    data = array.array("h")
    with open(path, "rb") as f:
        data.frombytes(f.read())
    if sys.byteorder == "big":
        data.byteswap()
    return list(data)


class PulseCapture(unittest.TestCase):
    def setUp(self):
        self.server = PulseServer(self)
        self.folder = Folder(self)
        self.terminal_env = {"XDG_RUNTIME_DIR": self.server.runtime,
                             "HOME": self.server.environment["HOME"]}

    def test_chime_heard_from_the_server(self):
        capture = os.path.join(self.folder.path, "capture.raw")
        recorder = self.server.record(capture)
        status, seconds, errors = run_on_terminal(self, self.folder.run_folder(),
                                                  self.terminal_env)
        time.sleep(0.5)  # what the server still plays reaches the recording
        recorder.send_signal(signal.SIGINT)
        recorder.wait(timeout=10)
        self.assertEqual((status, errors), (0, b""))
        self.assertLess(seconds, 0.25 + 0.1)
        samples = read_raw(capture)
        sound = SquareWave(samples, RATE)
        self.assertGreater(sound.level, 1000, "the recording holds no sound; daemon log:\n"
                           + self.server.log_text())
        heard = (sound.end - sound.start) / RATE
        self.assertLess(abs(heard - 0.106), 0.005, f"{heard * 1000:.1f} ms of sound")
        # The end is not cut: the last step is the chime's last tone, whole.
        step = RATE * STEP_SECONDS
        edges = sound.edges(tolerance=sound.level // 20)
        length = sound.end - sound.start
        last = SquareWave.hz_between(edges, length - step, length, RATE)
        self.assertLess(abs(last - sounding_hz(1000)), 50, f"the last tone sounds at {last:.1f} Hz")
        self.assertGreater(len(edges), 2 * sum(sounding_hz(f) for f in CHIME) * STEP_SECONDS * 0.95)

    def test_stopped_server_holds_up_no_run(self):
        self.server.daemon.send_signal(signal.SIGSTOP)
        try:
            cases = (
                ("the default device", {}),
                # ALSA's PulseAudio hook reaches the server while it reads
                # the configuration of any device.
                ("a file device", {"PELATONE_CHIME": "on",
                                   "PELATONE_AUDIO_DEVICE": "file:'CHIME.WAV',wav"}),
            )
            for name, changes in cases:
                with self.subTest(name):
                    env = dict(self.terminal_env, **changes)
                    status, seconds, errors = run_on_terminal(self, self.folder.run_folder(), env)
                    self.assertEqual((status, errors), (0, b""))
                    self.assertLess(seconds, 0.5)
        finally:
            self.server.daemon.send_signal(signal.SIGCONT)


class WhenItSounds(unittest.TestCase):
    """PELATONE_CHIME against a terminal and an audio route. The route is a
    file device, which the chime is captured into; without it the
    environment names no device and no sound server."""

    def test_table(self):
        folder = Folder(self)
        empty_runtime = os.path.join(folder.path, "runtime")
        os.mkdir(empty_runtime, 0o700)
        rows = (
            # (PELATONE_CHIME, terminal, route, sounds); the terminal
            # "errors" holds standard error alone
            (None, True, True, True),
            (None, "errors", True, True),
            (None, "errors", False, False),
            (None, False, True, False),
            (None, True, False, False),
            (None, False, False, False),
            ("auto", True, True, True),
            ("AUTO", False, True, False),
            ("on", False, True, True),
            ("On", True, True, True),
            ("on", True, False, False),
            ("on", False, False, False),
            ("off", True, True, False),
            ("OFF", False, True, False),
            ("off", True, False, False),
            ("", True, True, True),
            ("loud", False, True, False),
        )
        for chime, terminal, route, sounds in rows:
            with self.subTest(chime=chime, terminal=terminal, route=route):
                if not route and os.path.exists("/dev/snd"):
                    self.skipTest("this machine has /dev/snd: every run has an audio route")
                # Timing: the fastest of three runs, so that a busy machine
                # does not count as a slow program.
                times = []
                for _ in range(1 if sounds else 3):
                    cwd = folder.run_folder()
                    capture = os.path.join(cwd, "CHIME.WAV")
                    changes = {"PELATONE_CHIME": chime, "XDG_RUNTIME_DIR": empty_runtime,
                               "PELATONE_AUDIO_DEVICE": f"file:'{capture}',wav" if route else None}
                    if terminal:
                        status, seconds, errors = run_on_terminal(
                            self, cwd, changes, errors_only=terminal == "errors")
                    else:
                        status, seconds, errors = run_piped(cwd, clean_environment(**changes))
                    self.assertEqual((status, errors), (0, b""))
                    self.assertTrue(os.path.exists(os.path.join(cwd, "OUT.VOC")))
                    times.append(seconds)
                    self.assertEqual(os.path.exists(capture), sounds)
                if sounds:
                    check_chime_capture(self, capture)
                    self.assertGreater(times[0], 62 * STEP_SECONDS * 0.9)
                else:
                    self.assertLess(min(times), SOUNDLESS_SECONDS, times)


if __name__ == "__main__":
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    PELATONE, MAKE_TONE = (os.path.abspath(p) for p in sys.argv[1:3])
    unittest.main(argv=sys.argv[:1] + sys.argv[3:], verbosity=2)
