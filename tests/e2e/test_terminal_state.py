"""What others leave the terminal in, end to end: a terminal left
non-blocking, modes set by the shell or by a child program (a scroll
region, origin mode), and the cursor and pen a child leaves for the key
prompt after it, and the modes it leaves (insert, no wrap, the line-drawing
set).

Usage: test_terminal_state.py BUILD_DIR [TestCase ...]
"""
import os
import random
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

sys.dont_write_bytecode = True   # keep the source tree clean
from tmux_harness import Pane, process_state  # noqa: E402

BUILD = None   # set from the command line
PAGE = " L: "
VIEWER_PROMPT = "Press any key to return to text viewer"


class Book:
    """A scratch folder with a book of numbered lines whose first line starts
    the program CHILD (written by the test)."""

    def __init__(self, lines=5000):
        self.path = tempfile.mkdtemp(prefix="terminal-e2e-")
        source = os.path.join(self.path, "state.book")
        with open(source, "w") as f:
            f.write("@title State\n@section Lines\n[X:CHILD]Press X to run the child\n")
            # Line n says n, then letters that differ from line to line: much to draw.
            letters = random.Random(1)
            f.write("".join("line %04d %s\n" % (n, "".join(letters.choice("abcdefghij ") for _ in range(68)))
                            for n in range(3, lines + 1)))
        subprocess.run([os.path.join(BUILD, "bookpack"), "--engine", os.path.join(BUILD, "bookview-engine"),
                        "-o", os.path.join(self.path, "state"), source], check=True)

    def child(self, script):
        path = os.path.join(self.path, "CHILD")
        with open(path, "w") as f:
            f.write("#!/bin/sh\n" + script + "\n")
        os.chmod(path, 0o755)

    def start(self, before="", wrapper=""):
        """The book on its page; before runs in the shell first."""
        command = "cd %s; %s exec %s ./state" % (self.path, before, wrapper)
        pane = Pane("sh -c '%s'" % command.replace("'", "'\\''"), 80, 25)
        try:
            pane.wait_until(lambda: pane.lines()[24].startswith(PAGE), "the page")
        except BaseException:
            pane.kill()
            raise
        return pane

    def remove(self):
        shutil.rmtree(self.path, ignore_errors=True)


def shown_line(pane, row):
    m = re.search(r"line (\d{4})", pane.lines()[row])
    return int(m.group(1)) if m else None


def status_line_number(pane):
    return int(pane.lines()[24][3:13].split()[0])


class TerminalTest(unittest.TestCase):
    def setUp(self):
        self.book = Book()

    def tearDown(self):
        self.book.remove()

    def assert_page_consistent(self, pane, last):
        """The status row names the last line shown, rows 2-24 show the lines up to it."""
        pane.wait_until(lambda: pane.lines()[24].startswith(PAGE) and status_line_number(pane) == last,
                        "line %d in the status row" % last)
        rows = [row for row in range(1, 24) if last - 23 + row >= 3]
        self.assertEqual([shown_line(pane, row) for row in rows], [last - 23 + row for row in rows])


class NonBlocking(TerminalTest):
    def start_held(self):
        """The book on a terminal whose output waits while the file hold exists."""
        self.hold = os.path.join(self.book.path, "hold")
        relay = "python3 %s %s" % (os.path.join(os.path.dirname(os.path.abspath(__file__)), "output_hold.py"),
                                   self.hold)
        return self.book.start(wrapper=relay)

    def page_down_held(self, pane, pages):
        open(self.hold, "w").close()
        for _ in range(pages):   # each page drawn by itself, far more than the terminal holds
            pane.send("NPage")
            time.sleep(0.02)

    def test_output_that_waits_is_not_lost(self):
        with self.start_held() as pane:
            first = status_line_number(pane)
            self.page_down_held(pane, 60)
            os.remove(self.hold)
            self.assert_page_consistent(pane, first + 60 * 22)

    def test_a_signal_ends_the_program_while_its_output_waits(self):
        with self.start_held() as pane:
            self.page_down_held(pane, 60)
            viewer = pane.pid_of("state")
            os.kill(viewer, signal.SIGTERM)
            try:
                pane.wait_until(lambda: not os.path.exists("/proc/%d" % viewer) or
                                process_state(viewer) == "Z", "the viewer to end", timeout=8)
            finally:
                os.remove(self.hold)


class Modes(TerminalTest):
    """A scroll region or origin mode left set, by the shell before the start
    or by a child, changes nothing of what the viewer shows."""

    LEFT = ("a scroll region", "printf \"\\033[5;10r\""), ("origin mode", "printf \"\\033[5;10r\\033[?6h\"")

    def scroll_and_check(self, pane):
        first = status_line_number(pane)
        for n in range(1, 6):
            pane.send("Down")
            self.assert_page_consistent(pane, first + n)

    def test_modes_left_before_the_start(self):
        for what, command in self.LEFT:
            with self.subTest(what), self.book.start(before=command + ";") as pane:
                self.scroll_and_check(pane)

    def test_modes_left_by_a_child(self):
        for what, command in self.LEFT:
            self.book.child(command)
            with self.subTest(what), self.book.start() as pane:
                pane.send("x")
                pane.wait_for(VIEWER_PROMPT)
                pane.send("Space")
                pane.wait_until(lambda: pane.lines()[24].startswith(PAGE), "the page again")
                self.scroll_and_check(pane)


# What capture-pane shows before text in the line-drawing character set.
LINE_DRAWING = "\x0e"
# Children that leave modes which change what writing does, the rows they
# leave above the key prompt: it is written in the terminal's normal modes.
MODES_LEFT = (
    ("insert mode and no wrap", "printf \"one\\ntwo\\033[4h\\033[?7l\"", ["one", "two"]),
    ("the line-drawing character set", "printf \"one\\ntwo\\n\\033(0\"", ["one", "two"]),
)


class Prompt(TerminalTest):
    """The key prompt after a child stands at the start of its own line, in
    the terminal's own colours and modes, wherever the child left the cursor,
    pen and modes."""

    def test_the_prompt_starts_a_line_of_its_own(self):
        children = (  # what the child writes, the rows it leaves above the prompt
            ("a last line without newline", "printf \"one\\ntwo\"", ["one", "two"]),
            ("a last line with newline", "printf \"one\\ntwo\\n\"", ["one", "two"]),
            ("leftover colours", "printf \"\\033[33;41mcoloured\\n\"", ["coloured"]),
            # LF alone: the cursor stays in column 4 of the next row.
            ("a raw terminal", "stty raw; printf \"raw\\n\"", ["raw", ""]),
        ) + MODES_LEFT
        for what, script, above in children:
            self.book.child(script)
            with self.subTest(what), self.book.start() as pane:
                pane.send("x")
                pane.wait_for(VIEWER_PROMPT)
                lines = pane.lines()
                at = next(i for i, line in enumerate(lines) if VIEWER_PROMPT in line)
                self.assertEqual([line.strip() for line in lines[at - len(above):at]], above)
                self.assertEqual(lines[at].strip(), VIEWER_PROMPT)
                self.assertEqual(lines[at].index(VIEWER_PROMPT), 21)   # centred on the PC's row
                cell = pane.cells()[at][lines[at].index("P")]
                self.assertEqual((cell.fg, cell.bg), (None, None))
                self.assertNotIn(LINE_DRAWING, "".join(c.char for c in pane.cells()[at]))
                pane.send("Space")
                pane.wait_until(lambda: pane.lines()[24].startswith(PAGE), "the page again")


if __name__ == "__main__":
    BUILD = os.path.abspath(sys.argv.pop(1))
    unittest.main()
