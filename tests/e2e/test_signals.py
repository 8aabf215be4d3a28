"""Signals end to end: SIGTERM, SIGHUP and Ctrl+C reach the viewer on its
page, in a prompt, in the section menu and while a child runs (swapped out
to expanded memory and to the swap file), and runpick in its menu and while
a child runs. Afterwards the terminal is in the mode it had before (stty -g),
the cursor shows, the normal screen is back, and no swap file is left.

A signal that ends a program gives 143 (SIGTERM), 129 (SIGHUP) or 255
(Ctrl+C). While a child runs the parent ignores Ctrl+C, which ends the child;
SIGTERM and SIGHUP end the parent once the child has ended.

Usage: test_signals.py BUILD_DIR [TestCase ...]
"""
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import unittest

sys.dont_write_bytecode = True   # keep the source tree clean
from tmux_harness import Pane  # noqa: E402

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
        pane = self.folder.pane("./signals-book", env)
        try:
            pane.wait_for(MENU_HINT)
        except BaseException:
            pane.kill()
            raise
        return pane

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
        pane = self.folder.pane("shelf/runpick")
        try:
            pane.wait_for("to select, Enter to execute")
        except BaseException:
            pane.kill()
            raise
        return pane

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
