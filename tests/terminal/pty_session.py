"""A program run on a pseudo-terminal of 80 by 25, driven as a user types.

Standard library only (os, select, termios): the tests run with whichever
python3 is first on the PATH, with or without pexpect installed.
"""

import fcntl
import os
import re
import select
import signal
import struct
import subprocess
import termios
import time

TIMEOUT = 5.0  # seconds for any one expected text; nothing waits longer


class SessionError(AssertionError):
    pass


# Standard error closed, for a PtySession's `stderr`.
CLOSED = object()


def make_tone(tool, path, rate=11025, seconds=0.1):
    """A tone written to `path` by the make_tone tool; gives its bytes."""
    subprocess.run([tool, path, str(rate), str(seconds)], check=True, timeout=10)
    with open(path, "rb") as f:
        return f.read()


class PtySession:
    """Starts argv on a new pseudo-terminal of 80 by 25 in cwd and records
    all that reaches the terminal.

    Each standard stream is on the terminal unless redirected: `piped` bytes
    make standard input a pipe that holds them, closed behind them unless
    `keep_open`; `stdout` and `stderr` name files to write instead, and
    stderr=CLOSED starts the program with standard error closed. The terminal
    is the program's controlling terminal while any stream is on it."""

    def __init__(self, argv, cwd, env=None, piped=None, keep_open=False, stdout=None,
                 stderr=None):
        self.output = b""
        self._seen = 0  # how far expect() has consumed the output
        self.status = None
        self.arrivals = []    # (time, length of the output then) for each read
        self.ended_at = None  # when the terminal's last user had gone
        environment = dict(os.environ)
        environment.update({"TERM": "xterm", "LC_ALL": "C"})
        environment.pop("COMSPEC", None)
        for name, value in (env or {}).items():  # None unsets the variable
            if value is None:
                environment.pop(name, None)
            else:
                environment[name] = value
        self.fd, slave = os.openpty()
        fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
        streams = [slave, slave, slave]  # what becomes fd 0, 1, 2; None: closed
        opened = []
        self.pipe = None  # the writing end of a standard input kept open
        if piped is not None:
            streams[0], self.pipe = os.pipe()
            opened.append(streams[0])
        for number, path in ((1, stdout), (2, stderr)):
            if path is CLOSED:
                streams[number] = None
            elif path is not None:
                streams[number] = os.open(path, os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o644)
                opened.append(streams[number])
        self.pid = os.fork()
        if self.pid == 0:
            try:
                os.setsid()
                for number, source in enumerate(streams):
                    if source is None:
                        os.close(number)
                    else:
                        os.dup2(source, number)
                if slave in streams:
                    fcntl.ioctl(slave, termios.TIOCSCTTY, 0)
                os.chdir(cwd)
                os.execvpe(argv[0], argv, environment)
            finally:
                os._exit(127)
        for fd in [slave] + opened:
            os.close(fd)
        if piped is not None:
            while piped:
                piped = piped[os.write(self.pipe, piped):]
            if not keep_open:
                self.close_input()

    def close_input(self):
        """Closes the piped standard input: the program reads its end."""
        if self.pipe is not None:
            os.close(self.pipe)
            self.pipe = None

    def pump(self, wait):
        """Reads what arrives within `wait` seconds: the number of bytes, or
        None at the end of the output."""
        if self.fd is None:
            return None
        ready, _, _ = select.select([self.fd], [], [], wait)
        if not ready:
            return 0
        try:
            data = os.read(self.fd, 65536)
        except OSError:  # EIO: the terminal's last user has gone
            data = b""
        if not data:
            if self.ended_at is None:
                self.ended_at = time.monotonic()
            return None
        self.output += data
        self.arrivals.append((time.monotonic(), len(self.output)))
        return len(data)

    def arrival_of(self, end):
        """When the output first reached `end` bytes, or None."""
        return next((t for t, length in self.arrivals if length >= end), None)

    def expect(self, text, timeout=TIMEOUT):
        """Waits for `text` (bytes, or a compiled bytes regex) in the output
        after what earlier calls consumed; gives the match."""
        deadline = time.monotonic() + timeout
        while True:
            if isinstance(text, bytes):
                at = self.output.find(text, self._seen)
                if at >= 0:
                    self._seen = at + len(text)
                    return text
            else:
                match = text.search(self.output, self._seen)
                if match:
                    self._seen = match.end()
                    return match
            left = deadline - time.monotonic()
            if left <= 0 or self.pump(min(left, 0.1)) is None:
                if not isinstance(text, bytes):
                    text = text.pattern
                raise SessionError(
                    f"did not see {text!r}; the terminal shows:\n{self.output!r}")

    def send(self, keys):
        os.write(self.fd, keys)

    def wait_for_raw_mode(self, timeout=TIMEOUT):
        """Waits until the program reads keys one by one, unechoed: keys sent
        earlier would be echoed by the terminal itself."""
        deadline = time.monotonic() + timeout
        while termios.tcgetattr(self.fd)[3] & (termios.ICANON | termios.ECHO):
            if time.monotonic() > deadline:
                raise SessionError(f"the terminal never left line mode; it shows:\n"
                                   f"{self.output!r}")
            self.pump(0.02)

    def send_until_exit(self, keys, timeout=TIMEOUT):
        """Sends keys again and again until the program ends: for a wait that
        first discards what was typed before it."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            try:
                self.send(keys)
            except OSError:
                return
            for _ in range(5):
                if self.pump(0.05) is None:
                    return

    def wait(self, timeout=TIMEOUT):
        """Reads the rest of the output and gives the exit status; a program
        still running after `timeout` is killed and the test fails."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if self.pump(0.1) is None:
                time.sleep(0.01)
            pid, raw = os.waitpid(self.pid, os.WNOHANG)
            if pid:
                while self.pump(0.05):
                    pass
                self.close()
                self.status = os.waitstatus_to_exitcode(raw)
                return self.status
        self.kill()
        raise SessionError(f"still running after {timeout} s; the terminal shows:\n"
                           f"{self.output!r}")

    def kill(self):
        if self.pid and self.status is None:
            try:
                os.killpg(self.pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
            try:
                os.waitpid(self.pid, 0)
            except ChildProcessError:
                pass
            self.status = -signal.SIGKILL
        self.close()

    def close(self):
        self.close_input()
        if self.fd is not None:
            os.close(self.fd)
            self.fd = None


# Control sequences: CSI parameters and final byte.
CSI = re.compile(rb"\x1b\[([0-9;?]*)([@-~])")


def sgr_sequences(output):
    """Every Select Graphic Rendition sequence written, as its parameters."""
    return [m.group(1) for m in CSI.finditer(output) if m.group(2) == b"m"]


def plain_text(output):
    """The output with control sequences, bells and CRs taken out."""
    return CSI.sub(b"", output).replace(b"\x07", b"").replace(b"\r", b"")


class Keys:
    """What an xterm sends for the keys a user types."""
    ENTER = b"\r"
    BACKSPACE = b"\x7f"
    TAB = b"\t"
    ESC = b"\x1b"
    LEFT = b"\x1b[D"
    RIGHT = b"\x1b[C"
    HOME = b"\x1b[H"
    END = b"\x1b[F"
    INS = b"\x1b[2~"
    DEL = b"\x1b[3~"
    CTRL_END = b"\x1b[1;5F"
    CTRL_C = b"\x03"
    CTRL_D = b"\x04"
