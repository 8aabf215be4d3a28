"""runpick end to end: a menu of small test programs in tmux.

Usage: test_runpick.py BUILD_DIR [TestCase ...]
"""
import os
import re
import shutil
import signal
import sys
import tempfile
import unittest

sys.dont_write_bytecode = True   # keep the source tree clean
from tmux_harness import Pane, process_state, waiting_wake_count, woke_and_waits_again  # noqa: E402

RUNPICK = None   # set from the command line
MENU_PROMPT = "\u2191/\u2193 to select, Enter to execute, Esc to quit"
KEY_PROMPT = "Press any key to return to menu"
# PC colours are blue-green-red, ANSI ones red-green-blue: cyan is 3 and 6.
ANSI_CYAN, ANSI_BLUE = 6, 4


class MenuDir:
    """A directory holding a copy of runpick and small shell programs that
    record their runs in the file "ran" and say their name."""

    def __init__(self, programs, config=None):
        self.path = tempfile.mkdtemp(prefix="runpick-e2e-")
        # A copy, not a link: the launcher lists the directory it really lies in.
        shutil.copy(RUNPICK, os.path.join(self.path, "runpick"))
        for name in programs:
            self.program(name)
        if config is not None:
            with open(os.path.join(self.path, "runpick.cfg"), "w") as f:
                f.write(config)

    def program(self, name):
        path = os.path.join(self.path, name)
        with open(path, "w") as f:
            f.write('#!/bin/sh\necho %s >> "%s/ran"\necho "%s says hello"\n' % (name, self.path, name))
        os.chmod(path, 0o755)

    def ran(self):
        try:
            with open(os.path.join(self.path, "ran")) as f:
                return f.read()
        except FileNotFoundError:
            return ""

    def start(self, *args, width=80, height=25):
        """runpick under a shell that shows its exit code when it ends."""
        command = " ".join([os.path.join(self.path, "runpick"), *args])
        return Pane("sh -c '%s; echo rc=$?; exec sleep 60'" % command, width, height)

    def remove(self):
        shutil.rmtree(self.path, ignore_errors=True)


def wait_for_end(pane):
    """The exit code; the terminal is back on the shell's screen."""
    pane.wait_for("rc=")
    code = re.search(r"rc=(\d+)", pane.text()).group(1)
    assert pane.info("alternate_on") == "0" and pane.info("cursor_flag") == "1"
    return code


class Menu(unittest.TestCase):
    def setUp(self):
        self.dir = MenuDir(["alpha", "beta"])

    def tearDown(self):
        self.dir.remove()

    def test_the_wheel_and_a_click_with_mouse_reports(self):
        with self.dir.start("--mouse") as pane:
            pane.wait_for(MENU_PROMPT)
            self.assertEqual(pane.info("mouse_sgr_flag"), "1")
            pane.send_bytes(b"\x1b[<65;1;1M")
            pane.send("Enter")
            pane.wait_for(KEY_PROMPT)
            self.assertEqual(self.dir.ran(), "beta\n")
            pane.send("Space")
            pane.wait_for(MENU_PROMPT)
            pane.send_bytes(b"\x1b[<0;40;12M")   # on " alpha "
            pane.wait_for(KEY_PROMPT)
            self.assertEqual(self.dir.ran(), "beta\nalpha\n")
            pane.send("Space")
            pane.wait_for(MENU_PROMPT)
            pane.send("Escape")
            self.assertEqual(wait_for_end(pane), "0")
            self.assertEqual(pane.info("mouse_sgr_flag"), "0")

    def test_runs_a_program_returns_to_the_menu_and_leaves_with_esc(self):
        with self.dir.start() as pane:
            lines = pane.wait_for(MENU_PROMPT)
            self.assertEqual(lines[11][37:44], " alpha ")
            self.assertEqual(lines[12][37:44], " beta  ")
            self.assertNotIn("runpick", pane.text())   # not listed itself

            pane.send("Down")
            pane.send("Enter")
            # On the shell's screen: the program's output, the prompt under it.
            lines = pane.wait_for(KEY_PROMPT)
            self.assertEqual(pane.info("alternate_on"), "0")
            self.assertEqual(lines[0], "beta says hello")
            self.assertEqual(lines[1][24:55], KEY_PROMPT)
            self.assertEqual(self.dir.ran(), "beta\n")

            pane.send("x")
            pane.wait_for(MENU_PROMPT)
            self.assertEqual(pane.info("alternate_on"), "1")
            cells = pane.cells()
            self.assertEqual(cells[12][38].bg, ANSI_CYAN)   # beta still selected
            self.assertEqual(cells[11][38].bg, ANSI_BLUE)

            pane.send("Escape")
            self.assertEqual(wait_for_end(pane), "0")
        self.assertEqual(self.dir.ran(), "beta\n")


class Link(unittest.TestCase):
    """A link to runpick in a folder of books lists that folder, whether it
    is run by its path or found through PATH."""

    def setUp(self):
        self.dir = MenuDir(["alpha"])
        self.books = MenuDir(["gamma"])
        os.remove(os.path.join(self.books.path, "runpick"))
        os.symlink(os.path.join(self.dir.path, "runpick"), os.path.join(self.books.path, "menu"))

    def tearDown(self):
        self.dir.remove()
        self.books.remove()

    def test_the_folder_of_the_link(self):
        for how, command in (("by its path", os.path.join(self.books.path, "menu")),
                             ("through PATH", "PATH=%s:$PATH menu" % self.books.path)):
            with self.subTest(how), Pane("sh -c 'cd /; %s; echo rc=$?; exec sleep 60'" % command) as pane:
                pane.wait_for(MENU_PROMPT)
                self.assertIn(" gamma ", pane.text())
                self.assertNotIn("alpha", pane.text())
                self.assertNotIn("menu ", pane.text())   # not listed itself
                pane.send("Escape")
                self.assertEqual(wait_for_end(pane), "0")


class Screen(unittest.TestCase):
    def setUp(self):
        self.dir = MenuDir(["alpha"], config="Colour:5\nBook shelf\nno pause\n")

    def tearDown(self):
        self.dir.remove()

    def test_banner_frame_and_prompt_on_fifty_rows_without_pause(self):
        with self.dir.start(height=50) as pane:
            lines = pane.wait_for(MENU_PROMPT)
            self.assertEqual(lines[1].strip("\u2591\u2592\u2593\u2588 "), "Book shelf")
            self.assertEqual(lines[48].strip("\u2502 "), MENU_PROMPT)
            self.assertEqual(lines[49], "\u2514" + "\u2500" * 78 + "\u2518")
            pane.send("Enter")
            pane.wait_until(lambda: self.dir.ran() == "alpha\n", "alpha to run")
            pane.wait_for(MENU_PROMPT)
            self.assertEqual(pane.info("alternate_on"), "1")
            self.assertNotIn(KEY_PROMPT, pane.text())
            pane.send("Escape")
            self.assertEqual(wait_for_end(pane), "0")

    def test_names_with_control_characters_show_as_glyphs(self):
        self.dir.program("odd\x1b[2Jname")
        with self.dir.start() as pane:
            pane.wait_for(MENU_PROMPT)
            self.assertIn(" odd\u2190[2Jname ", pane.text())
            pane.send("Escape")
            self.assertEqual(wait_for_end(pane), "0")


class ShellView(unittest.TestCase):
    """While the key prompt stands under a program's output on the shell's
    screen, every way out leaves the terminal as the shell had it."""

    def setUp(self):
        self.dir = MenuDir(["alpha"])

    def tearDown(self):
        self.dir.remove()

    def at_prompt(self, pane):
        pane.wait_for(MENU_PROMPT)
        pane.send("Enter")
        pane.wait_for(KEY_PROMPT)
        self.assertEqual(pane.info("alternate_on"), "0")

    def tty_mode(self, name):
        with open(os.path.join(self.dir.path, name)) as f:
            return f.read()

    def test_ways_out(self):
        ways = [  # what ends the launcher, the exit code
            ("Ctrl+C", lambda pane: pane.send("C-c"), 255),
            ("SIGTERM", lambda pane: os.kill(pane.pid_of("runpick"), signal.SIGTERM), 143),
            ("SIGHUP", lambda pane: os.kill(pane.pid_of("runpick"), signal.SIGHUP), 129),
            ("SIGSEGV", lambda pane: os.kill(pane.pid_of("runpick"), signal.SIGSEGV), 139),
        ]
        script = ("ulimit -c 0; trap : INT TSTP; stty -g > {d}/before; {d}/runpick; rc=$?; "
                  "stty -g > {d}/after; echo rc=$rc; exec sleep 60").format(d=self.dir.path)
        for name, end, code in ways:
            with self.subTest(name), Pane("sh -c '%s'" % script) as pane:
                self.at_prompt(pane)
                end(pane)
                pane.wait_for("rc=%d" % code)
                self.assertEqual(self.tty_mode("after"), self.tty_mode("before"))
                self.assertEqual((pane.info("alternate_on"), pane.info("cursor_flag")), ("0", "1"))
                self.assertIn("alpha says hello", pane.text())

    def test_the_key_prompt_in_the_terminals_modes_whatever_the_program_left(self):
        programs = (  # what it writes and leaves set
            ("insert mode and no wrap", "printf \"one\\ntwo\\033[4h\\033[?7l\""),
            ("the line-drawing character set", "printf \"one\\ntwo\\n\\033(0\""),
        )
        for what, script in programs:
            path = os.path.join(self.dir.path, "alpha")
            with open(path, "w") as f:
                f.write("#!/bin/sh\n%s\n" % script)
            with self.subTest(what), self.dir.start() as pane:
                self.at_prompt(pane)
                lines = pane.lines()
                at = next(i for i, line in enumerate(lines) if KEY_PROMPT in line)
                self.assertEqual([line.strip() for line in lines[at - 2:at + 1]], ["one", "two", KEY_PROMPT])
                # capture-pane shows SO before text in the line-drawing set.
                self.assertNotIn("\x0e", "".join(c.char for c in pane.cells()[at]))

    def test_stop_and_resize_keep_the_prompt_then_a_key_brings_the_menu(self):
        with Pane("sh -i") as pane:
            pane.send(os.path.join(self.dir.path, "runpick"), "Enter")
            self.at_prompt(pane)
            runpick = pane.pid_of("runpick")
            pane.send("C-z")
            pane.wait_until(lambda: process_state(runpick) == "T", "runpick to stop")
            pane.send("fg", "Enter")
            pane.wait_until(lambda: process_state(runpick) != "T", "runpick to go on")
            waiting = waiting_wake_count(runpick)
            pane.resize(90, 30)   # no input: only the SIGWINCH wakes it
            pane.wait_until(lambda: woke_and_waits_again(runpick, waiting), "runpick to act on the resize")
            self.assertEqual(pane.info("alternate_on"), "0")
            self.assertIn(KEY_PROMPT, pane.text())
            pane.send("Space")   # a single key, not a line: the program's mode is back
            pane.wait_for(MENU_PROMPT)
            self.assertEqual(pane.info("alternate_on"), "1")
            pane.send("Escape")
            pane.wait_until(lambda: pane.info("alternate_on") == "0", "runpick to end")
            self.assertIn("alpha says hello", pane.text())


class Messages(unittest.TestCase):
    """What the launcher writes before it ends stays on the shell's screen."""

    def test_usage_text(self):
        # In a window wider than the PC's screen too: its rows are read at its width.
        menu = MenuDir(["alpha"])
        try:
            for width, height in ((80, 25), (132, 42)):
                with self.subTest(size=(width, height)), menu.start("/?", width=width, height=height) as pane:
                    self.assertEqual(wait_for_end(pane), "0")
                    lines = pane.lines()
                self.assertTrue(lines[1].startswith("RUNPICK - Quick menu maker"))
                self.assertEqual(lines[18], "the configuration file must be named RUNPICK.CFG")
                self.assertEqual(lines[20], "rc=0")
        finally:
            menu.remove()

    def test_no_programs(self):
        menu = MenuDir([])
        try:
            with menu.start() as pane:
                self.assertEqual(wait_for_end(pane), "0")
                lines = pane.lines()
            self.assertEqual(lines[0], "No programs found in %s/" % menu.path)
            self.assertEqual(lines[1], "rc=0")
        finally:
            menu.remove()


if __name__ == "__main__":
    RUNPICK = os.path.join(sys.argv[1], "runpick")
    unittest.main(argv=sys.argv[:1] + sys.argv[2:])
