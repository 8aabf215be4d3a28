"""The terminal front end end to end: console_demo in tmux.

Usage: test_console_demo.py BUILD_DIR [TestCase ...]
"""
import os
import signal
import sys
import tempfile
import unittest

sys.dont_write_bytecode = True   # keep the source tree clean
from tmux_harness import Pane, process_state  # noqa: E402

DEMO = None   # set from the command line
READY = "Press any key"

# The glyphs of the bytes Python's cp437 codec gives as control characters.
LOW_GLYPHS = " ☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼"
# PC colours are blue-green-red, ANSI ones red-green-blue.
PC_TO_ANSI = [0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15]


def shown_colours(fg, bg):
    """Grey on black, the PC's normal text, is the terminal's own colours."""
    return (None, None) if (fg, bg) == (7, 0) else (fg, bg)

# Where the demo draws: byte hl's glyph and attribute hl's sample.
GRID_ROW, GLYPH_COL, COLOUR_COL = 2, 2, 40


def glyph(byte):
    if byte < 0x20:
        return LOW_GLYPHS[byte]
    if byte == 0x7F:
        return "⌂"
    return bytes([byte]).decode("cp437")


def start_demo(width=80, height=25, env=None):
    return Pane(DEMO, width, height, env).ready(READY)


def read_bytes(path):
    try:
        with open(path, "rb") as f:
            return f.read()
    except FileNotFoundError:
        return b""


def attribute_cell(cells, attr):
    return cells[GRID_ROW + (attr >> 4)][COLOUR_COL + 2 * (attr & 15)]


class Glyphs(unittest.TestCase):
    def test_every_byte_shows_its_code_page_437_glyph(self):
        with start_demo() as pane:
            lines = pane.lines()
        for high in range(16):
            row = lines[GRID_ROW + high]
            shown = "".join(row[GLYPH_COL + 2 * low] for low in range(16))
            expected = "".join(glyph(high << 4 | low) for low in range(16))
            self.assertEqual(shown, expected, "bytes %X0-%XF" % (high, high))


class Colours(unittest.TestCase):
    def test_every_attribute_in_its_colours_with_bright_backgrounds(self):
        with start_demo() as pane:
            cells = pane.cells()
        for attr in range(256):
            cell = attribute_cell(cells, attr)
            self.assertEqual((cell.fg, cell.bg, cell.blink),
                             (*shown_colours(PC_TO_ANSI[attr & 15], PC_TO_ANSI[attr >> 4]), False),
                             "attribute %02X" % attr)
        self.assertEqual((cells[0][1].fg, cells[0][1].bg), (15, 4))   # title: white on blue

    def test_an_eight_colour_terminal_gets_bold_for_bright_foregrounds(self):
        with Pane("sh -c 'TERM=screen %s; exec sleep 60'" % DEMO) as pane:
            pane.wait_for(READY)
            cells = pane.cells()
        for attr in range(256):
            cell = attribute_cell(cells, attr)
            fg, bg = shown_colours(PC_TO_ANSI[attr & 7], PC_TO_ANSI[attr >> 4 & 7])
            self.assertEqual((cell.fg, cell.bold, cell.bg), (fg, attr & 8 != 0, bg), "attribute %02X" % attr)

    def test_monochrome_display_without_colours(self):
        with start_demo(env={"NO_COLOR": "1"}) as pane:
            self.assertIn("mode 7", pane.lines()[0])
            cells = pane.cells()
        for attr in range(256):
            cell = attribute_cell(cells, attr)
            self.assertEqual((cell.fg, cell.bg), (None, None), "attribute %02X" % attr)
        cases = [  # attribute, char shown, bold, underline, reverse
            (0x07, "0", False, False, False),
            (0x0F, "0", True, False, False),
            (0x01, "0", False, True, False),
            (0x70, "7", False, False, True),
            (0x00, " ", False, False, False),   # invisible
        ]
        for attr, char, bold, underline, reverse in cases:
            cell = attribute_cell(cells, attr)
            self.assertEqual((cell.char, cell.bold, cell.underline, cell.reverse),
                             (char, bold, underline, reverse), "attribute %02X" % attr)


class Keys(unittest.TestCase):
    NAMED = [  # tmux key name, BIOS pair
        ("Up", 0x4800), ("Down", 0x5000), ("Left", 0x4B00), ("Right", 0x4D00),
        ("Home", 0x4700), ("End", 0x4F00), ("PPage", 0x4900), ("NPage", 0x5100),
        ("IC", 0x5200), ("DC", 0x5300), ("F1", 0x3B00), ("F5", 0x3F00), ("F10", 0x4400),
        ("C-Left", 0x7300), ("C-Right", 0x7400), ("C-PPage", 0x8400), ("C-NPage", 0x7600),
        ("M-c", 0x2E00), ("C-s", 0x1F13), ("C-q", 0x1011), ("C-l", 0x260C), ("C-v", 0x2F16),
        ("BTab", 0x0F00), ("Tab", 0x0F09), ("Enter", 0x1C0D), ("BSpace", 0x0E08),
        ("a", 0x1E61), ("Q", 0x1051), ("5", 0x0635),
    ]
    RAW = [  # bytes other terminals send, BIOS pair
        (b"\x1b[[A", 0x3B00),         # Linux console F1
        (b"\x1b[5^", 0x8400),         # rxvt Ctrl+PgUp
        (b"\x1bOd", 0x7300),          # rxvt Ctrl+Left
        (b"\x08", 0x0E08),            # Backspace as Ctrl+H
        ("é".encode(), 0x0082),       # typed character: its code page 437 byte
    ]

    def test_keys_arrive_as_bios_pairs(self):
        with start_demo() as pane:
            count = 0
            for name, pair in self.NAMED:
                count += 1
                pane.send(name)
                pane.wait_for("Key %d: 0x%04X" % (count, pair))
            for data, pair in self.RAW:
                count += 1
                pane.send_bytes(data)
                pane.wait_for("Key %d: 0x%04X" % (count, pair))


class Restore(unittest.TestCase):
    """Every way out leaves the terminal as the shell had it."""

    def shell_pane(self, folder):
        script = ("ulimit -c 0; trap : INT TSTP; stty -g > {d}/before; {demo}; rc=$?; "
                  "stty -g > {d}/after; echo rc=$rc; exec sleep 60").format(d=folder, demo=DEMO)
        pane = Pane("sh -c '%s'" % script)
        pane.wait_for(READY)
        return pane

    def assert_restored(self, pane, folder):
        with open(os.path.join(folder, "before")) as b, open(os.path.join(folder, "after")) as a:
            self.assertEqual(a.read(), b.read())
        self.assertEqual(pane.info("cursor_flag"), "1")
        self.assertEqual(pane.info("alternate_on"), "0")

    def test_ways_out(self):
        ways = [  # what ends the demo, the exit code
            ("Esc", lambda pane: pane.send("Escape"), 0),
            ("Ctrl+C", lambda pane: pane.send("C-c"), 255),
            ("SIGTERM", lambda pane: os.kill(pane.pid_of("console_demo"), signal.SIGTERM), 143),
            ("SIGHUP", lambda pane: os.kill(pane.pid_of("console_demo"), signal.SIGHUP), 129),
            ("SIGSEGV", lambda pane: os.kill(pane.pid_of("console_demo"), signal.SIGSEGV), 139),
        ]
        for name, end, code in ways:
            with self.subTest(name), tempfile.TemporaryDirectory() as folder:
                with self.shell_pane(folder) as pane:
                    end(pane)
                    pane.wait_for("rc=%d" % code)
                    self.assert_restored(pane, folder)

    def test_ctrl_z_hands_the_terminal_back_and_fg_repaints(self):
        # An interactive shell: job control, as a user has it.
        with tempfile.TemporaryDirectory() as folder, Pane("sh -i") as pane:
            def run(command, wait_file=None):
                pane.send(command, "Enter")
                if wait_file:
                    path = os.path.join(folder, wait_file)
                    pane.wait_until(lambda: os.path.exists(path) and os.path.getsize(path) > 0, wait_file)

            def tty_mode(name):
                run("stty -g > %s/%s" % (folder, name), name)
                with open(os.path.join(folder, name)) as f:
                    return f.read()

            before = tty_mode("before")
            run(DEMO)
            screen = pane.wait_for(READY)
            demo = pane.pid_of("console_demo")
            pane.send("C-z")
            pane.wait_until(lambda: process_state(demo) == "T", "the demo to stop")
            self.assertEqual(tty_mode("stopped"), before)
            self.assertEqual((pane.info("alternate_on"), pane.info("cursor_flag")), ("0", "1"))
            run("fg")
            pane.wait_until(lambda: pane.lines() == screen, "the screen to come back")
            pane.send("Escape")
            pane.wait_until(lambda: pane.info("alternate_on") == "0", "the demo to end")
            self.assertEqual(tty_mode("after"), before)
            self.assertEqual(pane.info("cursor_flag"), "1")


class Sizes(unittest.TestCase):
    def test_rows_follow_the_terminal_height(self):
        cases = [(80, 24, 24), (80, 25, 25), (80, 43, 43), (100, 49, 49), (80, 50, 50), (80, 60, 60)]
        for width, height, rows in cases:
            with self.subTest(height=height), start_demo(width, height) as pane:
                lines = pane.lines()
                self.assertIn("mode 3, %d rows" % rows, lines[0])
                self.assertIn(READY, lines[rows - 1])
                self.assertEqual("".join(lines[rows:]).strip(), "")

    def test_too_small_a_terminal_is_refused_before_drawing(self):
        for width, height in [(79, 24), (80, 23)]:
            with self.subTest(width=width, height=height), \
                    Pane("sh -c '%s; echo rc=$?; exec sleep 60'" % DEMO, width, height) as pane:
                text = "\n".join(pane.wait_for("rc="))
                self.assertIn("needs a terminal of at least 80x24 (this one is %dx%d)" % (width, height), text)
                self.assertIn("rc=1", text)
                self.assertNotIn(READY, text)

    def test_an_unusable_terminal_type_is_named_with_what_to_do(self):
        cases = [("env -u TERM", "TERM is not set; set it to this terminal's type, for example TERM=xterm-256color"),
                 ("TERM=no-such-term", 'unknown terminal type "no-such-term" (TERM); set TERM to a type that '
                                       'infocmp knows, for example TERM=xterm-256color'),
                 ("TERM=dumb", 'cannot move the cursor of terminal type "dumb" (TERM)')]
        for prefix, message in cases:
            with self.subTest(prefix), \
                    Pane("sh -c '%s %s; echo rc=$?; exec sleep 60'" % (prefix, DEMO), 100, 25) as pane:
                text = "".join(pane.wait_for("rc="))
                self.assertIn("console_demo: " + message, text)
                self.assertIn("rc=1", text)

    def test_a_terminal_too_small_shows_a_notice_until_it_grows_again(self):
        with start_demo() as pane:
            screen = pane.lines()
            pane.resize(60, 20)
            pane.wait_until(lambda: pane.lines()[0] == "Make the terminal at least 80x24 (now 60x20)"
                            and "".join(pane.lines()[1:]).strip() == "", "the notice alone")
            pane.resize(80, 25)
            pane.wait_until(lambda: pane.lines() == screen, "the whole screen again")


class Scrolling(unittest.TestCase):
    def test_a_one_row_scroll_reaches_the_terminal_as_a_scroll(self):
        with start_demo(80, 50) as pane:
            for n in range(1, 31):   # fill the key history
                pane.send("a")
                pane.wait_for("Key %d:" % n)
            output = os.path.join(pane.dir, "output")
            pane.record_output(output)
            pane.send("b")
            pane.wait_for("Key 31:")
            pane.wait_until(lambda: b"Key 31" in read_bytes(output), "the output to be recorded")
            pane.stop_recording()
            written = read_bytes(output)
        # A repaint of the 27 history rows would take well over 1000 bytes.
        self.assertLess(len(written), 400, written)


if __name__ == "__main__":
    build = sys.argv.pop(1)
    DEMO = os.path.join(os.path.abspath(build), "console_demo")
    unittest.main()
