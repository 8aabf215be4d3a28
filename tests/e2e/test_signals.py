"""Signals end to end: SIGTERM, SIGHUP and Ctrl+C reach the viewer on its
page, in a prompt, in the section menu and while a child runs (swapped out
to expanded memory and to the swap file), and runpick in its menu and while
a child runs. Afterwards the terminal is in the mode it had before (stty -g),
the cursor shows, the normal screen is back, and no swap file is left.

A signal that ends a program gives 143 (SIGTERM), 129 (SIGHUP), 255
(Ctrl+C) or 128 + N for any other signal N whose default ends a process;
SIGPIPE and SIGXFSZ are ignored. While a child runs the parent ignores
Ctrl+C, which ends the child; SIGTERM and SIGHUP are passed on to the child,
and the parent ends once it has (but for SIGHUP, see below). A signal ends
the viewer while its export waits on a pipe that takes no more (no open
waits: every file is opened without blocking), and the terminal closing ends
the viewer when it leads its session, at once: the child has the hangup too,
and one that ignores it runs on.

Usage: test_signals.py BUILD_DIR [TestCase ...]
"""
import fcntl
import os
import re
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import termios
import time
import unittest

sys.dont_write_bytecode = True   # keep the source tree clean
from tmux_harness import Pane, process_state, waits_in_poll  # noqa: E402

BUILD = None   # set from the command line
MENU_HINT = "Select with arrow keys, Enter to accept"
PAGE = " L: "
BOOK = """@title Signals
@section First
[X -P:WAITER]Press X: a program that waits for a line
a line of text
@section Second
more text
"""
# A child that runs until it reads a line from the terminal.
WAITER = "#!/bin/sh\nread line\n"
SIGNALS = (("SIGTERM", signal.SIGTERM, 143), ("SIGHUP", signal.SIGHUP, 129))
# Every other signal whose default ends the process ends it through the exit
# steps with 128 + N; those of a failed write are ignored (the write fails).
ENDING = [signal.SIGUSR1, signal.SIGUSR2, signal.SIGALRM, signal.SIGVTALRM, signal.SIGPROF,
          signal.SIGXCPU, signal.SIGPWR, signal.SIGSTKFLT, signal.SIGIO, signal.SIGRTMIN,
          signal.SIGRTMIN + 5, signal.SIGRTMAX]
IGNORED = [signal.SIGPIPE, signal.SIGXFSZ]


class Folder:
    """A scratch folder with the book (or runpick), the waiter and a swap
    directory."""

    def __init__(self):
        self.path = tempfile.mkdtemp(prefix="signals-e2e-")
        self.swap = os.path.join(self.path, "swap")
        os.mkdir(self.swap)
        with open(os.path.join(self.path, "WAITER"), "w") as f:
            f.write(WAITER)
        os.chmod(os.path.join(self.path, "WAITER"), 0o755)

    def pane(self, command, env=None):
        """The command under a shell that records the terminal mode before
        and after it, and its exit code; the shell outlives a Ctrl+C."""
        script = ("trap : INT; cd {d}; stty -g > before; {c}; rc=$?; stty -g > after; echo rc=$rc; "
                  "exec sleep 60").format(d=self.path, c=command)
        return Pane("sh -c '%s'" % script, 80, 25, env=dict({"TMPDIR": self.swap}, **(env or {})))

    def swap_files(self):
        return [n for n in os.listdir(self.swap) if n.startswith("lxswap")]

    def remove(self):
        shutil.rmtree(self.path, ignore_errors=True)


def pipe_bytes(fd):
    """The bytes waiting in a pipe, for its reader's end."""
    return struct.unpack("i", fcntl.ioctl(fd, termios.FIONREAD, b"\0\0\0\0"))[0]


def ended(pid):
    """True when the process is gone or a zombie."""
    try:
        return process_state(pid) == "Z"
    except FileNotFoundError:
        return True


def end_within(pids, seconds):
    """Whether each process has ended within the time; those left are killed."""
    end = time.monotonic() + seconds
    while not all(ended(pid) for pid in pids) and time.monotonic() < end:
        time.sleep(0.05)
    done = [ended(pid) for pid in pids]
    for pid, gone in zip(pids, done):
        if not gone:
            os.kill(pid, signal.SIGKILL)
    return done


class SignalTest(unittest.TestCase):
    def setUp(self):
        self.folder = Folder()

    def tearDown(self):
        self.folder.remove()

    def assert_restored(self, pane, code):
        pane.wait_for("rc=")
        self.assertEqual(re.search(r"rc=(\d+)", pane.text()).group(1), str(code))
        with open(os.path.join(self.folder.path, "before")) as b, \
                open(os.path.join(self.folder.path, "after")) as a:
            self.assertEqual(a.read(), b.read())
        self.assertEqual(pane.info("cursor_flag"), "1")
        self.assertEqual(pane.info("alternate_on"), "0")
        self.assertEqual(self.folder.swap_files(), [])

    def child_started(self, pane, swap_file):
        """The waiter runs; the swap file exists exactly when it should."""
        pane.wait_until(lambda: self.waiter_pid(pane) is not None, "the child")
        self.assertEqual(bool(self.folder.swap_files()), swap_file)

    @staticmethod
    def waiter_pid(pane):
        try:
            return pane.pid_of("WAITER")
        except AssertionError:
            return None


class Viewer(SignalTest):
    def setUp(self):
        super().setUp()
        source = os.path.join(self.folder.path, "signals.book")
        with open(source, "w") as f:
            f.write(BOOK)
        subprocess.run([os.path.join(BUILD, "bookpack"), "--engine", os.path.join(BUILD, "bookview-engine"),
                        "-o", os.path.join(self.folder.path, "signals-book"), source], check=True)

    def start(self, env=None):
        return self.folder.pane("./signals-book", env).ready(MENU_HINT)

    # The places a signal can find the viewer in: the keys that lead there.
    STATES = (
        ("in the section menu", []),
        ("on the page", [("Enter", PAGE)]),
        ("in a prompt", [("Enter", PAGE), ("f", " Text to find: ")]),
    )

    def test_signals_end_the_viewer_wherever_it_waits(self):
        for state, keys in self.STATES:
            for name, sig, code in SIGNALS + (("Ctrl+C", None, 255),):
                with self.subTest(state=state, signal=name), self.start() as pane:
                    for key, shown in keys:
                        pane.send(key)
                        pane.wait_for(shown)
                    if sig is None:
                        pane.send("C-c")
                    else:
                        os.kill(pane.pid_of("signals-book"), sig)
                    self.assert_restored(pane, code)

    def test_every_signal_that_ends_a_process_ends_it_through_the_exit_steps(self):
        for sig in ENDING:
            with self.subTest(signal=int(sig)), self.start() as pane:
                os.kill(pane.pid_of("signals-book"), sig)
                self.assert_restored(pane, 128 + sig)

    def test_the_signals_of_a_failed_write_are_ignored(self):
        with self.start() as pane:
            for sig in IGNORED:
                os.kill(pane.pid_of("signals-book"), sig)
            pane.send("Enter")
            pane.wait_for(PAGE)
            pane.send("q")
            self.assert_restored(pane, 0)

    def test_a_signal_ends_the_viewer_while_its_export_waits_on_a_full_pipe(self):
        source = os.path.join(self.folder.path, "long.book")
        with open(source, "w") as f:
            f.write("@title Long\n" + "".join("line %d of a text longer than a pipe holds\n" % n
                                               for n in range(1, 3001)))
        subprocess.run([os.path.join(BUILD, "bookpack"), "--engine", os.path.join(BUILD, "bookview-engine"),
                        "-o", os.path.join(self.folder.path, "long-book"), source], check=True)
        pipe = os.path.join(self.folder.path, "pipe")
        os.mkfifo(pipe)
        reader = os.open(pipe, os.O_RDONLY | os.O_NONBLOCK)   # holds the pipe open, reads nothing
        try:
            with self.folder.pane("./long-book").ready(PAGE) as pane:
                pane.send("t")
                pane.wait_for("(or Esc)")
                pane.send("w")
                pane.wait_for("Filename to send to:")
                pane.send("pipe", "Enter")
                pane.wait_for("<A>ppend or <O>verwrite")
                pane.send("a")
                pane.wait_until(lambda: pipe_bytes(reader) >= 60000, "the pipe to fill")
                viewer = pane.pid_of("long-book")
                pane.wait_until(lambda: waits_in_poll(viewer), "the viewer to wait")
                os.kill(viewer, signal.SIGTERM)
                try:
                    self.assert_restored(pane, 143)
                finally:
                    end_within([viewer], 0)
        finally:
            os.close(reader)

    def test_the_terminal_closing_ends_the_viewer_that_leads_its_session(self):
        # The child has the hangup too; the viewer does not wait for one that
        # ignores it, which runs on.
        children = (("a child that the hangup ends", "exec sleep 600", True),
                    ("a child that ignores the hangup", "trap \"\" HUP; exec sleep 600", False))
        for what, script, child_ends in children:
            with open(os.path.join(self.folder.path, "WAITER"), "w") as f:
                f.write("#!/bin/sh\n%s\n" % script)
            pane = Pane("sh -c 'cd %s; exec ./signals-book'" % self.folder.path, 80, 25)
            with self.subTest(what):
                try:
                    pane.wait_for(MENU_HINT)
                    pane.send("Enter")
                    pane.wait_for(PAGE)
                    pane.send("x")
                    pane.wait_until(lambda: self.pid_or_none(pane, "sleep") is not None, "the child")
                    viewer, child = pane.pid_of("signals-book"), pane.pid_of("sleep")
                finally:
                    pane.kill()   # the terminal closes
                try:
                    self.assertEqual(end_within([viewer], 10), [True])
                    # The viewer has ended: whatever it does to the child is done.
                    self.assertEqual(end_within([child], 10)[0] if child_ends else ended(child), child_ends)
                finally:
                    end_within([child], 0)

    @staticmethod
    def pid_or_none(pane, name):
        try:
            return pane.pid_of(name)
        except AssertionError:
            return None

    def test_signals_while_a_child_runs(self):
        for medium, env, swap_file in (("expanded memory", {}, False),
                                       ("the swap file", {"BOOKVIEW_EMS_PAGES": "0"}, True)):
            for name, sig, code in SIGNALS:
                with self.subTest(medium=medium, signal=name), self.start(env) as pane:
                    pane.send("Enter")
                    pane.wait_for(PAGE)
                    pane.send("x")
                    self.child_started(pane, swap_file)
                    os.kill(pane.pid_of("signals-book"), sig)
                    pane.send("Enter")   # the child reads its line and ends
                    self.assert_restored(pane, code)
            with self.subTest(medium=medium, signal="Ctrl+C"), self.start(env) as pane:
                pane.send("Enter")
                pane.wait_for(PAGE)
                pane.send("x")
                self.child_started(pane, swap_file)
                pane.send("C-c")     # ends the child; the viewer comes back
                pane.wait_until(lambda: pane.lines()[24].startswith(PAGE), "the page again")
                self.assertEqual(self.folder.swap_files(), [])
                pane.send("q")
                self.assert_restored(pane, 0)


class Runpick(SignalTest):
    def start(self):
        shelf = os.path.join(self.folder.path, "shelf")
        os.mkdir(shelf)
        shutil.copy(os.path.join(BUILD, "runpick"), shelf)
        shutil.copy(os.path.join(self.folder.path, "WAITER"), shelf)
        return self.folder.pane("shelf/runpick").ready("to select, Enter to execute")

    def test_every_signal_that_ends_a_process_ends_it_through_the_exit_steps(self):
        for sig in ENDING:
            with self.subTest(signal=int(sig)), self.start() as pane:
                os.kill(pane.pid_of("runpick"), sig)
                self.assert_restored(pane, 128 + sig)
            shutil.rmtree(os.path.join(self.folder.path, "shelf"))

    def test_signals_in_the_menu_and_while_a_child_runs(self):
        for name, sig, code in SIGNALS + (("Ctrl+C", None, 255),):
            with self.subTest(state="in the menu", signal=name), self.start() as pane:
                if sig is None:
                    pane.send("C-c")
                else:
                    os.kill(pane.pid_of("runpick"), sig)
                self.assert_restored(pane, code)
            shutil.rmtree(os.path.join(self.folder.path, "shelf"))
        for name, sig, code in SIGNALS:
            with self.subTest(state="while a child runs", signal=name), self.start() as pane:
                pane.send("Enter")
                self.child_started(pane, False)
                os.kill(pane.pid_of("runpick"), sig)
                pane.send("Enter")
                self.assert_restored(pane, code)
            shutil.rmtree(os.path.join(self.folder.path, "shelf"))
        with self.subTest(state="while a child runs", signal="Ctrl+C"), self.start() as pane:
            pane.send("Enter")
            self.child_started(pane, False)
            pane.send("C-c")
            pane.wait_for("Press any key to return to menu")
            pane.send("x")
            pane.wait_for("to select, Enter to execute")
            pane.send("Escape")
            self.assert_restored(pane, 0)


if __name__ == "__main__":
    BUILD = os.path.abspath(sys.argv.pop(1))
    unittest.main()
