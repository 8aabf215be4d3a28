"""Text files and printouts end to end: a small book (fixtures/export.book)
packed by bookpack, sent to a file with T in UTF-8 and in the DOS form, and
printed with P through a command given as BOOKVIEW_PRINTER=|command.

Usage: test_export.py BUILD_DIR [TestCase ...]
"""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.dont_write_bytecode = True   # keep the source tree clean
from tmux_harness import Pane  # noqa: E402

BUILD = None   # set from the command line
HERE = os.path.dirname(os.path.abspath(__file__))
FIXTURES = os.path.join(HERE, "fixtures")
STATUS_LINE = "<F>ind, <R>epeat"
PRINTER_ERROR = "Printer error: printing stopped"


def read_bytes(path):
    with open(path, "rb") as f:
        return f.read()


def fixture(name):
    return read_bytes(os.path.join(FIXTURES, name))


class BookTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="export-e2e-")
        self.book = os.path.join(self.dir, "book")
        subprocess.run([os.path.join(BUILD, "bookpack"), "-o", self.book, os.path.join(FIXTURES, "export.book")],
                       check=True, capture_output=True)

    def tearDown(self):
        shutil.rmtree(self.dir, ignore_errors=True)

    def start(self, env):
        """The book in its folder; its exit code is shown when it ends."""
        command = "cd '%s' && ./book; echo rc=$?; exec sleep 60" % self.dir
        pane = Pane("sh -c \"%s\"" % command, 80, 25, env=env)
        pane.wait_for(STATUS_LINE)
        return pane

    def path(self, name):
        return os.path.join(self.dir, name)


class Export(BookTest):
    def export_whole_book(self, env, name="out.txt"):
        with self.start(env) as pane:
            pane.send("t")
            pane.wait_for("(or Esc)")
            pane.send("w")
            pane.wait_for("Filename to send to:")
            pane.send(name, "Enter")
            pane.wait_until(lambda: os.path.exists(self.path(name)), "the file")
            pane.wait_for(STATUS_LINE)
            pane.send("q")
            pane.wait_for("rc=0")
        return read_bytes(self.path(name))

    def test_the_export_is_utf8_text_with_line_feeds_as_the_screen_shows_it(self):
        content = self.export_whole_book({})
        self.assertEqual(content, fixture("export.utf8.txt"))
        kind = subprocess.run(["file", "-b", self.path("out.txt")], capture_output=True, text=True, check=True).stdout
        self.assertIn("UTF-8 text", kind)
        self.assertNotIn("CRLF", kind)

    def test_cp437_gives_the_dos_bytes_as_before(self):
        content = self.export_whole_book({"BOOKVIEW_EXPORT": "cp437"})
        self.assertEqual(content, fixture("export.cp437.txt"))


class Printer(BookTest):
    def print_whole_book(self, pane, pause=False):
        """P with the dot-matrix printer, the whole book, 13 lines a page
        when pausing (one text line a page), else the offered 66."""
        pane.send("p")
        pane.wait_for("<E>pson dot matrix compatible ? E")
        pane.send("Enter")
        pane.wait_for("(or Esc)")
        pane.send("w")
        pane.wait_for("Printing page length: 66")
        if pause:
            pane.send("BSpace", "BSpace", "13")
        pane.send("Enter")
        pane.wait_for("Pause after each page ? (Y/N) N")
        pane.send("y" if pause else "n")
        pane.wait_for("Use alternative line drawing characters ? (Y/N)")
        pane.send("n")

    def printout(self, printer):
        """Prints the whole book to BOOKVIEW_PRINTER=printer; the viewer is
        back at its status line then, and ends as usual."""
        with self.start({"BOOKVIEW_PRINTER": printer}) as pane:
            self.print_whole_book(pane)
            pane.wait_until(lambda: STATUS_LINE in pane.lines()[24] and "PRINTING" not in pane.text(),
                            "the printout to end")
            printed = read_bytes(self.path("paper"))
            pane.send("q")
            pane.wait_for("rc=0")
        return printed

    def test_a_command_gets_the_printer_bytes_and_is_waited_for(self):
        on_paper = self.printout(self.path("paper"))
        os.remove(self.path("paper"))
        # No shell: the words are sh, -c and cat>paper; sh is the command chosen.
        self.assertEqual(self.printout("|sh -c cat>paper"), on_paper)
        self.assertEqual(self.printout("|tee -a paper"), on_paper + on_paper)
        self.assertTrue(on_paper.startswith(b"\x1bC\x42"), "the printer codes go to the command")

    def test_a_command_that_fails_is_a_printer_error_and_the_viewer_goes_on(self):
        cases = [
            ("a non-zero exit", "|false", False),
            ("a command that cannot start", "|no-such-printer-command", False),
            # The command is gone by the second page: its pipe breaks.
            ("a broken pipe", "|true", True),
        ]
        for what, printer, pause in cases:
            with self.subTest(what), self.start({"BOOKVIEW_PRINTER": printer}) as pane:
                self.print_whole_book(pane, pause)
                if pause:
                    pane.wait_until(lambda: "Continue with next page" in pane.text() or PRINTER_ERROR in pane.text(),
                                    "the first page")
                    if PRINTER_ERROR not in pane.text():
                        pane.send("y")
                pane.wait_for(PRINTER_ERROR)
                pane.send("Space")
                pane.wait_until(lambda: STATUS_LINE in pane.lines()[24], "the status line")
                pane.send("q")
                pane.wait_for("rc=0")


if __name__ == "__main__":
    BUILD = os.path.abspath(sys.argv[1])
    unittest.main(argv=sys.argv[:1] + sys.argv[2:])
