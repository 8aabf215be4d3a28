"""The viewer remembers: the place each book was left at and the last
searches, in the state file under XDG_STATE_HOME, end to end in tmux.

Usage: test_state.py BUILD_DIR [TestCase ...]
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
ROWS = 25
LONG_LINE = "Wide " + "w" * 120


def page_source(word="Line"):
    lines = ["%s %d" % (word, n) for n in range(1, 201)]
    lines[4] = LONG_LINE
    return "@title Pages\n" + "\n".join(lines) + "\n"


def menu_source():
    parts = ["@title Chapters"]
    for name in ("First", "Second", "Third"):
        parts.append("@section " + name)
        parts += ["%s %d" % (name, n) for n in range(1, 61)]
    return "\n".join(parts) + "\n"


def indicator(lines):
    """The last line on the screen, from the status row."""
    return int(lines[ROWS - 1][3:9])


class StateTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="state-e2e-")
        self.home = os.path.join(self.dir, "xdg")
        self.file = os.path.join(self.home, "bookview", "state")

    def tearDown(self):
        shutil.rmtree(self.dir, ignore_errors=True)

    def pack(self, name, source):
        path = os.path.join(self.dir, name)
        with open(path + ".book", "w") as f:
            f.write(source)
        subprocess.run([os.path.join(BUILD, "bookpack"), "-o", path, path + ".book"],
                       check=True, capture_output=True)
        return path

    def open(self, book, wait_for=" L: ", args="", env=None):
        variables = {"XDG_STATE_HOME": self.home}
        variables.update(env or {})
        pane = Pane("sh -c '%s %s; echo rc=$?; exec sleep 60'" % (book, args), 80, ROWS, env=variables)
        return pane.ready(wait_for)

    def keys(self, pane, *keys, until=None):
        for key in keys:
            pane.send(key)
        if until is not None:
            pane.wait_until(lambda: until(pane.lines()), "the keys %s" % (keys,))

    def quit(self, pane, key="q"):
        pane.send(key)
        pane.wait_for("rc=0")
        pane.kill()

    def at_line(self, n):
        return lambda lines: indicator(lines) == n + ROWS - 3

    def state_text(self):
        with open(self.file) as f:
            return f.read()

    def book_lines(self):
        return [line for line in self.state_text().split("\n") if line.startswith("book\t")]


class Place(StateTest):
    def test_a_page_book_reopens_at_its_line_offset_and_saved_place(self):
        book = self.pack("pages", page_source())
        pane = self.open(book)
        self.keys(pane, *["Down"] * 10, until=self.at_line(11))
        self.keys(pane, "s", "NPage", until=self.at_line(33))
        self.keys(pane, "Right", "Right", "Right", until=lambda s: s[1].startswith("«"))
        self.quit(pane)

        pane = self.open(book)
        lines = pane.lines()
        self.assertEqual(indicator(lines), 55)
        self.assertEqual(lines[1].rstrip(), "« 33")
        self.keys(pane, "C-s", until=self.at_line(11))
        self.assertEqual(pane.lines()[1].rstrip(), "Line 11")
        self.quit(pane)

    def test_a_close_that_changes_nothing_leaves_the_file_as_it_is(self):
        book = self.pack("pages", page_source())
        pane = self.open(book)
        self.keys(pane, *["Down"] * 10, until=self.at_line(11))
        self.quit(pane)
        written = os.stat(self.file)
        self.quit(self.open(book))
        self.assertEqual(os.stat(self.file).st_ino, written.st_ino)
        pane = self.open(book)
        self.keys(pane, "Down", until=self.at_line(12))
        self.quit(pane)
        self.assertNotEqual(os.stat(self.file).st_ino, written.st_ino)

    def test_a_menu_book_reopens_at_its_section_and_cancel_goes_back_to_the_page(self):
        book = self.pack("chapters", menu_source())
        pane = self.open(book, MENU_HINT)
        self.keys(pane, "Down", "Enter", until=lambda s: s[1].startswith("Second 1"))
        self.keys(pane, *["Down"] * 4, until=lambda s: s[1].startswith("Second 5"))
        self.keys(pane, "s", "Down", "Down", until=lambda s: s[1].startswith("Second 7"))
        self.quit(pane)

        pane = self.open(book, MENU_HINT)
        self.assertEqual(self.chosen_item(pane), "Second")
        self.keys(pane, "c", until=lambda s: s[ROWS - 1].startswith(" L: "))
        self.assertTrue(pane.lines()[1].startswith("Second 7"))
        self.keys(pane, "C-s", until=lambda s: s[1].startswith("Second 5"))
        self.quit(pane)

    def chosen_item(self, pane):
        """The section name the menu highlights: drawn on another background."""
        rows = pane.cells()
        backgrounds = {}
        for name in ("First", "Second", "Third"):
            row = next(r for r in rows if name in "".join(c.char for c in r))
            column = "".join(c.char for c in row).index(name)
            backgrounds[name] = row[column].bg
        chosen = [n for n, bg in backgrounds.items() if list(backgrounds.values()).count(bg) == 1]
        self.assertEqual(len(chosen), 1, backgrounds)
        return chosen[0]

    def test_every_normal_end_keeps_the_place(self):
        pages = self.pack("pages", page_source())
        chapters = self.pack("chapters", menu_source())
        ways = ((pages, " L: ", ("Escape", "y")), (pages, " L: ", ("Escape", "Enter")),
                (chapters, MENU_HINT, ("m", "q")), (chapters, MENU_HINT, ("Escape", "Escape", "y")))
        for n, (book, first_screen, keys) in enumerate(ways):
            with self.subTest(book=os.path.basename(book), keys=keys):
                shutil.rmtree(self.home, ignore_errors=True)
                pane = self.open(book, first_screen)
                if first_screen == MENU_HINT:
                    self.keys(pane, "Enter", until=lambda s: s[ROWS - 1].startswith(" L: "))
                left_at = pane.lines()[1 + n + 2]
                self.keys(pane, *["Down"] * (n + 2), until=lambda s: s[1] == left_at)
                for key in keys[:-1]:
                    pane.send(key)
                pane.wait_until(lambda: "Quit" in pane.text() or MENU_HINT in pane.text(), "the question")
                self.quit(pane, keys[-1])
                pane = self.open(book, first_screen)
                if first_screen == MENU_HINT:
                    self.keys(pane, "c", until=lambda s: s[ROWS - 1].startswith(" L: "))
                self.assertEqual(pane.lines()[1], left_at)
                self.quit(pane)

    def test_a_copied_book_keeps_its_place_and_a_rebuilt_one_does_not(self):
        book = self.pack("pages", page_source())
        pane = self.open(book)
        self.keys(pane, *["Down"] * 7, until=self.at_line(8))
        self.quit(pane)
        copy = os.path.join(self.dir, "renamed copy")
        shutil.copy(book, copy)
        pane = self.open('"%s"' % copy)
        self.assertEqual(indicator(pane.lines()), 8 + ROWS - 3)
        self.quit(pane)

        rebuilt = self.pack("pages", page_source("Row"))
        pane = self.open(rebuilt)
        self.assertEqual(pane.lines()[1].rstrip(), "Row 1")
        self.quit(pane)

    def test_a_place_that_does_not_fit_the_book_is_no_place(self):
        book = self.pack("pages", page_source())
        pane = self.open(book)
        self.keys(pane, "Down", until=self.at_line(2))
        self.quit(pane)
        record = self.book_lines()[0].split("\t")
        cases = (("a line past the end", ["201", "0", "0", "0"], "Line 1", None),
                 ("an offset past the widest line", ["3", "126", "0", "0"], "Line 1", None),
                 ("a saved line past the end", ["3", "0", "500", "0"], "Line 3", "Line 3"))
        for what, numbers, shown, after_ctrl_s in cases:
            with self.subTest(what):
                with open(self.file, "w") as f:
                    f.write("bookview state 1\n%s\nend\n" % "\t".join(record[:3] + numbers))
                pane = self.open(book)
                self.assertEqual(pane.lines()[1].rstrip(), shown)
                if after_ctrl_s:
                    # Nothing saved: Ctrl+S does nothing.
                    self.keys(pane, "C-s", "Down", until=lambda s: s[1].startswith("Line 4"))
                self.quit(pane)

    def test_the_200_books_closed_last_are_kept(self):
        os.makedirs(os.path.dirname(self.file))
        older = ["book\t%08x\tOld %d\t1\t0\t0\t0" % (n, n) for n in range(200)]
        with open(self.file, "w") as f:
            f.write("bookview state 1\n" + "\n".join(older) + "\nend\n")
        book = self.pack("pages", page_source())
        pane = self.open(book)
        self.quit(pane)
        books = self.book_lines()
        self.assertEqual(len(books), 200)
        self.assertIn("\tPages\t", books[0])
        self.assertEqual(books[1:], older[:199])


class Unusable(StateTest):
    """A state file that cannot be trusted, read or written changes nothing
    and shows nothing."""

    def plant(self, what):
        os.makedirs(os.path.dirname(self.file))
        if what == "damaged":
            with open(self.file, "wb") as f:
                f.write(b"bookview state 1\nbook\t\x00\xff garbage\n")
        elif what == "huge":
            with open(self.file, "w") as f:
                f.write("bookview state 1\n" + "search\tx\n" * 10000 + "end\n")
        elif what == "a FIFO":
            os.mkfifo(self.file)
        elif what == "a file for its folder":
            os.rmdir(os.path.dirname(self.file))
            with open(os.path.dirname(self.file), "w") as f:
                f.write("not a folder\n")

    def test_the_viewer_opens_and_closes_as_without_one(self):
        book = self.pack("pages", page_source())
        pane = self.open(book, env={"BOOKVIEW_STATE": "off"})
        fresh = pane.lines()
        self.quit(pane)
        for what in ("damaged", "huge", "a FIFO", "a file for its folder"):
            with self.subTest(what):
                shutil.rmtree(self.home, ignore_errors=True)
                self.plant(what)
                pane = self.open(book)
                self.assertEqual(pane.lines(), fresh)
                self.keys(pane, "Down", "Down", until=self.at_line(3))
                self.quit(pane)


class History(StateTest):
    def field(self, pane):
        start = len(" Text to find: ")
        return pane.lines()[ROWS - 1][start:start + 37].rstrip()

    def search(self, pane, text):
        self.keys(pane, "f", until=lambda s: "Text to find:" in s[ROWS - 1])
        self.keys(pane, text, "Enter", until=lambda s: "lobal" in s[ROWS - 1])
        self.keys(pane, "Enter", until=lambda s: s[ROWS - 1].startswith(" L: "))

    def test_up_and_down_step_through_the_last_searches(self):
        book = self.pack("pages", page_source())
        pane = self.open(book)
        for text in ("Line 50", "Line 70", "Line 50"):
            self.search(pane, text)
        self.quit(pane)

        pane = self.open(book)
        self.keys(pane, "f", until=lambda s: "Text to find:" in s[ROWS - 1])
        self.keys(pane, "ine")
        steps = (("Up", "Line 50"), ("Up", "Line 70"), ("Up", "Line 70"),
                 ("Down", "Line 50"), ("Down", "ine"), ("Down", "ine"))
        for key, shown in steps:
            with self.subTest(key=key, shown=shown):
                self.keys(pane, key, until=lambda s: self.field(pane) == shown)
        # The field goes on being edited: Up, then a letter at its end.
        self.keys(pane, "Up", "0", until=lambda s: self.field(pane) == "Line 500")
        self.keys(pane, "BSpace", "Enter", until=lambda s: "lobal" in s[ROWS - 1])
        self.keys(pane, "Enter", until=lambda s: s[1].startswith("Line 40"))
        self.quit(pane)
        searches = [line for line in self.state_text().split("\n") if line.startswith("search\t")]
        self.assertEqual(searches, ["search\tLine 50", "search\tLine 70"])


class Off(StateTest):
    def test_no_state_neither_reads_nor_writes(self):
        book = self.pack("pages", page_source())
        pane = self.open(book)
        self.keys(pane, "Down", until=self.at_line(2))
        self.quit(pane)
        before = self.state_text()
        for args, env in (("--no-state", None), ("", {"BOOKVIEW_STATE": "off"})):
            with self.subTest(args=args, env=env):
                pane = self.open(book, args=args, env=env)
                self.assertEqual(pane.lines()[1].rstrip(), "Line 1")
                self.keys(pane, "Down", "Down", "Down", until=self.at_line(4))
                self.quit(pane)
                self.assertEqual(self.state_text(), before)

    def test_no_state_keeps_the_colour_scheme_argument(self):
        book = self.pack("pages", page_source())
        pane = self.open(book, args="--no-state 99", wait_for="Valid colours 0..18")
        pane.kill()
        self.assertFalse(os.path.exists(self.home))


if __name__ == "__main__":
    BUILD = os.path.abspath(sys.argv.pop(1))
    unittest.main()
