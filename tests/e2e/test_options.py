"""The programs' command-line options: --version and --help are answered
before any terminal check (standard input and output here are no terminal);
any other argument keeps its old meaning, shown in tmux.

Usage: test_options.py BUILD_DIR [TestCase ...]
"""
import os
import re
import subprocess
import sys
import unittest

sys.dont_write_bytecode = True   # keep the source tree clean
from tmux_harness import Pane  # noqa: E402

BUILD = None   # set from the command line
VERSION = None


class Options(unittest.TestCase):
    def run_program(self, name, *args):
        return subprocess.run([os.path.join(BUILD, name), *args], stdin=subprocess.DEVNULL,
                              capture_output=True, text=True, timeout=10)

    def test_answered_without_a_terminal(self):
        cases = [
            ("bookview", ["--version"], "^bookview %s\n$" % re.escape(VERSION)),
            ("sample-book", ["--version"], "^bookview %s\n$" % re.escape(VERSION)),
            ("runpick", ["--version"], "^runpick %s\n$" % re.escape(VERSION)),
            ("bookview", ["--help"], r"^Usage: bookview \[SCHEME\]\n       bookview \[--\] FILE \[SCHEME\]\n"
                                     r"(.|\n)*0 to 18(.|\n)*book source(.|\n)*"
                                     r"F finds(.|\n)*Q quits(.|\n)*man bookview"),
            ("sample-book", ["--help"], r"^Usage: sample-book \[SCHEME\]"),
            ("runpick", ["--help"], r"^Usage: runpick \[\?\]\n(.|\n)*may run(.|\n)*\.exe(.|\n)*"
                                    r"runpick\.cfg(.|\n)*any case(.|\n)*1 to 7(.|\n)*man runpick"),
        ]
        for name, args, output in cases:
            with self.subTest(name=name, args=args):
                done = self.run_program(name, *args)
                self.assertEqual(done.returncode, 0)
                self.assertRegex(done.stdout, output)
                self.assertEqual(done.stderr, "")

    def test_other_arguments_keep_their_meaning(self):
        # Not the one argument, or not these options: the terminal is needed.
        for name, args in [("bookview", ["--version", "5"]), ("bookview", ["-V"]), ("runpick", ["--help", "x"])]:
            with self.subTest(name=name, args=args):
                done = self.run_program(name, *args)
                self.assertEqual(done.returncode, 1)
                self.assertIn("needs a terminal", done.stderr)
        # In a terminal the viewer takes them as a colour scheme.
        for args in ["--bogus", "--versions", "19"]:
            with self.subTest(args=args), \
                    Pane("sh -c '%s %s; echo rc=$?; exec sleep 60'" % (os.path.join(BUILD, "bookview"), args)) as pane:
                lines = pane.wait_for("rc=0")
                self.assertIn("Valid colours 0..18", lines)


if __name__ == "__main__":
    BUILD = os.path.abspath(sys.argv.pop(1))
    with open(os.path.join(BUILD, "CMakeCache.txt")) as cache:
        VERSION = re.search(r"^CMAKE_PROJECT_VERSION:\w+=(.*)$", cache.read(), re.M).group(1)
    unittest.main()
