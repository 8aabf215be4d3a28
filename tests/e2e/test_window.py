"""The whole terminal window end to end: a page in windows wider and taller
than the PC's screens (its text, the edge markers, the title and status
rows across the width, PgDn and End, a search hit on the middle row), the
section menu in the middle of the window, and a question on the status row
that a resize moves to the new last row with what was typed.

Usage: test_window.py BUILD_DIR [TestCase ...]
"""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.dont_write_bytecode = True   # keep the source tree clean
from tmux_harness import SESSION, Pane, parse_coloured  # noqa: E402

BUILD = None   # set from the command line
MENU_HINT = "Select with arrow keys, Enter to accept"
FITS_132 = "W" * 119 + "w"      # wider than 80 columns, no wider than 132
WIDER = "".join(chr(ord("a") + i % 26) for i in range(250))   # wider than any window here
LINES = 200                     # in the book
NEEDLE_LINE = 120


def book_lines():
    lines = ["Short line", FITS_132, WIDER]
    lines += ["Filler %d" % n for n in range(4, LINES + 1)]
    lines[NEEDLE_LINE - 1] = "The needle is here"
    lines[LINES - 1] = "The very last line"
    return lines


class Window(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="window-e2e-")
        lines = book_lines()
        source = os.path.join(self.dir, "wide.book")
        with open(source, "w") as f:
            f.write("@title Wide book\n@section First part\n" + "\n".join(lines[:100]) +
                    "\n@section Second part\n" + "\n".join(lines[100:]) + "\n")
        self.book = os.path.join(self.dir, "wide")
        subprocess.run([os.path.join(BUILD, "bookpack"), "-o", self.book, source], check=True, capture_output=True)

    def tearDown(self):
        shutil.rmtree(self.dir, ignore_errors=True)

    def open_page(self, width, height):
        pane = Pane(self.book, width, height).ready(MENU_HINT)
        pane.send("Enter")
        pane.wait_until(lambda: pane.lines()[height - 1].startswith(" L: "), "the page")
        return pane

    def position(self, pane, height):
        """The last line on the screen, as the status row gives it."""
        return int(pane.lines()[height - 1][3:9])


class WideWindow(Window):
    SIZES = [(132, 42), (200, 60)]

    def test_the_section_menu_stands_in_the_middle(self):
        for width, height in self.SIZES:
            with self.subTest(size=(width, height)), Pane(self.book, width, height).ready(MENU_HINT) as pane:
                lines = pane.lines()
                left = (width - 80) // 2
                self.assertEqual(lines[0][:left].strip(), "")
                for row in (1, height // 2, height - 2):
                    self.assertEqual(lines[row][left], "│", "row %d" % (row + 1))
                    self.assertEqual(lines[row][left + 79], "│", "row %d" % (row + 1))
                self.assertEqual(lines[height - 1][left], "└")
                self.assertIn(MENU_HINT, lines[height - 1])
                # The items in the frame's middle, as in 80 columns.
                item = next(line for line in lines if "First part" in line)
                self.assertEqual(item.index("First part") - left, 40 - len("Second part") // 2)

    def test_runpick_stands_in_the_middle(self):
        shutil.copy(os.path.join(BUILD, "runpick"), os.path.join(self.dir, "runpick"))
        for name in ("alpha", "beta"):
            path = os.path.join(self.dir, name)
            with open(path, "w") as f:
                f.write("#!/bin/sh\n")
            os.chmod(path, 0o755)
        with Pane(os.path.join(self.dir, "runpick"), 80, 25).ready("Enter to execute") as pane:
            pc_screen = pane.lines()
        width, height = self.SIZES[0]
        with Pane(os.path.join(self.dir, "runpick"), width, height).ready("Enter to execute") as pane:
            lines = pane.lines()
        # The 80-column menu, moved right; its entries on the same rows.
        left = " " * ((width - 80) // 2)
        self.assertEqual(lines[0], left + pc_screen[0])
        self.assertEqual(lines[height - 1], left + pc_screen[24])
        self.assertEqual(lines[height - 2], left + pc_screen[23])
        self.assertEqual(lines[1:20], [left + line if line else line for line in pc_screen[1:20]])

    def test_the_page_uses_every_row_and_column(self):
        for width, height in self.SIZES:
            with self.subTest(size=(width, height)), self.open_page(width, height) as pane:
                lines = pane.lines()
                self.assertTrue(lines[0].startswith("Wide book"))
                self.assertTrue(lines[0].rstrip().endswith("<M>enu, <I>nfo"))
                self.assertEqual(len(lines[0].rstrip()), width - 1)
                # A line no wider than the window shows whole; a wider one
                # shows up to the marker in the last column.
                self.assertEqual(lines[2].strip(), FITS_132)
                self.assertEqual(lines[3], WIDER[:width - 1] + "»")
                self.assertEqual(lines[height - 2], "Filler %d" % (height - 2))
                first_last = self.position(pane, height)
                # The title and status rows' colour runs to the last column
                # (-N: the trailing blanks too).
                cells = parse_coloured(pane.tmux("capture-pane", "-p", "-e", "-N", "-t", SESSION))
                self.assertEqual(cells[height - 1][width - 1].bg, cells[height - 1][0].bg)
                self.assertEqual(cells[0][width - 1].bg, cells[0][0].bg)

                pane.send("Right")
                pane.wait_until(lambda: pane.lines()[1].startswith("«"), "the left marker")
                self.assertEqual(pane.lines()[3], "«" + WIDER[2:width] + "»")
                pane.send("Left")
                pane.wait_until(lambda: pane.lines() == lines, "the page again")

                # PgDn moves a screenful less one line; End shows the last line last.
                pane.send("PageDown")
                pane.wait_until(lambda: self.position(pane, height) == first_last + height - 3, "a page down")
                self.assertIn("Filler %d" % (height - 2), pane.lines()[1])
                pane.send("End")
                pane.wait_until(lambda: "100%" in pane.lines()[height - 1], "the end")
                self.assertEqual(pane.lines()[height - 2], "The very last line")
                self.assertEqual(pane.lines()[height - 2 - (height - 3)], "Filler %d" % (LINES - height + 3))

    def test_a_search_hit_stands_on_the_middle_row(self):
        for width, height in self.SIZES:
            with self.subTest(size=(width, height)), self.open_page(width, height) as pane:
                pane.send("f")
                pane.wait_for("Text to find:")
                pane.send_bytes(b"needle\r")
                pane.wait_for("<G>lobal or <L>ocal search?")
                pane.send("Enter")
                middle = 1 + (height - 3) // 2   # 0-based: text rows 1 to height - 2
                pane.wait_until(lambda: "The needle is here" in pane.lines()[middle], "the hit on the middle row")


class ResizeQuestion(Window):
    def test_the_search_prompt_follows_the_last_row_with_what_was_typed(self):
        with self.open_page(80, 25) as pane:
            pane.send("f")
            pane.wait_for("Text to find:")
            pane.send_bytes(b"need")
            for width, height in [(132, 42), (200, 60), (80, 24)]:
                pane.resize(width, height)
                # The page drawn again under it (a shrinking tmux keeps the bottom rows until then).
                pane.wait_until(lambda: pane.lines()[height - 1].startswith(" Text to find: need ") and
                                "Text to find" not in "".join(pane.lines()[:height - 1]) and
                                pane.lines()[0].startswith("Wide book") and pane.lines()[1] == "Short line" and
                                pane.lines()[height - 2] == "Filler %d" % (height - 2),
                                "the prompt on row %d" % height)
            pane.send_bytes(b"le\r")
            pane.wait_for("<G>lobal or <L>ocal search?")
            pane.send("Enter")
            # 80x24 is a PC screen: the hit on the eleventh text row.
            pane.wait_until(lambda: "The needle is here" in pane.lines()[11], "the hit")

    def test_a_letter_question_and_a_message_follow_the_last_row(self):
        with self.open_page(80, 25) as pane:
            pane.send("t")
            question = "<W>hole manuscript, <S>ection, s<C>reen, or <M>arked text?"
            pane.wait_for(question)
            pane.resize(132, 42)
            pane.wait_until(lambda: question in pane.lines()[41] and pane.lines()[40] == "Filler 40",
                            "the question on row 42")
            pane.send("m")   # nothing is marked
            message = "No text has been marked"
            pane.wait_for(message)
            pane.resize(100, 30)
            pane.wait_until(lambda: message in pane.lines()[29] and message not in "".join(pane.lines()[:29]) and
                            pane.lines()[1] == "Short line", "the message on row 30")
            pane.send("a")
            pane.wait_until(lambda: pane.lines()[29].startswith(" L: "), "the status row after the message")


if __name__ == "__main__":
    BUILD = os.path.abspath(sys.argv.pop(1))
    unittest.main()
