"""The 24-row screen of an 80x24 terminal end to end: the page and its status
line, the section menu with 56 sections under a three-line banner, the help
screen, the launch menu and runpick with 56 programs. And resizing: the
screen takes the rows the terminal offers now (50, 43, 25, 24), a terminal
too small for any shows a notice.

Usage: test_short_screen.py BUILD_DIR [TestCase ...]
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
ROWS = 24
MENU_HINT = "Select with arrow keys, Enter to accept"
RUNPICK_PROMPT = "\u2191/\u2193 to select, Enter to execute, Esc to quit"


def book_source(sections):
    lines = ["@title Short", "@banner First banner", "@banner Second banner", "@banner Third banner"]
    for s in range(1, sections + 1):
        lines.append("@section Part %02d" % s)
        lines += ["Line %d of part %d" % (i, s) for i in range(1, 4)]
    lines += ["@section Programs", "[X -P:true]Run true", "[X -P:false]Run false"]
    lines += ["Filler %d" % i for i in range(1, 40)]
    return "\n".join(lines) + "\n"


class ShortScreen(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="short-e2e-")

    def tearDown(self):
        shutil.rmtree(self.dir, ignore_errors=True)

    def make_book(self, sections):
        source = os.path.join(self.dir, "short.book")
        with open(source, "w") as f:
            f.write(book_source(sections))
        subprocess.run([os.path.join(BUILD, "bookpack"), "-o", os.path.join(self.dir, "short"), source],
                       check=True, capture_output=True)

    def start(self, program, wait_for):
        return Pane("sh -c \"cd '%s' && exec '%s'\"" % (self.dir, program), 80, ROWS).ready(wait_for)

    def test_section_menu_with_56_sections_fits_between_banner_and_hints(self):
        self.make_book(55)   # and "Programs": 56
        with self.start(os.path.join(self.dir, "short"), MENU_HINT) as pane:
            lines = pane.lines()
            # The banner starts on row 1 without its top bar, the items take
            # rows 5 to 23, the hints stay alone on the bottom frame line.
            self.assertIn("First banner", lines[0])
            self.assertIn("Third banner", lines[2])
            self.assertIn("▄" * 41, lines[3])
            for row in range(5, 24):
                self.assertIn("Part", lines[row - 1], "row %d" % row)
            self.assertIn("Programs", lines[21])
            self.assertIn(MENU_HINT, lines[23])
            self.assertNotIn("Part", lines[23])
            self.assertTrue(lines[23].startswith("└") and lines[23].endswith("┘"))

    def test_page_status_line_help_and_launch_menu(self):
        self.make_book(3)
        with open(os.path.join(self.dir, "HELP.DOC"), "w") as f:
            f.write("".join("Topic %d: text\r\n" % i for i in range(1, 41)))
        with self.start(os.path.join(self.dir, "short"), MENU_HINT) as pane:
            menu = pane.lines()
            self.assertIn("▀" * 41, menu[0])   # room for the whole banner
            pane.send("End", "Enter")   # the Programs section
            pane.wait_until(lambda: pane.lines()[ROWS - 1].startswith(" L: "), "the page")
            page = pane.lines()
            self.assertIn("§-Programs", page[0])
            self.assertIn("Run true", page[1])
            self.assertIn("<Q>uit", page[ROWS - 1])
            # 22 text rows: the last line shown is the section's start + 21.
            last_shown = int(page[ROWS - 1][3:9])
            self.assertIn("Filler 20", page[ROWS - 2])
            pane.send("Down")
            pane.wait_until(lambda: int(pane.lines()[ROWS - 1][3:9]) == last_shown + 1, "one line down")
            self.assertIn("Filler 21", pane.lines()[ROWS - 2])
            pane.send("Up")
            pane.wait_until(lambda: pane.lines() == page, "the page again")

            # The help screen: 20 lines of the file on rows 3 to 22, the key
            # prompt on the bottom frame line.
            pane.send("h")
            pane.wait_for("Press any key")
            help_screen = pane.lines()
            self.assertIn("Help", help_screen[0])
            self.assertIn("Topic 1:", help_screen[2])
            self.assertIn("Topic 20:", help_screen[21])
            self.assertNotIn("Topic 21:", pane.text())
            self.assertIn("Press any key", help_screen[ROWS - 1])
            pane.send("a")
            pane.wait_until(lambda: pane.lines() == page, "the page after the help")

            # The launch menu's prompt stands on the status row.
            pane.send("x")
            pane.wait_for("Select program to execute")
            self.assertIn("Select program to execute", pane.lines()[ROWS - 1])
            pane.send("Escape")
            pane.wait_until(lambda: pane.lines() == page, "the page after the launch menu")

    def test_runpick_with_56_programs(self):
        shutil.copy(os.path.join(BUILD, "runpick"), os.path.join(self.dir, "runpick"))
        for i in range(1, 57):
            path = os.path.join(self.dir, "prog%02d" % i)
            with open(path, "w") as f:
                f.write("#!/bin/sh\n")
            os.chmod(path, 0o755)
        with self.start(os.path.join(self.dir, "runpick"), RUNPICK_PROMPT) as pane:
            lines = pane.lines()
            # Entries on rows 5 to 23; the prompt on the bottom frame line.
            self.assertIn("prog01", lines[4])
            self.assertIn("prog19", lines[22])
            self.assertIn("prog56", lines[21])
            self.assertIn(RUNPICK_PROMPT, lines[23])
            self.assertTrue(lines[23].startswith("└") and lines[23].endswith("┘"))
            self.assertNotIn("prog", lines[23])


class Resize(unittest.TestCase):
    STEPS = [(80, 25, 25), (80, 24, 24), (80, 43, 43), (100, 60, 60), (80, 25, 25)]

    def status_row_at(self, pane, rows, hint):
        pane.wait_until(lambda: hint in pane.lines()[rows - 1] and "".join(pane.lines()[rows:]).strip() == "",
                        "%r on row %d" % (hint, rows))

    def test_the_page_and_the_section_menu_follow_the_terminal(self):
        pane = Pane(os.path.join(BUILD, "bookview"), 80, 50)
        with pane:
            pane.wait_for(MENU_HINT)
            pane.send("Enter")
            self.status_row_at(pane, 50, "<Q>uit")
            top = pane.lines()[1]
            top_line = int(pane.lines()[49][3:9]) - 47
            for width, height, rows in self.STEPS:
                pane.resize(width, height)
                self.status_row_at(pane, rows, "<Q>uit")
                # The same top line, and the text rows of the new screen.
                pane.wait_until(lambda: pane.lines()[1] == top and
                                int(pane.lines()[rows - 1][3:9]) == top_line + rows - 3, "the page on %d rows" % rows)
            pane.resize(79, 30)
            pane.wait_for("Make the terminal at least 80x24 (now 79x30)")
            pane.resize(80, 24)
            self.status_row_at(pane, 24, "<Q>uit")
            pane.send("m")
            self.status_row_at(pane, 24, MENU_HINT)
            for width, height, rows in self.STEPS:
                pane.resize(width, height)
                self.status_row_at(pane, rows, MENU_HINT)
                pane.wait_until(lambda: pane.lines()[0].lstrip().startswith("░") and "Reading a book" in pane.text(),
                                "the whole menu on %d rows" % rows)
            pane.send("Enter")
            self.status_row_at(pane, 25, "<Q>uit")

    def test_runpick_draws_its_menu_on_the_new_rows(self):
        folder = tempfile.mkdtemp(prefix="resize-e2e-")
        try:
            shutil.copy(os.path.join(BUILD, "runpick"), os.path.join(folder, "runpick"))
            for name in ("alpha", "beta"):
                path = os.path.join(folder, name)
                with open(path, "w") as f:
                    f.write("#!/bin/sh\n")
                os.chmod(path, 0o755)
            with Pane(os.path.join(folder, "runpick"), 80, 25) as pane:
                pane.wait_for(RUNPICK_PROMPT)
                for width, height, rows in self.STEPS:
                    pane.resize(width, height)
                    pane.wait_until(lambda: pane.lines()[rows - 1].lstrip().startswith("└")
                                    and RUNPICK_PROMPT in pane.lines()[rows - 2], "the menu on %d rows" % rows)
        finally:
            shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    BUILD = os.path.abspath(sys.argv.pop(1))
    unittest.main()
