"""H in the viewer shows the help file that comes with it: beside the
build's programs, and from an installed prefix, also once the prefix has
been moved; an installation without it says so on a blanked status row.

Usage: test_help.py BUILD_DIR [TestCase ...]
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

sys.dont_write_bytecode = True   # keep the source tree clean
from tmux_harness import Pane  # noqa: E402

BUILD = None   # set from the command line
SOURCE = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
MISSING = "  Cannot find HELP.DOC.  Press any key.  "


def help_lines():
    with open(os.path.join(SOURCE, "examples", "HELP.DOC"), "rb") as f:
        return f.read().decode("ascii").split("\r\n")


class Help(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="help-e2e-")

    def tearDown(self):
        shutil.rmtree(self.dir, ignore_errors=True)

    def press_h(self, program):
        """The screen after H on the first page of the guide, run from an
        empty folder with a PATH that holds no help file."""
        command = "cd '%s' && PATH=/usr/bin:/bin exec '%s'" % (self.dir, program)
        pane = Pane("sh -c \"%s\"" % command, 80, 25)
        with pane:
            pane.wait_for("Select with arrow keys")
            pane.send("Enter")
            pane.wait_for("<F>ind")
            self.assertIn(" F1, <M>enu, <I>nfo", pane.lines()[0])
            pane.send("h")
            pane.wait_until(lambda: " Press any key " in pane.text() or MISSING.rstrip() in pane.text(), "an answer to H")
            return pane.lines()

    def assert_help_shown(self, lines):
        expected = help_lines()
        self.assertIn(" Help ", lines[0])
        self.assertEqual(lines[2][1:1 + len(expected[0])], expected[0])
        self.assertEqual(lines[3][1:1 + len(expected[1])], expected[1])

    def test_beside_the_build_programs(self):
        self.assert_help_shown(self.press_h(os.path.join(BUILD, "bookview")))

    def test_installed_and_moved_prefix(self):
        prefix = os.path.join(self.dir, "prefix")
        subprocess.run(["cmake", "--install", BUILD, "--prefix", prefix], check=True, capture_output=True)
        self.assertTrue(os.path.isfile(os.path.join(prefix, "share", "bookview", "HELP.DOC")))
        self.assert_help_shown(self.press_h(os.path.join(prefix, "bin", "bookview")))
        moved = os.path.join(self.dir, "moved")
        os.rename(prefix, moved)
        self.assert_help_shown(self.press_h(os.path.join(moved, "bin", "bookview")))
        # Without it the title row offers no F1, and the message stands
        # alone on the status row.
        os.remove(os.path.join(moved, "share", "bookview", "HELP.DOC"))
        command = "cd '%s' && PATH=/usr/bin:/bin exec '%s'" % (self.dir, os.path.join(moved, "bin", "bookview"))
        with Pane("sh -c \"%s\"" % command, 80, 25) as pane:
            pane.wait_for("Select with arrow keys")
            pane.send("Enter")
            pane.wait_for("<F>ind")
            self.assertNotIn(" F1, ", pane.lines()[0])
            pane.send("h")
            pane.wait_for(MISSING.rstrip())
            self.assertEqual(pane.lines()[24], MISSING.rstrip())

    def test_path_folders_changed_since_the_last_start(self):
        """A book copied where nothing is installed: what the PATH holds is
        remembered between starts, and a help file added to or removed from
        a PATH folder since shows at the next start."""
        book = os.path.join(self.dir, "book")
        shutil.copy(os.path.join(BUILD, "bookview"), book)
        folder = os.path.join(self.dir, "bin")
        os.mkdir(folder)
        cache = os.path.join(self.dir, "cache")
        past = lambda seconds: os.utime(folder, (time.time() - seconds,) * 2)

        def title_row():
            command = "cd '%s' && PATH='%s':/usr/bin:/bin exec '%s'" % (self.dir, folder, book)
            with Pane("sh -c \"%s\"" % command, 80, 25, env={"XDG_CACHE_HOME": cache}) as pane:
                pane.wait_for("Select with arrow keys")
                pane.send("Enter")
                pane.wait_for("<F>ind")
                return pane.lines()[0]

        past(10)
        self.assertNotIn(" F1, ", title_row())
        self.assertTrue(os.path.isfile(os.path.join(cache, "bookview", "help-search")))
        shutil.copy(os.path.join(SOURCE, "examples", "HELP.DOC"), os.path.join(folder, "help.doc"))
        past(5)
        self.assertIn(" F1, <M>enu, <I>nfo", title_row())
        os.remove(os.path.join(folder, "help.doc"))
        past(3)
        self.assertNotIn(" F1, ", title_row())


if __name__ == "__main__":
    BUILD = os.path.abspath(sys.argv[1])
    unittest.main(argv=sys.argv[:1] + sys.argv[2:])
