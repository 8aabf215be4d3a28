"""The viewer end to end: book executables in tmux at 80x25 and 80x50.

Usage: test_viewer.py BUILD_DIR [TestCase ...]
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
MENU_HINT = "Select with arrow keys, Enter to accept"
SIZES = (25, 50)


def program(name):
    return os.path.join(BUILD, name)


def start(name, rows, wait_for=MENU_HINT):
    return Pane(program(name), 80, rows).ready(wait_for)


def open_first_section(pane, rows):
    pane.send("Enter")
    pane.wait_until(lambda: pane.lines()[rows - 1].startswith(" L: "), "the page")
    return pane.lines()


def indicator(lines, rows):
    """The last line on the screen and the percentage, from the status row."""
    shown = lines[rows - 1][3:13].split()
    return int(shown[0]), shown[1]


class SectionMenu(unittest.TestCase):
    def test_the_framed_menu_fills_the_screen(self):
        for rows in SIZES:
            with self.subTest(rows=rows), start("bookview", rows) as pane:
                lines = pane.lines()
                self.assertIn(MENU_HINT, lines[rows - 1])
                self.assertTrue(lines[rows - 1].startswith("└") and lines[rows - 1].endswith("┘"))
                self.assertIn("Reading a book", pane.text())
                self.assertEqual(pane.info("cursor_flag"), "0")

    def test_the_text_form_menu_shows_the_books_own_lines(self):
        for rows in SIZES:
            with self.subTest(rows=rows), start("sample-book", rows, "Welcome") as pane:
                lines = pane.lines()
                self.assertTrue(lines[0].startswith("╔═"))
                self.assertIn("THE SAMPLE BOOK", lines[1])
                self.assertNotIn(MENU_HINT, pane.text())


class Page(unittest.TestCase):
    def test_enter_opens_the_chosen_section(self):
        for rows in SIZES:
            with self.subTest(rows=rows), start("bookview", rows) as pane:
                lines = open_first_section(pane, rows)
                self.assertIn("§-Reading a book", lines[0])
                self.assertIn("<Q>uit", lines[rows - 1])

    def test_keys_page_and_scroll(self):
        for rows in SIZES:
            with self.subTest(rows=rows), start("sample-book", rows, "Welcome") as pane:
                page = open_first_section(pane, rows)
                last, _ = indicator(page, rows)

                def after(key, changed):
                    pane.send(key)
                    pane.wait_until(lambda: changed(pane.lines()), key)
                    return pane.lines()

                moved = after("Down", lambda s: indicator(s, rows)[0] == last + 1)
                self.assertEqual(moved[1:rows - 2], page[2:rows - 1])
                back = after("Up", lambda s: indicator(s, rows)[0] == last)
                self.assertEqual(back, page)
                if indicator(page, rows)[1] != "100%":
                    paged = after("NPage", lambda s: indicator(s, rows)[0] > last + 1)
                    self.assertEqual(paged[1], page[rows - 2])
                ended = after("End", lambda s: indicator(s, rows)[1] == "100%")
                self.assertNotEqual(ended[1], page[1])
                after("Home", lambda s: indicator(s, rows)[0] == rows - 2)
                top = pane.lines()
                right = after("Right", lambda s: s[1].startswith("«"))
                # One column scrolled off: the second row's text moves one column left.
                self.assertEqual(right[2][1:].rstrip(), top[2][2:].rstrip())

    def test_m_and_esc_go_back_to_the_menu(self):
        with start("bookview", 25) as pane:
            open_first_section(pane, 25)
            for key in ("m", "F10", "Escape"):
                pane.send(key)
                pane.wait_for(MENU_HINT)
                pane.send("c")
                pane.wait_until(lambda: MENU_HINT not in pane.text(), "the menu to close")
                pane.wait_until(lambda: pane.lines()[24].startswith(" L: "), "the page again")


class Quit(unittest.TestCase):
    """Every way out leaves the terminal as the shell had it."""

    def shell_pane(self, folder, rows):
        script = ("stty -g > {d}/before; {book}; rc=$?; stty -g > {d}/after; echo rc=$rc; "
                  "exec sleep 60").format(d=folder, book=program("bookview"))
        pane = Pane("sh -c '%s'" % script, 80, rows)
        pane.wait_for(MENU_HINT)
        return pane

    def assert_restored(self, pane, folder):
        pane.wait_for("rc=0")
        with open(os.path.join(folder, "before")) as b, open(os.path.join(folder, "after")) as a:
            self.assertEqual(a.read(), b.read())
        self.assertEqual(pane.info("cursor_flag"), "1")
        self.assertEqual(pane.info("alternate_on"), "0")

    def test_ways_out(self):
        page, box = " L: ", "Quit ? (Y/N)"
        ways = [  # keys, each with what to wait for before the next
            ("Q on the page", [("Enter", page), ("q", None)]),
            ("Q in the menu", [("Q", None)]),
            ("Esc, Y in the menu's quit box", [("Escape", box), ("y", None)]),
            ("Esc on the page, Esc, Q", [("Enter", page), ("Escape", MENU_HINT), ("Escape", box), ("q", None)]),
        ]
        for rows in SIZES:
            for name, keys in ways:
                with self.subTest(name, rows=rows), tempfile.TemporaryDirectory() as folder:
                    with self.shell_pane(folder, rows) as pane:
                        for key, shown in keys:
                            pane.send(key)
                            if shown:
                                pane.wait_for(shown)
                        self.assert_restored(pane, folder)

    def test_bad_colour_scheme_message_stays_on_the_shells_screen(self):
        with Pane("sh -c '%s 19; echo rc=$?; exec sleep 60'" % program("bookview")) as pane:
            lines = pane.wait_for("rc=0")
            self.assertIn("Valid colours 0..18", lines)
            self.assertEqual(pane.info("alternate_on"), "0")


class Stripped(unittest.TestCase):
    """strip keeps the book: it lives in an ELF section of its own."""

    def test_a_stripped_book_opens(self):
        with tempfile.TemporaryDirectory() as folder:
            book = os.path.join(folder, "book")
            shutil.copy(program("sample-book"), book)
            subprocess.run(["strip", book], check=True)
            self.assertLess(os.path.getsize(book), os.path.getsize(program("sample-book")))
            pane = Pane(book, 80, 25)
            with pane:
                pane.wait_for("THE SAMPLE BOOK")


if __name__ == "__main__":
    BUILD = os.path.abspath(sys.argv.pop(1))
    unittest.main()
