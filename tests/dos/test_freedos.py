"""The DOS programs on a real DOS kernel: FreeDOS in QEMU.

Usage: test_freedos.py BUILD_DIR

Each run of the table is one program started from the boot's batch file
with a key script; several runs share one boot. At every snapshot of the
script the FreeDOS screen must become the one DOSBox shows for the same keys
(cell for cell, the mode, the rows and the cursor), or, where DOSBox cannot
take the step (a real Ctrl+Break, a floppy drive, a DOS shell as the child),
hold the texts the run names. After every run: its ERRORLEVEL, the screen it
left, the free memory and the memory chain as at boot; after every boot no
swap file on C:. One boot runs on KVM, whose CPU checks real-mode segment
limits as a real 386 does (QEMU's own CPU does not): a read of a book block
past the data segment's end faults there.

Exits 77 (skipped) with the reason where the boot floppy or the emulators
are missing.
"""
import os
import random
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
import freedos_harness as fd  # noqa: E402
import test_dos  # noqa: E402  (the DOSBox lane's table: some of its scenarios run here as they are)
from dos_harness import Snap, Text  # noqa: E402

BUILD = None
MACHINES = 3            # emulators at once
RUN_SECONDS = 60        # the longest a run may take
SNAP_SECONDS = 15       # the longest a screen may take to appear


def built(*parts):
    return os.path.join(BUILD, *parts)


def read_bytes(path):
    with open(path, "rb") as f:
        return f.read()


@dataclass(frozen=True)
class Wait:
    """A pause before the next key, to land it in the middle of long work."""
    seconds: float


@dataclass(frozen=True)
class Monitor:
    """A command to the emulator's monitor (a floppy ejected or changed)."""
    command: str


def launch_book(launch_line):
    """A DOS book with no sections whose second page holds the launch line."""
    lines = ["@title Launch book", "@scheme 3", "@output file"]
    lines += ["Filler line %d of the first page." % n for n in range(1, 31)]
    lines += [launch_line, "A line under the launch line."]
    lines += ["More text %d." % n for n in range(1, 20)]
    return pack(lines)


def pack(lines):
    folder = tempfile.mkdtemp(prefix="fd-book-")
    try:
        src = os.path.join(folder, "b.book")
        with open(src, "w") as f:
            f.write("\n".join(lines) + "\n")
        exe = os.path.join(folder, "BOOK.EXE")
        subprocess.run([built("bookpack"), src, "-o", exe, "--engine", built("dos", "bare", "BOOKVIEW.EXE")],
                       check=True, capture_output=True)
        return read_bytes(exe)
    finally:
        shutil.rmtree(folder, ignore_errors=True)


def book_of(launch_line):
    """The launch book, packed when the run needs it."""
    return lambda: launch_book(launch_line)


def long_book(chapters):
    """Chapters of a block each, of words the phrase table packs badly: a
    search through them takes a while."""
    rng = random.Random(7)
    letters = "bcdfghjklmnpqrstvwxz"
    lines = ["@title %d blocks" % chapters, "@output file"]
    for chapter in range(1, chapters + 1):
        lines.append("@section Chapter %d" % chapter)
        lines += ["%d.%04d %s" % (chapter, n, " ".join("".join(rng.choice(letters) for _ in range(6))
                                                        for _ in range(8))) for n in range(1, 941)]
    return pack(lines)


@dataclass
class Run:
    name: str
    command: str                 # the program and its arguments, from the run's folder
    steps: list = field(default_factory=list)
    files: list = field(default_factory=list)   # ("sample" etc. or bytes, name in the run's folder)
    exit: int = 0
    dosbox: bool = True          # screens compared with DOSBox's for the same keys
    texts: dict = field(default_factory=dict)   # snapshot -> texts it holds (in place of DOSBox's)
    absent: dict = field(default_factory=dict)  # snapshot -> texts it must not hold
    same: dict = field(default_factory=dict)    # snapshot -> an earlier one it equals
    left: str = "dosbox"         # the screen left: "dosbox", "cleared" or "" (not checked)
    child: str = ""              # TESTCHLD ran alone, or "swapped", "resident" or "ran" under the viewer


def from_dosbox_lane(group, name):
    """A scenario of the DOSBox lane's table, as a run."""
    s = next(s for s in test_dos.SCENARIOS[group] if s.name == name)
    return Run(s.name, "BOOK.EXE", s.steps, files=[(lambda: test_dos.book(s.book)[0], "BOOK.EXE")])


def sample():
    return built("dos", "SAMPLE.EXE")


def testchld():
    return built("tests", "dos", "TESTCHLD.EXE")


TO_CHILD = ["PgDn", Snap("BEFORE"), "x"]
BACK = [Snap("PROMPT"), "Space", Snap("AFTER"), "q"]
CHILD_BACK = {"AFTER": "BEFORE"}

# Through a seven-block book (more than the memory the boot floppy leaves
# holds at once, so blocks are read from the book as they are needed): the
# last page of each chapter (a chapter is about a block, so these are lines
# deep in a block), the last page and the first. Every
# page costs a fraction of a second on KVM, which traps each write to video
# memory: paging through every page would take minutes.
EVERY_BLOCK = ([Snap("MENU"), "Enter", Snap("FIRST"), "+", "PgUp", Snap("END1")] +
               [step for n in range(2, 7) for step in ["+", "+", "PgUp", Snap("END%d" % n)]] +
               ["End", Snap("LAST"), "Home", Snap("HOME"), "Q"])


# Boots, each a list of runs in the order the batch file starts them.
BOOTS = {
    "viewer": [
        from_dosbox_lane("Viewer", "start-up and section menu"),
        Run("paging and End", "BOOK.EXE",
            [Snap("MENU"), "Enter", Snap("PAGE"), "PgDn", Snap("NEXT"), "PgDn", Snap("NEXT2"), "End",
             Snap("END1"), "PgUp", Snap("UP"), "Home", Snap("HOME"), "Q"], files=[(sample, "BOOK.EXE")]),
        from_dosbox_lane("Viewer", "search hit and miss"),
        Run("info", "BOOK.EXE", [Snap("MENU"), "Enter", "I", Snap("INFO"), "Esc", Snap("CLOSED"), "Q"],
            files=[(sample, "BOOK.EXE")]),
        Run("quit box", "BOOK.EXE", [Snap("PAGE"), "Esc", Snap("ASK"), "N", Snap("NO"), "Esc", Snap("ASK2"), "Y"],
            files=[(book_of("[X:TESTCHLD.EXE]Run the child"), "BOOK.EXE")]),
    ],
    "launch": [
        Run("the child alone", "TESTCHLD.EXE", files=[(testchld, "TESTCHLD.EXE")], child="alone", left=""),
        Run("launch with the swap file", "BOOK.EXE 5", [Snap("START")] + TO_CHILD + BACK,
            files=[(book_of("[X:TESTCHLD.EXE notes.txt More]Run the child"), "BOOK.EXE"),
                   (testchld, "TESTCHLD.EXE")], same=CHILD_BACK, child="swapped"),
        Run("launch with -S", "BOOK.EXE 5", [Snap("START")] + TO_CHILD + BACK,
            files=[(book_of("[X -S:TESTCHLD.EXE]Run the child"), "BOOK.EXE"), (testchld, "TESTCHLD.EXE")],
            same=CHILD_BACK, child="resident"),
        Run("a missing program", "BOOK.EXE 5", [Snap("START")] + TO_CHILD + BACK,
            files=[(book_of("[X:NOSUCH]Run nothing"), "BOOK.EXE")], same=CHILD_BACK),
        Run("COMMAND.COM /C DIR as the child", "BOOK.EXE 5", [Snap("START")] + TO_CHILD + BACK,
            files=[(book_of("[X:C:\\COMMAND.COM /C DIR]List the folder"), "BOOK.EXE")],
            dosbox=False, texts={"START": ["Filler line 1 "], "BEFORE": ["List the folder"],
                                 "PROMPT": ["BOOK     EXE", "Press any key to return to text viewer"]},
            same=CHILD_BACK, left=""),
        Run("RUNPICK starting a book and coming back", "RUNPICK.EXE",
            [Snap("MENU"), "Enter", Snap("BOOK"), "Q", Snap("PROMPT"), "Esc", Snap("BACK"), "Esc"],
            files=[(lambda: built("dos", "RUNPICK.EXE"), "RUNPICK.EXE"), (sample, "SAMPLE.EXE")]),
    ],
    "floppy": [
        Run("export to a drive with no disk", "BOOK.EXE",
            [Monitor("eject -f floppy0"), Snap("PAGE"), "T", "C", Text("A:\\OUT.TXT"), "Enter", Snap("NODISK"),
             "Esc", "Esc", "Y"],
            files=[(book_of("[X:TESTCHLD.EXE]Run the child"), "BOOK.EXE")], dosbox=False,
            texts={"PAGE": ["Filler line 1 "], "NODISK": ["Cannot create A:\\OUT.TXT: General failure"]}, left=""),
        Run("export to a write-protected floppy", "BOOK.EXE",
            [Monitor("change floppy0 {floppy} raw read-only"), Snap("PAGE"), "T", "C", Text("A:\\OUT.TXT"),
             "Enter", Snap("READONLY"), "Esc", "Esc", "Y"],
            files=[(book_of("[X:TESTCHLD.EXE]Run the child"), "BOOK.EXE")], dosbox=False,
            texts={"PAGE": ["Filler line 1 "], "READONLY": ["Cannot create A:\\OUT.TXT: Write protected"]}, left=""),
    ],
    # A real Ctrl+Break (DOSBox cannot raise one): the program ends at once
    # with 255 and leaves the screen cleared; a break in a child is the
    # child's and the viewer goes on.
    "break": [
        Run("Ctrl+Break on the page", "BOOK.EXE", [Snap("MENU"), "Enter", Snap("PAGE"), "Ctrl+Break"],
            files=[(sample, "BOOK.EXE")], exit=255, dosbox=False, texts={"PAGE": ["Welcome"]}, left="cleared"),
        Run("Ctrl+Break in a question", "BOOK.EXE", [Snap("PAGE"), "Esc", Snap("ASK"), "Ctrl+Break"],
            files=[(book_of("[X:TESTCHLD.EXE]Run the child"), "BOOK.EXE")], exit=255, dosbox=False,
            texts={"PAGE": ["Filler line 1 "], "ASK": ["Quit? (Y/N)"]}, left="cleared"),
        Run("Ctrl+Break during a search", "BOOK.EXE",
            [Snap("MENU"), "Enter", Snap("PAGE"), "F", Text("zzqx"), "Enter", "G", "Ctrl+Break"],
            files=[(lambda: long_book(6), "BOOK.EXE")], exit=255, dosbox=False, texts={"PAGE": ["1.0001 "]}, left="cleared"),
        Run("Ctrl+Break in RUNPICK", "RUNPICK.EXE", [Snap("MENU"), "Ctrl+Break"],
            files=[(lambda: built("dos", "RUNPICK.EXE"), "RUNPICK.EXE"), (sample, "SAMPLE.EXE")], exit=255,
            dosbox=False, texts={"MENU": ["SAMPLE.EXE"]}, left="cleared"),
        Run("Ctrl+Break in a child", "BOOK.EXE 5",
            [Snap("START"), "PgDn", Snap("BEFORE"), "x", Snap("PAUSED"), "Ctrl+Break", Snap("PROMPT"), "Space",
             Snap("AFTER"), "q"],
            files=[(book_of("[X:C:\\COMMAND.COM /C PAUSE]Pause"), "BOOK.EXE")], dosbox=False,
            texts={"START": ["Filler line 1 "], "BEFORE": ["Pause"], "PAUSED": ["Press any key to continue"],
                   "PROMPT": ["Press any key to return to text viewer"]}, same=CHILD_BACK, left=""),
        Run("Ctrl+Break during the swap-out", "BOOK.EXE 5",
            [Snap("START"), "PgDn", Snap("BEFORE"), "x", Wait(0.2), "Ctrl+Break"],
            files=[(book_of("[X:TESTCHLD.EXE]Run the child"), "BOOK.EXE"), (testchld, "TESTCHLD.EXE")],
            exit=255, dosbox=False, texts={"START": ["Filler line 1 "], "BEFORE": ["Run the child"]},
            left="cleared", child="ran"),
        Run("Ctrl+Break in a nested viewer", "BOOK.EXE 5",
            [Snap("START"), "PgDn", Snap("BEFORE"), "x", Snap("INNER"), "Ctrl+Break", Snap("PROMPT"), "Space",
             Snap("AFTER"), "q"],
            files=[(book_of("[X:INNER.EXE]Open the inner book"), "BOOK.EXE"), (sample, "INNER.EXE")],
            dosbox=False, texts={"START": ["Filler line 1 "], "BEFORE": ["Open the inner book"],
                                 "INNER": ["THE SAMPLE BOOK"],
                                 "PROMPT": ["Press any key to return to text viewer"]},
            absent={"PROMPT": ["THE SAMPLE BOOK"]}, same=CHILD_BACK, left=""),
    ],
    # On a CPU that checks real-mode segment limits (KVM), as a real 386
    # does: a read past the data segment's end would fault and stop the run.
    "strict": [
        Run("every block on a strict CPU", "BOOK.EXE",
            EVERY_BLOCK, files=[(lambda: long_book(7), "BOOK.EXE")]),
    ],
}
# The boots on KVM; skipped, with the reason, where it is missing.
KVM_BOOTS = {"strict"}


# ---- DOSBox's screens for the same keys

def dosbox_steps(run):
    return [s for s in run.steps if not isinstance(s, (Monitor, Wait))]


def file_data(source):
    source = source() if callable(source) else source
    return source if isinstance(source, bytes) else read_bytes(source)


def run_dosbox(run):
    files = [(file_data(source), name) for source, name in run.files]
    result = dos.run_dos(built("tests", "dos", "KEYFEED.COM"), "C:\\" + run.command, dosbox_steps(run), files,
                         ems=False)
    try:
        return result.exit_code, result.screens
    finally:
        result.cleanup()


# ---- FreeDOS

def differences(name, want, got):
    """How the FreeDOS screen differs from DOSBox's; empty when it does not."""
    for what, a, b in (("mode", want.mode, got.mode), ("rows", want.rows, got.rows),
                       ("cursor hidden", want.cursor_hidden, got.cursor_hidden)):
        if a != b:
            return ["%s: %s %s in DOSBox, %s on FreeDOS" % (name, what, a, b)]
    if not want.cursor_hidden and want.cursor != got.cursor:
        return ["%s: cursor at %s in DOSBox, %s on FreeDOS" % (name, want.cursor, got.cursor)]
    rows = [r for r in range(want.rows) if want.cells[r] != got.cells[r]]
    return ["%s row %d:\n  DOSBox  %r\n  FreeDOS %r" % (name, r + 1, want.text(r), got.text(r)) for r in rows[:3]]


def cleared(screen):
    """The screen as a program should leave it: blank, grey on black, the
    cursor shown."""
    blank = all(c in (0, 0x20) and a == 0x07 for row in screen.cells for c, a in row)
    return blank and not screen.cursor_hidden and screen.mode in (3, 7)


def batch_lines(runs):
    lines = ["SET PATH=C:\\"]
    for n, run in enumerate(runs):
        folder = "C:\\R%d" % n
        lines += ["CD %s" % folder, "%s\\%s" % (folder, run.command), "C:\\FDTOOL.COM W end %d %%ERRORLEVEL%%" % n,
                  "IF EXIST C:\\CHILD.TXT REN C:\\CHILD.TXT CHILD%d.TXT" % n, "CD \\"]
    return lines


@dataclass
class Outcome:
    found: list                     # what went wrong
    exit: object = None
    child: dict = None              # TESTCHLD's report
    seconds: float = 0


def play(machine, n, run, expected, found):
    """The run's keys and snapshots; then its end line and the screen left."""
    shots = {}
    ready = False
    for step in run.steps:
        if isinstance(step, Monitor):
            machine.monitor(step.command.format(floppy=machine.floppy))
        elif isinstance(step, Wait):
            time.sleep(step.seconds)
        elif isinstance(step, Snap):
            earlier = shots.get(run.same.get(step.name))
            if run.dosbox:
                want = expected.get(step.name)
                if want is None:
                    found.append("%s: no DOSBox screen" % step.name)
                    continue
                shown, ok = machine.wait_screen(lambda s: not differences(step.name, want, s), SNAP_SECONDS)
                found += differences(step.name, want, shown)
            else:
                texts = run.texts.get(step.name, [])
                shown, ok = machine.wait_screen(lambda s: all(t in s.all_text() for t in texts) and
                                                (earlier is None or s.cells == earlier.cells), SNAP_SECONDS,
                                                settle=0.2)
                if not ok:
                    found.append("%s: %s not shown:\n%s" % (step.name, texts, shown.all_text()))
                shown_too = [t for t in run.absent.get(step.name, []) if t in shown.all_text()]
                if shown_too:
                    found.append("%s: %s shown:\n%s" % (step.name, shown_too, shown.all_text()))
            if earlier is not None and shown.cells != earlier.cells:
                row = next(r for r in range(shown.rows) if shown.cells[r] != earlier.cells[r])
                col = next(c for c in range(shown.cols) if shown.cells[row][c] != earlier.cells[row][c])
                found.append("%s: not the screen %s was; row %d from column %d:\n  %s\n  %s" % (
                    step.name, run.same[step.name], row + 1, col + 1, earlier.cells[row][col:col + 6],
                    shown.cells[row][col:col + 6]))
            shots[step.name] = shown
            ready = True
        else:
            assert ready, "%s: keys before the first snapshot would go to the shell" % run.name
            for key in (step.text if isinstance(step, Text) else [step]):
                machine.key(key)
    line = machine.wait_line("end %d " % n, RUN_SECONDS)
    left = machine.screen()
    if run.left == "dosbox" and "END" in expected:
        found += differences("the screen left", expected["END"], left)
    elif run.left == "cleared" and not cleared(left):
        found.append("the screen left is not cleared with the cursor shown:\n" + left.all_text())
    machine.key("Space")
    return line


def memory_of(line):
    return line.split(" free=")[1]


def boot_and_play(runs, expected, accel="tcg"):
    files = [(built("tests", "dos", "FDTOOL.COM"), "FDTOOL.COM")]
    for n, run in enumerate(runs):
        files += [(file_data(source), "R%d\\%s" % (n, name)) for source, name in run.files]
    # KVM boots slowly here (some 20 s: every port the floppy and the disk
    # use leaves the virtual machine).
    machine = fd.Machine(files, batch_lines(runs), accel=accel, boot_timeout=10 if accel == "tcg" else 90)
    outcomes = [Outcome([]) for _ in runs]
    try:
        machine.start()
        at_boot = memory_of(machine.lines()[0])
        stalled = False
        for n, run in enumerate(runs):
            started = time.monotonic()
            found = outcomes[n].found
            try:
                line = play(machine, n, run, expected[n][1], found)
            except fd.Stalled as why:
                found.append("stalled: %s" % why)
                for later in outcomes[n + 1:]:
                    later.found.append("not run: an earlier run stalled")
                machine.stop()
                stalled = True
                break
            outcomes[n].seconds = time.monotonic() - started
            outcomes[n].exit = int(line.split()[2]) if line.split()[2].isdigit() else line
            if memory_of(line) != at_boot:
                found.append("memory after the run: %s; at boot: %s" % (memory_of(line), at_boot))
        if not stalled:
            machine.wait_end(RUN_SECONDS)
        left = [f for f in fd.hd_files(machine.hd) if f.startswith("LXSWAP")]
        for n, run in enumerate(runs):
            if left:
                outcomes[n].found.append("swap files left on C: %s" % left)
            report = fd.hd_read(machine.hd, "CHILD%d.TXT" % n)
            if report:
                outcomes[n].child = dict(part.split("=", 1) for part in report.decode().split() if "=" in part)
    except fd.Stalled as stalled:
        for o in outcomes:
            o.found.append("the boot stalled: %s" % stalled)
    finally:
        machine.cleanup()
    print("  boot on %s: %s" % (accel, ", ".join("stalled" if b is None else "%.1f s" % b for b in machine.boots)))
    return outcomes


def check_child(case, run, outcome, alone):
    child = outcome.child
    if not run.child:
        case.assertIsNone(child)
        return
    case.assertIsNotNone(child, "the child did not run")
    if run.child == "alone":
        return
    # The vectors the child would have alone; the viewer out of its way, or
    # resident.
    case.assertEqual((child["int23"], child["int24"]), (alone["int23"], alone["int24"]))
    if run.child == "swapped":
        case.assertGreaterEqual(int(child["free"]), int(alone["free"]) * 0.99)
        case.assertEqual(child["swap"], "LXSWAP1.$$$,")
    elif run.child == "resident":
        case.assertLess(int(child["free"]), int(alone["free"]) - 60000)


class FreeDos(unittest.TestCase):
    def test_runs(self):
        started = time.monotonic()
        chosen = os.environ.get("FREEDOS_BOOTS")   # a few boots by name, while working on them
        names = [name for name in BOOTS if not chosen or name in chosen.split(",")]
        if fd.kvm_missing() and KVM_BOOTS & set(names):
            print("Strict-CPU runs skipped: %s" % fd.kvm_missing())
            names = [name for name in names if name not in KVM_BOOTS]
        boots = [BOOTS[name] for name in names]
        accels = ["kvm" if name in KVM_BOOTS else "tcg" for name in names]
        runs = [run for boot in boots for run in boot]
        with ThreadPoolExecutor(4) as pool:
            dosbox = list(pool.map(lambda r: run_dosbox(r) if r.dosbox else (None, {}), runs))
        expected, at = [], 0
        for boot in boots:
            expected.append(dosbox[at:at + len(boot)])
            at += len(boot)
        # KVM crawls beside busy emulators: its boots run once the others are done.
        outcomes = [None] * len(boots)
        for phase in ("tcg", "kvm"):
            these = [i for i, accel in enumerate(accels) if accel == phase]
            with ThreadPoolExecutor(MACHINES) as pool:
                for i, got in zip(these, pool.map(lambda i: boot_and_play(boots[i], expected[i], phase), these)):
                    outcomes[i] = got
        print("FreeDOS lane: %d runs in %d boots, %.1f s" % (len(runs), len(boots), time.monotonic() - started))
        alone = next((o.child for boot, got in zip(boots, outcomes) for run, o in zip(boot, got)
                      if run.child == "alone"), None)
        for boot, got, want in zip(boots, outcomes, expected):
            for run, outcome, (dosbox_exit, _) in zip(boot, got, want):
                print("  %-45s exit %s  %.1f s  %s" % (run.name, outcome.exit, outcome.seconds,
                                                      "ok" if not outcome.found else "FAILED"))
                with self.subTest(run.name):
                    self.assertEqual(outcome.found, [], "\n" + "\n".join(outcome.found))
                    self.assertEqual(outcome.exit, run.exit)
                    if run.dosbox:
                        self.assertEqual(dosbox_exit, run.exit, "the exit code in DOSBox")
                    check_child(self, run, outcome, alone)


if __name__ == "__main__":
    BUILD = test_dos.BUILD = os.path.abspath(sys.argv[1])
    why = fd.missing()
    if why is None and not os.path.exists(built("dos", "SAMPLE.EXE")):
        why = "the DOS programs are not built"
    if why is None and not shutil.which("dosbox"):
        why = "dosbox is not installed"
    if why:
        print("FreeDOS tests skipped: %s" % why)
        sys.exit(77)
    outcome = unittest.main(argv=[sys.argv[0], *sys.argv[2:]], exit=False, verbosity=2).result
    sys.exit(0 if outcome.wasSuccessful() else 1)
