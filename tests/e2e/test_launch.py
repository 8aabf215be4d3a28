"""Launch lines end to end: the sample book in tmux runs the programs of its
Programs section and comes back to the same page.

Usage: test_launch.py BUILD_DIR [TestCase ...]
"""
import os
import re
import shutil
import sys
import tempfile
import unittest

sys.dont_write_bytecode = True   # keep the source tree clean
from tmux_harness import Pane  # noqa: E402

BUILD = None   # set from the command line
SECTION = "§-Programs"
# capture-pane drops the blank at the end of the prompt
MENU_PROMPT = " Select program to execute with arrow keys, Press Enter or X to execute, or Esc"
KEY_PROMPT = "Press any key to return to text viewer"
PROGRAMS_SECTION = 6   # in the sample book's menu


def read(path):
    with open(path, errors="replace") as f:
        return f.read()


class Launch(unittest.TestCase):
    def setUp(self):
        # The current directory is also the swap file's: "ls -l" shows it.
        self.dir = tempfile.mkdtemp(prefix="launch-e2e-")
        open(os.path.join(self.dir, "marker-file"), "w").close()

    def tearDown(self):
        shutil.rmtree(self.dir, ignore_errors=True)

    def start(self, rows, env):
        command = "cd '%s' && exec '%s'" % (self.dir, os.path.join(BUILD, "sample-book"))
        pane = Pane("sh -c \"%s\"" % command, 80, rows, env=dict({"TMPDIR": self.dir}, **env))
        try:
            pane.wait_for("Welcome")
            pane.send(*["Down"] * (PROGRAMS_SECTION - 1), "Enter")
            pane.wait_for(SECTION)
        except BaseException:
            pane.kill()
            raise
        return pane

    def test_x_runs_a_program_and_the_same_page_comes_back(self):
        # At 25 rows the viewer waits in expanded memory, at 50 in the swap file.
        for rows, env, swap_file in ((25, {}, False), (50, {"BOOKVIEW_EMS_PAGES": "0"}, True)):
            with self.subTest(rows=rows), self.start(rows, env) as pane:
                page = pane.lines()
                self.assertIn("List the files of the current directory", pane.text())

                # "ls -l" (-P): the book comes back at once.
                output = os.path.join(self.dir, "terminal.out")
                pane.record_output(output)
                pane.send("x")
                pane.wait_for(MENU_PROMPT)
                pane.send("Enter")
                pane.wait_until(lambda: "marker-file" in read(output), "ls to run")
                pane.wait_until(lambda: pane.lines() == page, "the same page")
                self.assertEqual(pane.info("alternate_on"), "1")
                pane.stop_recording()
                self.assertEqual("lxswap1.$$$" in read(output), swap_file)

                # "date": on the shell's screen the name, the date and the
                # key prompt under it; the key brings back the same page.
                pane.send("x")
                pane.wait_for(MENU_PROMPT)
                pane.send("Down", "Down", "Enter")
                lines = pane.wait_for(KEY_PROMPT)
                self.assertEqual(pane.info("alternate_on"), "0")
                at = lines.index("Executing DATE")
                self.assertRegex(lines[at + 1], r"\d\d:\d\d:\d\d")
                self.assertEqual(lines[at + 2].strip(), KEY_PROMPT)
                self.assertIn("marker-file", "\n".join(lines[:at]))   # what "ls -l" wrote
                pane.send("Space")
                pane.wait_until(lambda: pane.lines() == page, "the same page")
                self.assertEqual(pane.info("alternate_on"), "1")
                self.assertEqual(sorted(os.listdir(self.dir)), ["marker-file", "terminal.out"])


if __name__ == "__main__":
    BUILD = os.path.abspath(sys.argv[1])
    unittest.main(argv=sys.argv[:1] + sys.argv[2:])
