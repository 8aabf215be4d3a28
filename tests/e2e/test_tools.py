"""The reader tools end to end: bookview with its guide book in tmux finds a
text, paints it, and sends a section to a file, or fails to under a file
size limit and goes on.

Usage: test_tools.py BUILD_DIR [TestCase ...]
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.dont_write_bytecode = True   # keep the source tree clean
from tmux_harness import Pane  # noqa: E402

BUILD = None   # set from the command line
STATUS_LINE = "<F>ind, <R>epeat"
# PC colours are blue-green-red, ANSI ones red-green-blue: cyan is 3 and 6.
ANSI_CYAN = 6


def guide_lines():
    """The guide's lines as bookpack --dump shows them, by line number."""
    dump = subprocess.run([os.path.join(BUILD, "bookpack"), "--dump", os.path.join(BUILD, "bookview")],
                          capture_output=True, check=True).stdout.decode("cp437")
    lines = {}
    for row in dump.split("\n"):
        m = re.match(r"\s*(\d+) (marker|text|literal)\s*\| ?(.*)$", row)
        if m:
            lines[int(m.group(1))] = m.group(3)
    return lines


def exported(dumped, margin="  "):
    """What an export writes for a line as the dump shows it: highlights
    between < and >, the hidden character dropped."""
    text = re.sub(r"\{(6|16|3)\}", "<", dumped)
    text = re.sub(r"\{(5|17|4)\}", ">", text)
    text = text.replace("{hidden}", "").replace("{tab}", " " * 8).replace("{ff}", " ")
    return margin + text


class Tools(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="tools-e2e-")

    def tearDown(self):
        shutil.rmtree(self.dir, ignore_errors=True)

    def start(self, env=None):
        command = "cd '%s' && exec '%s'" % (self.dir, os.path.join(BUILD, "bookview"))
        pane = Pane("sh -c \"%s\"" % command, 80, 25, env=env)
        pane.wait_for("Select with arrow keys")
        pane.send("Enter")   # the first section
        pane.wait_for(STATUS_LINE)
        return pane

    def test_finds_a_text_and_paints_it(self):
        with self.start() as pane:
            pane.send("f")
            pane.wait_for("Text to find:")
            pane.send("SIDEWAYS", "Enter")
            pane.wait_for("<G>lobal or <L>ocal search? G")
            pane.send("Enter")
            pane.wait_until(lambda: "scroll sideways" in pane.lines()[11], "the hit on row 12")
            row = pane.lines()[11]
            start = row.index("sideways")
            cells = pane.cells()[11]
            found = [(c.char, c.fg, c.bg) for c in cells[start:start + 8]]
            self.assertEqual(found, [(ch, 0, ANSI_CYAN) for ch in "sideways"])
            self.assertNotEqual(cells[start - 1].bg, ANSI_CYAN)
            self.assertNotEqual(cells[start + 8].bg, ANSI_CYAN)
            self.assertIn(STATUS_LINE, pane.lines()[24])

            # Nothing else holds the word: the repeat says so, then the status line is back.
            pane.send("r")
            pane.wait_for("- Repeat (global) search unsuccessful -")
            pane.wait_for(STATUS_LINE, timeout=5)

    def test_sends_a_section_to_a_file(self):
        with self.start({"BOOKVIEW_EXPORT": "cp437"}) as pane:   # the DOS bytes, as the dump gives them
            pane.send("t")
            pane.wait_for("<W>hole manuscript, <S>ection, s<C>reen, or <M>arked text? (or Esc) S")
            pane.send("Enter")
            pane.wait_for("Filename to send to:")
            pane.send("section.txt", "Enter")
            pane.wait_for(STATUS_LINE)
            path = os.path.join(self.dir, "section.txt")
            pane.wait_until(lambda: os.path.exists(path), "the file")
        with open(path, "rb") as f:
            content = f.read()
        lines = guide_lines()
        section_two = min(n for n in lines if n > 2 and lines[n] == "{hidden}") + 1
        expected = "\r\n\r\n" + "".join(exported(lines[n]) + "\r\n" for n in range(2, section_two))
        self.assertEqual(content, expected.encode("cp437"))
        self.assertIn(b"  the menu back; in the menu <C> returns to the page and <Q> quits.\r\n", content)
        self.assertNotIn(b"Writing a book", content)

    def test_a_file_size_limit_fails_the_export_and_keeps_the_viewer(self):
        command = "cd '%s' && ulimit -f 1 && '%s'; echo rc=$?; exec sleep 60" % (self.dir, os.path.join(BUILD, "bookview"))
        with Pane("sh -c \"%s\"" % command, 80, 25) as pane:
            pane.wait_for("Select with arrow keys")
            pane.send("Enter")
            pane.wait_for(STATUS_LINE)
            pane.send("t")
            pane.wait_for("(or Esc) S")
            pane.send("w")
            pane.wait_for("Filename to send to:")
            pane.send("whole.txt", "Enter")
            pane.wait_for("File write error")   # SIGXFSZ is ignored: the write fails
            pane.send("Space")
            pane.wait_until(lambda: "File write error" not in pane.text(), "the message to go")
            pane.send("q")
            pane.wait_for("rc=0")

    def test_help_file_bytes_show_as_characters(self):
        with open(os.path.join(self.dir, "HELP.DOC"), "wb") as f:
            f.write(b"Keys: \x1b[2J\x1b]2;taken\x07\x1b[31m end\r\n")
        with self.start() as pane:
            title = pane.info("pane_title")
            pane.send("h")
            pane.wait_for(" Press any key ")
            row = pane.lines()[2]
            self.assertEqual(row[1:30], "Keys: \u2190[2J\u2190]2;taken\u2022\u2190[31m end")
            self.assertIn(" Help ", pane.lines()[0])
            self.assertEqual(pane.info("pane_title"), title)
            self.assertEqual(pane.cells()[2][20].fg, 15, "no colour taken from the file")
            pane.send("Space")
            pane.wait_for(STATUS_LINE)

if __name__ == "__main__":
    BUILD = os.path.abspath(sys.argv[1])
    unittest.main(argv=sys.argv[:1] + sys.argv[2:])
