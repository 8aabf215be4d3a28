"""A book from a file, for its author: bookpack --run packs a source into a
temporary book and runs it in the same terminal with the words after the
source, removes the temporary on every way out and ends with the book's
status; bookview FILE hands a source or a book executable to it, and names a
file that is neither without touching the terminal.

Usage: test_book_files.py BUILD_DIR [TestCase ...]
"""
import os
import shlex
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

sys.dont_write_bytecode = True   # keep the source tree clean
from tmux_harness import Pane  # noqa: E402

BUILD = None   # set from the command line
SOURCE = "@title Quick Look\n\nHello from the source.\nA second line.\n"
BAD_SOURCE = "@title Broken\n@nonsense here\n"


def program(name):
    return os.path.join(BUILD, name)


class Folder:
    """A scratch folder with a good and a bad source and an empty TMPDIR."""

    def __init__(self):
        self.path = tempfile.mkdtemp(prefix="book-files-")
        self.tmp = os.path.join(self.path, "tmp")
        os.mkdir(self.tmp)
        self.write("quick.book", SOURCE)
        self.write("bad.book", BAD_SOURCE)

    def write(self, name, text):
        with open(os.path.join(self.path, name), "w") as f:
            f.write(text)
        return os.path.join(self.path, name)

    def temporaries(self):
        return [os.path.join(d, f) for d, _, files in os.walk(self.tmp) for f in files] + \
            [d for d, _, _ in os.walk(self.tmp) if d != self.tmp]

    def pane(self, *command):
        """The command in a pane that shows its exit status and stays; the
        shell outlives a Ctrl+C."""
        line = "trap : INT; cd %s && TMPDIR=%s %s; echo rc=$?; exec sleep 60" % (
            shlex.quote(self.path), shlex.quote(self.tmp), " ".join(shlex.quote(w) for w in command))
        return Pane("sh -c %s" % shlex.quote(line))

    def run(self, *command, tmpdir=None):
        """The command with no terminal: a program that starts the viewer
        says it needs one."""
        return subprocess.run(command, cwd=self.path, env=dict(os.environ, TMPDIR=tmpdir or self.tmp),
                              stdin=subprocess.DEVNULL, capture_output=True, text=True, timeout=10)

    def remove(self):
        shutil.rmtree(self.path, ignore_errors=True)


class Run(unittest.TestCase):
    def setUp(self):
        self.folder = Folder()
        self.addCleanup(self.folder.remove)

    def test_the_book_runs_in_the_terminal_and_its_temporary_goes(self):
        with self.folder.pane(program("bookpack"), "--run", "quick.book") as pane:
            pane.wait_for("Hello from the source.")
            self.assertIn("Quick Look", pane.lines()[0])
            # The running book is a file under its source's name.
            self.assertEqual([os.path.basename(p) for p in self.folder.temporaries()][:1], ["quick"])
            pane.send("q")
            pane.wait_for("rc=0")
        self.assertEqual(self.folder.temporaries(), [])

    def test_the_words_after_the_source_go_to_the_book(self):
        # A scheme out of range: the book itself answers it.
        with self.folder.pane(program("bookpack"), "--run", "quick.book", "19") as pane:
            lines = pane.wait_for("rc=0")
            self.assertIn("Valid colours 0..18", lines)
        self.assertEqual(self.folder.temporaries(), [])

    def test_every_way_out_removes_the_temporary(self):
        # Ctrl+C is the book's (bookpack lives on to clean up); SIGTERM to
        # bookpack is passed on; a book killed gives 128 + the signal.
        cases = [("Ctrl+C", lambda pane: pane.send("C-c"), "rc=255"),
                 ("SIGTERM to bookpack", lambda pane: os.kill(pane.pid_of("bookpack"), signal.SIGTERM), "rc=143"),
                 ("the book killed", lambda pane: os.kill(pane.pid_of("quick"), signal.SIGKILL), "rc=137")]
        for what, end, status in cases:
            with self.subTest(what), self.folder.pane(program("bookpack"), "--run", "quick.book") as pane:
                pane.wait_for("Hello from the source.")
                end(pane)
                pane.wait_for(status)
                self.assertEqual(self.folder.temporaries(), [])

    def test_ctrl_z_stops_the_job_and_fg_brings_the_book_back(self):
        # The shell's job is bookpack: it may stop only after the book has
        # given the terminal back, or the book stops again on fg.
        pane = Pane("bash --norc --noprofile -i", env={"TMPDIR": self.folder.tmp, "PS1": "$ "})
        with pane:
            pane.send("cd %s && %s --run quick.book" % (shlex.quote(self.folder.path), program("bookpack")), "Enter")
            pane.wait_for("Hello from the source.")
            pane.send("C-z")
            pane.wait_for("Stopped")
            pane.send("clear; fg", "Enter")
            pane.wait_until(lambda: "Quick Look" in pane.lines()[0], "the book again")
            pane.send("q")
            pane.send("echo rc=$?", "Enter")
            pane.wait_for("rc=0")
        self.assertEqual(self.folder.temporaries(), [])

    def test_a_mistake_in_the_source_runs_nothing(self):
        done = self.folder.run(program("bookpack"), "--run", "bad.book", "3")
        self.assertEqual(done.returncode, 1)
        self.assertRegex(done.stderr, r"^bad\.book:2:\d+: ")
        self.assertNotIn("terminal", done.stderr)
        self.assertEqual(self.folder.temporaries(), [])

    def test_a_temporary_folder_that_cannot_be_made_is_named(self):
        missing = os.path.join(self.folder.path, "missing")
        done = self.folder.run(program("bookpack"), "--run", "quick.book", tmpdir=missing)
        self.assertEqual(done.returncode, 1)
        self.assertEqual(done.stderr, "bookpack: %s: cannot make a temporary folder: No such file or directory\n"
                         % missing)


class Open(unittest.TestCase):
    def setUp(self):
        self.folder = Folder()
        self.addCleanup(self.folder.remove)
        subprocess.run([program("bookpack"), "-o", os.path.join(self.folder.path, "packed"),
                        os.path.join(self.folder.path, "quick.book")], check=True)

    def test_a_source_or_a_book_executable_opens(self):
        shutil.copy(os.path.join(self.folder.path, "quick.book"), os.path.join(self.folder.path, "5"))
        for args in [["quick.book"], ["packed"], ["--", "5"], ["./packed", "2"]]:
            with self.subTest(args=args), self.folder.pane(program("bookview"), *args) as pane:
                pane.wait_for("Hello from the source.")
                pane.send("q")
                pane.wait_for("rc=0")
                self.assertEqual(self.folder.temporaries(), [])

    def test_the_words_after_the_file_go_to_the_book(self):
        with self.folder.pane(program("bookview"), "quick.book", "19") as pane:
            self.assertIn("Valid colours 0..18", pane.wait_for("rc=0"))

    def test_a_file_that_is_no_book_is_named_and_the_terminal_untouched(self):
        self.folder.write("binary", "MZ\0\0\x90")
        os.mkdir(os.path.join(self.folder.path, "folder"))
        cases = [("missing.book", "missing.book: cannot read: No such file or directory"),
                 ("binary", "binary: not a book"),
                 ("folder", "folder: cannot read: Is a directory"),
                 (program("bookpack"), "bookpack: not a book")]
        for name, message in cases:
            with self.subTest(name=name):
                done = self.folder.run(program("bookview"), name)
                self.assertEqual(done.returncode, 1)
                self.assertIn(message, done.stderr)
                self.assertEqual(done.stdout, "")
        self.assertEqual(self.folder.temporaries(), [])


if __name__ == "__main__":
    BUILD = os.path.abspath(sys.argv.pop(1))
    unittest.main()
