"""Text files end to end: a small book (fixtures/export.book) packed by
bookpack and sent to a file with T in UTF-8 and in the DOS form.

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


def fixture(name):
    with open(os.path.join(FIXTURES, name), "rb") as f:
        return f.read()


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
        with open(self.path(name), "rb") as f:
            return f.read()

    def test_the_export_is_utf8_text_with_line_feeds_as_the_screen_shows_it(self):
        content = self.export_whole_book({})
        self.assertEqual(content, fixture("export.utf8.txt"))
        kind = subprocess.run(["file", "-b", self.path("out.txt")], capture_output=True, text=True, check=True).stdout
        self.assertIn("UTF-8 text", kind)
        self.assertNotIn("CRLF", kind)

    def test_cp437_gives_the_dos_bytes_as_before(self):
        content = self.export_whole_book({"BOOKVIEW_EXPORT": "cp437"})
        self.assertEqual(content, fixture("export.cp437.txt"))


if __name__ == "__main__":
    BUILD = os.path.abspath(sys.argv[1])
    unittest.main(argv=sys.argv[:1] + sys.argv[2:])
