"""Typing, pasting and the mouse end to end: a book packed from UTF-8 in
tmux, searched for a word typed in UTF-8, a character with no code page 437
form refused, a file name pasted, the wheel and clicks with --mouse, and the
terminal's input modes put back at the end.

Usage: test_typing.py BUILD_DIR [TestCase ...]
"""
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

sys.dont_write_bytecode = True   # keep the source tree clean
from tmux_harness import Pane, SESSION  # noqa: E402

BUILD = None   # set from the command line
MENU_HINT = "Select with arrow keys"
STATUS_LINE = "<F>ind, <R>epeat"
CSI = b"\x1b["
PASTE_ON, SCROLL_ON = CSI + b"?2004h", CSI + b"?1007h"
MOUSE_ON = CSI + b"?1000h" + CSI + b"?1006h"
ALL_OFF = CSI + b"?1006l" + CSI + b"?1000l" + CSI + b"?1007l" + CSI + b"?2004l"


def book_source():
    lines = ["@title Places", "@section First"]
    lines += ["first %02d" % n for n in range(1, 60)]
    lines += ["@section Second", "The lake at Zürich is cold.", "@section Third", "third", "[X:CHILD]Run the child"]
    return "\n".join(lines) + "\n"


class Typing(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="typing-e2e-")
        source = os.path.join(self.dir, "places.book")
        with open(source, "w", encoding="utf-8") as f:
            f.write(book_source())
        subprocess.run([os.path.join(BUILD, "bookpack"), "-o", os.path.join(self.dir, "places"), source],
                       check=True, capture_output=True)
        self.output = os.path.join(self.dir, "output")

    def tearDown(self):
        shutil.rmtree(self.dir, ignore_errors=True)

    def start(self, *args):
        """The book on the first section's page; its output recorded."""
        # It starts once the recording has: its first output sets the modes.
        command = "cd '%s' && while [ ! -e go ]; do sleep 0.01; done; exec ./places %s" % (self.dir, " ".join(args))
        pane = Pane("sh -c \"%s\"" % command, 80, 25)
        pane.record_output(self.output)
        open(os.path.join(self.dir, "go"), "w").close()
        pane.ready(MENU_HINT)
        pane.send("Enter")
        pane.ready(STATUS_LINE)
        return pane

    def status(self, pane):
        return pane.lines()[24]

    def top_line(self, pane):
        return pane.lines()[1].strip()

    def recorded(self):
        with open(self.output, "rb") as f:
            return f.read()

    def test_a_word_typed_in_utf8_is_found(self):
        with self.start() as pane:
            pane.send("f")
            pane.wait_for("Text to find:")
            pane.send("-l", "Zürich")
            pane.wait_until(lambda: "Text to find: Zürich" in self.status(pane), "the typed word")
            pane.send("Enter")
            pane.wait_for("<G>lobal or <L>ocal search? G")
            pane.send("Enter")
            pane.wait_for("The lake at Zürich is cold.")
            pane.wait_for(STATUS_LINE)
            self.assertNotIn("unsuccessful", pane.text())

    def test_a_character_code_page_437_lacks_is_refused_visibly(self):
        with self.start() as pane:
            pane.send("f")
            pane.wait_for("Text to find:")
            for ch in ("a", "€", "b", "中"):
                pane.send("-l", ch)
            pane.wait_until(lambda: self.status(pane).endswith("Untypable character"), "the refusal")
            self.assertIn("Text to find: ab ", self.status(pane))
            pane.send("c")
            pane.wait_until(lambda: "Untypable" not in self.status(pane), "the refusal gone")
            self.assertIn("Text to find: abc ", self.status(pane))
            pane.send("Escape")
            pane.wait_for(STATUS_LINE)

    def test_a_pasted_file_name_is_taken_as_typed(self):
        os.mkdir(os.path.join(self.dir, "Bücher"))
        with self.start() as pane:
            pane.send("t")
            pane.wait_for("<W>hole manuscript, <S>ection, s<C>reen, or <M>arked text? (or Esc) S")
            pane.send("Enter")
            pane.wait_for("Filename to send to:")
            # Pasted, its letters are no keys: the q would quit, the Enter end the field.
            pane.tmux("set-buffer", "-b", "name", "Bücher/q.txt\n")
            pane.tmux("paste-buffer", "-p", "-b", "name", "-t", SESSION)
            pane.wait_until(lambda: "Filename to send to: Bücher/q.txt" in self.status(pane), "the pasted name")
            pane.send("Enter")
            path = os.path.join(self.dir, "Bücher", "q.txt")
            pane.wait_until(lambda: os.path.exists(path), "the file")
            pane.wait_for(STATUS_LINE)
            # On the page a paste runs no keys either.
            pane.tmux("paste-buffer", "-p", "-b", "name", "-t", SESSION)
            pane.send("Down")
            pane.wait_until(lambda: self.top_line(pane) == "first 02", "one line down")
            self.assertIn(STATUS_LINE, self.status(pane))
            # Nor does it answer a message that waits for a key.
            pane.send("h")
            pane.wait_for("Press any key")
            pane.tmux("paste-buffer", "-p", "-b", "name", "-t", SESSION)
            time.sleep(0.3)
            self.assertIn("Press any key", self.status(pane))
            pane.send("Space")
            pane.wait_until(lambda: STATUS_LINE in self.status(pane), "the page again")
        self.assertIn(PASTE_ON + SCROLL_ON, self.recorded())

    def test_the_wheel_and_clicks_with_mouse_reports(self):
        with self.start("--mouse") as pane:
            self.assertEqual(self.top_line(pane), "first 01")
            pane.send_bytes(CSI + b"<65;10;10M")
            pane.wait_until(lambda: self.top_line(pane) == "first 04", "three lines down")
            pane.send_bytes(CSI + b"<64;10;10M")
            pane.wait_until(lambda: self.top_line(pane) == "first 01", "three lines up")
            self.assertEqual(pane.info("mouse_sgr_flag"), "1")
            # The menu: one item a notch, and a click on a name chooses it.
            pane.send("m")
            pane.wait_for(MENU_HINT)
            pane.send_bytes(CSI + b"<65;1;1M")
            pane.send("Enter")
            pane.wait_for("The lake at Zürich is cold.")
            pane.send("m")
            pane.wait_for(MENU_HINT)
            row = next(i for i, line in enumerate(pane.lines()) if "Third" in line)
            col = pane.lines()[row].index("Third")
            pane.send_bytes(CSI + b"<0;%d;%dM" % (col + 2, row + 1) + CSI + b"<0;%d;%dm" % (col + 2, row + 1))
            pane.wait_until(lambda: self.top_line(pane) == "third", "the third section")
            pane.send("q")
            pane.wait_until(lambda: pane.info("pane_dead") == "1", "the end")
        output = self.recorded()
        self.assertIn(PASTE_ON + SCROLL_ON + MOUSE_ON, output)
        self.assertGreater(output.rindex(ALL_OFF), output.rindex(MOUSE_ON))

    def test_a_child_gets_the_terminal_without_them(self):
        child = os.path.join(self.dir, "CHILD")
        with open(child, "w") as f:
            f.write("#!/bin/sh\necho child ran\n")
        os.chmod(child, 0o755)
        with self.start("--mouse") as pane:
            pane.send("m")
            pane.wait_for(MENU_HINT)
            pane.send("End", "Enter")
            pane.wait_for("Run the child")
            pane.send("x")
            pane.wait_for("Press any key to return to text viewer")
            self.assertEqual(pane.info("mouse_sgr_flag"), "0")
            pane.send("Space")
            pane.wait_until(lambda: STATUS_LINE in self.status(pane), "the page again")
            pane.wait_until(lambda: pane.info("mouse_sgr_flag") == "1", "mouse reports again")
        output = self.recorded()
        ran = output.index(b"child ran")
        self.assertLess(output.rindex(ALL_OFF, 0, ran), ran)
        self.assertGreater(output.index(PASTE_ON + SCROLL_ON + MOUSE_ON, ran), ran)

    def test_a_fatal_signal_puts_them_back(self):
        with self.start("--mouse") as pane:
            self.assertEqual(pane.info("mouse_sgr_flag"), "1")
            os.kill(pane.pid_of("places"), signal.SIGSEGV)
            pane.wait_until(lambda: pane.info("pane_dead") == "1", "the end")
            self.assertEqual(pane.info("mouse_sgr_flag"), "0")
        output = self.recorded()
        self.assertGreater(output.rindex(ALL_OFF), output.rindex(MOUSE_ON))

    def test_the_modes_are_put_back_at_the_end(self):
        with self.start() as pane:
            pane.send("q")
            pane.wait_until(lambda: pane.info("pane_dead") == "1", "the end")
            for flag in ("mouse_any_flag", "mouse_standard_flag", "mouse_sgr_flag"):
                self.assertEqual(pane.info(flag), "0", flag)
        output = self.recorded()
        self.assertNotIn(MOUSE_ON, output)
        self.assertGreater(output.rindex(ALL_OFF), output.rindex(PASTE_ON))


if __name__ == "__main__":
    BUILD = os.path.abspath(sys.argv[1])
    unittest.main(argv=sys.argv[:1] + sys.argv[2:])
