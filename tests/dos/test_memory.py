"""A large book where memory is short, and a book whose file cannot be read
again, in DOSBox.

Usage: test_memory.py BUILD_DIR

A 7-block book holds more text than 300 KB of free memory: there the
viewer keeps only the blocks last read and reads the others from the book's
file when they are needed. DOSBox's LOADFIX holds all but that much of the
memory; the book is paged to its end and back and starts a child, and every
screen must be the one the same keys show with all the memory free. A book
whose file is overwritten while it is open (as when its floppy is taken
out) must end with a message, not show a wrong page.
"""
import os
import random
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.dont_write_bytecode = True   # keep the source tree clean
import dos_harness as dos  # noqa: E402
from dos_harness import Snap  # noqa: E402
import test_launch  # noqa: E402

BUILD = None
FREE_GOAL = 300 * 1024
EMPTY_COM = bytes([0xB8, 0x00, 0x4C, 0xCD, 0x21])   # mov ax, 4C00h; int 21h


def built(*parts):
    return os.path.join(BUILD, *parts)


def seven_blocks(launch_line):
    """Some 6600 lines of words the phrase table packs badly, a launch line first."""
    rng = random.Random(7)
    letters = "bcdfghjklmnpqrstvwxz"
    lines = ["@title Seven blocks", "@output file", launch_line]
    for chapter in range(1, 8):
        for n in range(1, 941):
            words = ["".join(rng.choice(letters) for _ in range(rng.randint(3, 9))) for _ in range(8)]
            lines.append("%d.%04d %s" % (chapter, n, " ".join(words)))
    return "\n".join(lines) + "\n"


def pack(source, folder):
    path = os.path.join(folder, "BOOK.EXE")
    test_launch.pack(source, folder, "BOOK")
    dump = subprocess.run([built("bookpack"), "--dump", path], capture_output=True, text=True, check=True).stdout
    assert "\nblock 7 " in dump, "the book should fill seven blocks"
    return path


def run(files, steps, setup=()):
    return dos.run_dos(built("tests", "dos", "KEYFEED.COM"), "C:\\BOOK.EXE", steps, files, ems=False,
                       redirect=True, setup=list(setup))


def child_bytes():
    return len(test_launch.child()) + 512 - 32    # its image and stack, without the MZ header


def holding_all_but_the_goal():
    """The LOADFIX command that leaves at most FREE_GOAL bytes to a program
    the feeder starts, and what such a program gets."""
    def free_under(setup):
        result = dos.run_dos(built("tests", "dos", "KEYFEED.COM"), "C:\\TESTCHLD.EXE", [],
                             [(test_launch.child(), "TESTCHLD.EXE")], setup=setup, ems=False)
        try:
            return int(test_launch.child_lines(result.drive_c)[0]["free"]) + child_bytes()
        finally:
            result.cleanup()
    hold = -(-(free_under([]) - FREE_GOAL) // 1024)
    setup = ["loadfix -%d" % hold]
    return setup, free_under(setup)


# Paging crosses every block; the launch line is the book's first.
PAGING = [Snap("FIRST"), "End", Snap("LAST"), "PgUp", Snap("UP")] + ["PgUp"] * 100 + \
    [Snap("BACKWARD"), "Home"] + ["PgDn"] * 120 + [Snap("FORWARD"), "Home", Snap("HOME"), "x", Snap("PROMPT"),
                                               "Space", Snap("BACK"), "End", Snap("LASTTOO"), "q"]


class ShortMemory(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="dos-memory-")

    def tearDown(self):
        shutil.rmtree(self.folder, ignore_errors=True)

    def test_a_seven_block_book_opens_pages_and_starts_a_child_in_300_kb(self):
        book = pack(seven_blocks("[X:TESTCHLD.EXE]Run the child"), self.folder)
        files = [(book, "BOOK.EXE"), (test_launch.child(), "TESTCHLD.EXE")]
        setup, free = holding_all_but_the_goal()
        self.assertLessEqual(free, FREE_GOAL)
        short = run(files, PAGING, setup)
        whole = run(files, PAGING)
        try:
            self.assertEqual((short.exit_code, short.ending, short.err), (0, "N", ""), short.err)
            self.assertEqual(sorted(short.screens), sorted(whole.screens))
            for name in sorted(whole.screens):
                self.assertEqual(short.screens[name].cells, whole.screens[name].cells, name)
            self.assertIn("Press any key", short.screens["PROMPT"].all_text())
            ran = test_launch.child_lines(short.drive_c)
            self.assertEqual(len(ran), 1, "the child ran once")
            self.assertGreater(int(ran[0]["free"]), free // 2, "the viewer was swapped out")
            self.assertEqual(test_launch.swap_files_left(short.drive_c), [])
        finally:
            short.cleanup()
            whole.cleanup()

    def test_a_book_whose_file_cannot_be_read_again_ends_with_a_message(self):
        # The child overwrites the open book; the blocks read after it fail.
        book = pack(seven_blocks("[X:Z:\\COMMAND.COM /C COPY C:\\EMPTY.COM C:\\BOOK.EXE]Overwrite the book"),
                    self.folder)
        result = run([(book, "BOOK.EXE"), (EMPTY_COM, "EMPTY.COM")],
                     ["x", "Space", "End", Snap("NEVER"), "q"])
        try:
            self.assertEqual((result.exit_code, result.ending), (1, "N"))
            self.assertEqual(result.err, "C:\\BOOK.EXE: cannot read its own file\r\n")
            self.assertNotIn("NEVER", result.screens)
        finally:
            result.cleanup()


if __name__ == "__main__":
    BUILD = os.path.abspath(sys.argv[1])
    test_launch.BUILD = BUILD
    outcome = unittest.main(argv=[sys.argv[0], *sys.argv[2:]], exit=False, verbosity=2).result
    sys.exit(0 if outcome.wasSuccessful() else 1)
