"""A program run in a pseudo-terminal of our own: every byte it writes to
the terminal is read here with the time it arrived, keys are written to it
as a terminal would send them, and its resource use is collected at its end.
"""
import fcntl
import os
import select
import struct
import subprocess
import termios
import time

TERM = "xterm-256color"


def key_bytes(capability):
    """The bytes the terminal sends for a key, by its terminfo name (kcud1...)."""
    return subprocess.run(["tput", "-T", TERM, capability], capture_output=True, check=True).stdout


class PtyProgram:
    def __init__(self, argv, env, cwd=None, rows=25, cols=80):
        """env is the program's whole environment."""
        # Started by posix_spawn (no copy of this process to tear down, so
        # its CPU is the program's own) as a session leader that opens the
        # terminal, which makes it its controlling terminal.
        self.fd, slave = os.openpty()
        fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", rows, cols, 0, 0))
        actions = [(os.POSIX_SPAWN_OPEN, 0, os.ttyname(slave), os.O_RDWR, 0),
                   (os.POSIX_SPAWN_DUP2, 0, 1), (os.POSIX_SPAWN_DUP2, 0, 2)]
        here = os.getcwd()
        os.chdir(cwd or here)
        self.started = time.monotonic()
        try:
            self.pid = os.posix_spawnp(argv[0], argv, env, file_actions=actions, setsid=True)
        finally:
            os.chdir(here)
        os.close(slave)
        self.written = 0          # bytes read from the program so far
        self.last_output = None   # when the last of them arrived
        self.ended = None

    def read_for(self, seconds):
        """Reads what the program writes during the next seconds; False at its end."""
        end = time.monotonic() + seconds
        while True:
            left = end - time.monotonic()
            if left <= 0:
                return True
            ready, _, _ = select.select([self.fd], [], [], left)
            if not ready:
                return True
            try:
                data = os.read(self.fd, 65536)
            except OSError:
                data = b""
            if not data:
                return False
            self.written += len(data)
            self.last_output = time.monotonic()

    def settle(self, quiet=0.3, timeout=20.0):
        """Reads until the program has written nothing for quiet seconds."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            before = self.written
            if not self.read_for(quiet) or self.written == before:
                return
        raise TimeoutError("the program kept writing")

    def answer(self, data, quiet):
        """Sends a key (the program being quiet) and reads its answer until
        it is quiet again: when the key was sent, and the bytes written
        before it."""
        before = self.written
        sent = time.monotonic()
        os.write(self.fd, data)
        self.settle(quiet)
        return sent, before

    def send(self, data):
        os.write(self.fd, data)

    def cpu_ns(self):
        """The CPU the program has used so far, in nanoseconds (the
        scheduler's own account, far finer than the rusage's ticks)."""
        with open("/proc/%d/schedstat" % self.pid) as f:
            return int(f.read().split()[0])

    def timed(self, data, quiet):
        """Sends a key and reads its answer: (CPU in ms, ms from the key to
        the last byte of the answer, bytes of the answer)."""
        cpu = self.cpu_ns()
        sent, before = self.answer(data, quiet)
        last = self.last_output if self.written > before else sent
        return (self.cpu_ns() - cpu) / 1e6, (last - sent) * 1000, self.written - before

    def finish(self, data=b"", timeout=10.0):
        """Sends the last keys and collects the program: (exit status, rusage)."""
        if data:
            os.write(self.fd, data)
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            self.read_for(0.01)
            pid, status, usage = os.wait4(self.pid, os.WNOHANG)
            if pid == self.pid:
                os.close(self.fd)
                return status, usage
        os.kill(self.pid, 9)
        _, status, usage = os.wait4(self.pid, 0)
        os.close(self.fd)
        raise TimeoutError("the program did not end")
