"""Starting programs on DOS, in DOSBox: the viewer swapped out to expanded
memory or to the swap file, or resident; runpick's start; the failures.

Usage: test_launch.py BUILD_DIR [--cycles=N] [--figures]

The child is TESTCHLD.EXE (testchld.asm): it appends to C:\\CHILD.TXT the
largest free memory block it sees, the swap files in C:\\ and its command
tail, and can damage the swap storage or stay resident on request.
--figures prints the free-memory figures as benchmark rows instead (nothing
when DOSBox or the DOS programs are missing).
"""
import datetime
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import unittest
from concurrent.futures import ThreadPoolExecutor
from dataclasses import dataclass, field

sys.dont_write_bytecode = True   # keep the source tree clean
import dos_harness as dos  # noqa: E402
from dos_harness import Snap  # noqa: E402

BUILD = None
PARALLEL = 4


def built(*parts):
    return os.path.join(BUILD, *parts)


def read_bytes(path):
    with open(path, "rb") as f:
        return f.read()


def pack(source, folder, name):
    """A DOS book from source text."""
    src = os.path.join(folder, name + ".book")
    with open(src, "w") as f:
        f.write(source)
    exe = os.path.join(folder, name + ".EXE")
    subprocess.run([built("bookpack"), src, "-o", exe, "--engine", built("dos", "bare", "BOOKVIEW.EXE")],
                   check=True, capture_output=True)
    return read_bytes(exe)


def book_source(launch_line):
    """A book whose second page holds the launch line, in a scheme of its own."""
    lines = ["@title Launch book", "@scheme 3", "@output file"]
    lines += ["Filler line %d of the first page." % n for n in range(1, 31)]
    lines += [launch_line, "A line under the launch line."]
    lines += ["More text %d." % n for n in range(1, 20)]
    return "\n".join(lines) + "\n"


def child(min_paragraphs=None):
    """TESTCHLD.EXE, or a copy asking for more memory than it has."""
    exe = bytearray(read_bytes(built("tests", "dos", "TESTCHLD.EXE")))
    if min_paragraphs is not None:
        exe[10:14] = min_paragraphs.to_bytes(2, "little") * 2
    return bytes(exe)


# In a table's files: the child asking for 528 KB more than it has.
HUNGRY = "hungry"

# To the launch line's page, the launch, back to the book.
TO_CHILD = ["PgDn", Snap("BEFORE"), "x"]
BACK = [Snap("PROMPT"), "Space", Snap("AFTER"), "q"]


@dataclass
class Launch:
    name: str
    line: str                      # the book's launch line
    steps: list = field(default_factory=lambda: TO_CHILD + BACK)
    ems: bool = True
    files: list = field(default_factory=list)   # (bytes, name on C:)
    room: bool = True              # the book's drive has room for a swap file
    c_room: bool = True            # so has C:
    cdrom: bool = False            # the book on a CD-ROM (the swap file then goes to C:)
    swapped: object = True         # the child saw the viewer swapped out (True), resident (False),
                                   # ran ("ran"), did not run (None)
    swap_files: str = ""           # the swap files the child finds in the root
    exit: int = 0
    shown: str = ""                # on the message row after the launch
    same_screen: bool = True       # the book comes back as it was
    nested: str = ""               # a second book's launch line: INNER.EXE
    leftover: float = 0            # a swap file of that time (seconds) in the book's root
    floppy: bool = False           # the book on floppy A: (the swap file then goes to C:)
    child_dir: str = ""            # the child's folder on the book's drive, on the PATH
    rows: int = 25
    prompt: bool = True            # the key prompt can be read (the child left text mode)


LAUNCHES = [
    Launch("expanded memory", "[X:TESTCHLD.EXE notes.txt More]Run the child", swap_files=""),
    Launch("swap file", "[X:TESTCHLD.EXE notes.txt More]Run the child", ems=False, swap_files="LXSWAP1.$$$,"),
    Launch("-S keeps the viewer resident", "[X -S:TESTCHLD.EXE]Run the child", swapped=False),
    Launch("no room on the book's drive: the swap file on C:", "[X:TESTCHLD.EXE]Run the child", ems=False,
           room=False),
    Launch("book on a CD-ROM: the swap file on C:", "[X:TESTCHLD.EXE]Run the child", ems=False, cdrom=True),
    Launch("no room for a swap file anywhere: resident", "[X:TESTCHLD.EXE]Run the child", ems=False,
           room=False, c_room=False, swapped=False),
    Launch("a nested viewer takes the second name", "[X:INNER.EXE]Open the inner book", ems=False,
           nested="[X:TESTCHLD.EXE]Run the child", swap_files="LXSWAP1.$$$,LXSWAP2.$$$,",
           steps=TO_CHILD + ["PgDn", "x", "Space", "q"] + BACK),
    Launch("child found along the PATH as .EXE", "[X:TESTCHLD notes.txt]Run the child", ems=False,
           child_dir="BIN", swap_files="LXSWAP1.$$$,"),
    Launch("book on a floppy: the swap file on C:", "[X:TESTCHLD.EXE]Run the child", ems=False, floppy=True),
    Launch("50 rows back after a child that left graphics mode", "[X:TESTCHLD.EXE graphics]Draw",
           rows=50, steps=[Snap("BEFORE"), "x"] + BACK, prompt=False),
    Launch("child not found", "[X:NOSUCH]Run nothing", swapped=None, shown="NOSUCH not found.  Press any key."),
    Launch("child fails to start after the swap-out", "[X:EMPTY.COM]Run an empty file", ems=False,
           files=[(b"", "EMPTY.COM")], swapped=None,
           shown="Cannot execute EMPTY.COM: Access denied   Press any key."),
    Launch("child needing most of the memory runs swapped", "[X:HUNGRY.EXE]Run the hungry child",
           files=[(HUNGRY, "HUNGRY.EXE")], swapped="ran"),
    Launch("child needing most of the memory, resident", "[X -S:HUNGRY.EXE]Run the hungry child",
           files=[(HUNGRY, "HUNGRY.EXE")], swapped=None, shown="Not enough memory to run program."),
    Launch("damaged swap file", "[X:TESTCHLD.EXE damage]Damage", ems=False, swap_files="LXSWAP1.$$$,",
           steps=TO_CHILD, exit=254, same_screen=False),
    Launch("expanded memory lost", "[X:TESTCHLD.EXE emsfree]Free", steps=TO_CHILD, exit=253,
           same_screen=False),
    Launch("memory not to be had back", "[X:TESTCHLD.EXE resident]Stay", steps=TO_CHILD, exit=255,
           same_screen=False),
]


def child_lines(folder):
    path = os.path.join(folder, "CHILD.TXT")
    if not os.path.exists(path):
        return []
    lines = []
    for line in read_bytes(path).decode("ascii").splitlines():
        head, fcb = line.split(" fcb=")
        lines.append(dict(re.findall(r"(\w+)=(\S*)", head), fcb=fcb))
    return lines


def swap_files_left(folder):
    return sorted(n for n in os.listdir(folder) if n.upper().startswith("LXSWAP"))


_free_alone = []


def alone():
    """What the child sees started straight from DOS: its report."""
    if not _free_alone:
        result = dos.run_dos(built("tests", "dos", "KEYFEED.COM"), "C:\\TESTCHLD.EXE", [],
                             [(child(), "TESTCHLD.EXE")])
        try:
            _free_alone.append(child_lines(result.drive_c)[0])
        finally:
            result.cleanup()
    return _free_alone[0]


def book_drive(case):
    return "A" if case.floppy else "E" if not case.room or case.leftover or case.cdrom else "C"


def swap_file_on_c(case):
    """The book's drive cannot take the swap file, and C: can."""
    return case.c_room and (case.floppy or case.cdrom or not case.room)


def run_launch(case, workdir):
    name = os.path.join(case.child_dir, "TESTCHLD.EXE")
    files = [(child(), name), (pack(book_source(case.line), workdir, "BOOK"), "BOOK.EXE")]
    files += [(child(0x8400) if data is HUNGRY else data, name) for data, name in case.files]
    if case.nested:
        files.append((pack(book_source(case.nested), workdir, "INNER"), "INNER.EXE"))
    drive = book_drive(case)
    setup, path = (), drive + ":\\" + case.child_dir
    if drive != "C":
        # The book on a drive of its own: a floppy, one without free space, or
        # one with a leftover swap file; the child still reports to C:.
        folder = os.path.join(workdir, "e")
        for data, name in files:
            os.makedirs(os.path.dirname(os.path.join(folder, name)), exist_ok=True)
            with open(os.path.join(folder, name), "wb") as f:
                f.write(data)
        if case.leftover:
            leftover = os.path.join(folder, "LXSWAP1.$$$")
            with open(leftover, "wb") as f:
                f.write(b"left over")
            os.utime(leftover, (case.leftover, case.leftover))
        options = " -t floppy" if case.floppy else " -t cdrom" if case.cdrom else "" if case.room else " -freesize 0"
        setup, files = ('mount %s "%s"%s' % (drive.lower(), folder, options), drive + ":"), []
    return dos.run_dos(built("tests", "dos", "KEYFEED.COM"), drive + ":\\BOOK.EXE 5", case.steps, files,
                       ems=case.ems, setup=setup, path=path, rows=case.rows,
                       drive_c_options="" if case.c_room else "-freesize 0")


class Launching(unittest.TestCase):
    def test_launches(self):
        workdirs = [tempfile.mkdtemp(prefix="dos-launch-") for _ in LAUNCHES]
        started = time.monotonic()
        with ThreadPoolExecutor(PARALLEL) as pool:
            results = list(pool.map(run_launch, LAUNCHES, workdirs))
        print("%d launches in DOSBox: %.1f s" % (len(LAUNCHES), time.monotonic() - started))
        try:
            for case, result in zip(LAUNCHES, results):
                with self.subTest(case.name):
                    self.check(case, result, alone())
        finally:
            for result, workdir in zip(results, workdirs):
                result.cleanup()
                shutil.rmtree(workdir, ignore_errors=True)

    def check(self, case, result, alone):
        self.assertEqual((result.exit_code, result.ending), (case.exit, "N"))
        lines = child_lines(result.drive_c)
        if case.swapped is None:
            self.assertEqual(lines, [])
        else:
            self.assertEqual(len(lines), 1, lines)
            # The vectors as before the viewer took them: Ctrl+Break and
            # critical errors are the child's.
            self.assertEqual((lines[0]["int23"], lines[0]["int24"]), (alone["int23"], alone["int24"]))
            # No file of the viewer's (the book it reads blocks from) is left open in the child.
            self.assertEqual(lines[0]["handles"], alone["handles"])
            free, free_alone = int(lines[0]["free"]), int(alone["free"])
            if case.swapped is True:
                self.assertGreaterEqual(free, free_alone * 0.99)
            elif case.swapped is False:
                self.assertLess(free, free_alone - 60000)
            self.assertEqual(lines[0]["swap"], case.swap_files)
            # From a drive that cannot take it (a floppy, a CD-ROM, a full
            # disk) the swap file goes to C:; the current drive is the
            # book's again.
            drive = book_drive(case)
            in_c = case.swap_files if drive == "C" else "LXSWAP1.$$$," if swap_file_on_c(case) else ""
            self.assertEqual((lines[0]["cswap"], lines[0]["drive"]), (in_c, drive))
            if "notes.txt" in case.line:
                self.assertEqual((lines[0]["tail"], lines[0]["fcb"]), ("notes.txt", "NOTES   TXT"))
        if case.exit == 0:
            self.assertEqual(swap_files_left(result.drive_c), [])
        if case.shown:
            self.assertEqual(result.screens["PROMPT"].text(9).strip(), case.shown)
        elif case.exit == 0 and case.prompt:
            prompt = result.screens["PROMPT"]
            self.assertIn("Press any key to return to text viewer", prompt.text(prompt.rows - 1))
        if case.same_screen:
            before, after = result.screens["BEFORE"], result.screens["AFTER"]
            self.assertEqual((after.cells, after.mode, after.blinking, after.cursor_hidden),
                             (before.cells, before.mode, before.blinking, before.cursor_hidden))

    def test_stale_and_fresh_leftovers(self):
        """Dated before yesterday, a leftover is stale, across a month's or a
        year's end too; dated yesterday or today it is another viewer's."""
        today = datetime.date.today()
        days_back = lambda n: today - datetime.timedelta(days=n)
        for when, seen, left in ((days_back(2), "LXSWAP1.$$$,", []),
                                 (days_back(1), "LXSWAP1.$$$,LXSWAP2.$$$,", ["LXSWAP1.$$$"]),
                                 (today, "LXSWAP1.$$$,LXSWAP2.$$$,", ["LXSWAP1.$$$"])):
            with self.subTest(str(when)):
                workdir = tempfile.mkdtemp(prefix="dos-leftover-")
                moment = time.mktime(datetime.datetime.combine(when, datetime.time(12)).timetuple())
                case = Launch("leftover", "[X:TESTCHLD.EXE]Run the child", ems=False,
                              leftover=moment)
                result = run_launch(case, workdir)
                try:
                    self.assertEqual(child_lines(result.drive_c)[0]["swap"], seen)
                    self.assertEqual(swap_files_left(os.path.join(workdir, "e")), left)
                finally:
                    result.cleanup()
                    shutil.rmtree(workdir, ignore_errors=True)


class Sample(unittest.TestCase):
    def test_the_sample_book_runs_what_dos_has(self):
        """Its Programs chapter: DIR through COMMAND.COM (back at once), MEM
        (then the key prompt), both on DOSBox's Z: along the PATH."""
        steps = ["Down"] * 5 + ["Enter", Snap("PAGE"), "x", "Enter", Snap("DIR"),
                                "x", "Down", "Down", "Enter", Snap("MEM"), "Space", "q"]
        result = dos.run_dos(built("tests", "dos", "KEYFEED.COM"), "C:\\SAMPLE.EXE", steps,
                             [(built("dos", "SAMPLE.EXE"), "SAMPLE.EXE")], path="Z:\\")
        try:
            self.assertEqual((result.exit_code, result.ending), (0, "N"))
            page, after_dir, mem = result.screens["PAGE"], result.screens["DIR"], result.screens["MEM"]
            self.assertEqual(after_dir.all_text(), page.all_text())
            self.assertIn("free conventional memory", mem.all_text())
            self.assertIn("Press any key to return to text viewer", mem.all_text())
        finally:
            result.cleanup()


def run_runpick():
    """runpick with TESTCHLD.EXE as its one program: Enter, a key for its
    prompt (the menu ignores it), Esc."""
    files = [(child(), "TESTCHLD.EXE"), (read_bytes(built("dos", "RUNPICK.EXE")), "RUNPICK.EXE")]
    return dos.run_dos(built("tests", "dos", "KEYFEED.COM"), "C:\\RUNPICK.EXE", ["Enter", "Space", "Esc"], files)


def loaded_size(exe):
    """The memory DOS gives an .EXE whose minimum and maximum are equal: its
    PSP, its load image and the extra paragraphs its header asks for."""
    head = read_bytes(exe)[:32]
    word = lambda at: int.from_bytes(head[at:at + 2], "little")
    image = word(4) * 512 - (512 - word(2) if word(2) else 0) - word(8) * 16
    assert word(10) == word(12)
    return 256 + (image + 15) // 16 * 16 + word(10) * 16


class Runpick(unittest.TestCase):
    def test_the_child_gets_all_but_runpicks_own_memory(self):
        result = run_runpick()
        try:
            self.assertEqual((result.exit_code, result.ending), (0, "N"))
            lines = child_lines(result.drive_c)
            self.assertEqual(len(lines), 1)
            self.assertEqual((lines[0]["int23"], lines[0]["int24"]), (alone()["int23"], alone()["int24"]))
            # All but runpick's block and its environment block.
            most = int(alone()["free"]) - loaded_size(built("dos", "RUNPICK.EXE"))
            self.assertLessEqual(int(lines[0]["free"]), most)
            self.assertGreaterEqual(int(lines[0]["free"]), most - 1024)
        finally:
            result.cleanup()


def figures():
    """Benchmark rows (bench_table.py's form): what the child sees free under
    the swapped-out viewer, the resident viewer and runpick, each beside what
    it sees started alone."""
    free_alone = int(alone()["free"])
    cases = [Launch("viewer swapped to EMS", "[X:TESTCHLD.EXE]x"),
             Launch("viewer swapped to file", "[X:TESTCHLD.EXE]x", ems=False),
             Launch("viewer resident (-S)", "[X -S:TESTCHLD.EXE]x")]
    workdirs = [tempfile.mkdtemp(prefix="dos-figures-") for _ in cases]
    with ThreadPoolExecutor(PARALLEL) as pool:
        results = list(pool.map(run_launch, cases, workdirs)) + [pool.submit(run_runpick).result()]
    rows = []
    for name, result in zip([c.name for c in cases] + ["under runpick"], results):
        free = int(child_lines(result.drive_c)[0]["free"])
        goal = " (goal 99 %)" if "swapped" in name else ""
        rows.append("DOS child free, %s\tbytes\t%d\tstarted alone%s\t%d" % (name, free, goal, free_alone))
        result.cleanup()
    for workdir in workdirs:
        shutil.rmtree(workdir, ignore_errors=True)
    return rows


if __name__ == "__main__":
    dos.set_cycles(sys.argv)
    BUILD = os.path.abspath(sys.argv[1])
    if "--figures" in sys.argv:
        if shutil.which("dosbox") and os.path.exists(built("tests", "dos", "TESTCHLD.EXE")):
            print("\n".join(figures()))
        sys.exit(0)
    outcome = unittest.main(argv=[sys.argv[0], *sys.argv[2:]], exit=False, verbosity=2).result
    sys.exit(0 if outcome.wasSuccessful() else 1)
