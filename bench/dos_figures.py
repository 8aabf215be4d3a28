"""The DOS programs' speed in DOSBox with fixed cycles, where wall time
tracks emulated time: 3000 cycles is about a 386SX-16, 8000 a 386DX-33.

Each figure is the difference of two whole DOSBox runs that differ only in
the step measured (so DOSBox's own start and the program's quit cancel
out), divided by the times the step is repeated:

  start     a program that quits at once against an empty program
  PgDn ...  twenty presses against none
  search    a search over the whole 7-block book against the same question
            left with Esc (a miss less its 1.5-second message)
  child     a launch of an empty child and back, the viewer swapped to the
            swap file, against none

Then the least free memory in which the 7-block book opens, pages to its
end and back and starts a child (DOSBox's LOADFIX holding the rest), and
the bytes a real disk pays for: the book file read at start (the trailer
and the image, each byte once) and the swap file written for a child (its
size as a child, COMMAND.COM's DIR, lists it). Each row also shows the
figure of the programs before this work.

Usage: dos_figures.py BUILD_DIR [ROUNDS]   (rows for bench_table.py; nothing
when DOSBox or the DOS programs are missing)
"""
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import textwrap
from concurrent.futures import ThreadPoolExecutor

sys.dont_write_bytecode = True
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "dos"))
sys.path.insert(0, HERE)
import dos_harness as dos  # noqa: E402
from dos_harness import Text  # noqa: E402
import terminal_figures  # noqa: E402
import test_launch  # noqa: E402

CYCLES = (3000, 8000)
PARALLEL = 3
REPEATS = 20                          # presses of a paging key in one run
BOOK_LINES = 10500
ABSENT = "quixotic zephyr"
LAST = "zz last line of the book"
MESSAGE_SECONDS = 1.5                 # the search miss's message
EMPTY_COM = bytes([0xB8, 0x00, 0x4C, 0xCD, 0x21])   # mov ax, 4C00h; int 21h
QUIT = ["q", "Y"]
SEARCH = ["f", Text(ABSENT), "Enter"]
COMMON_SEARCH = ["f", Text("recieve the"), "Enter"]   # its letters are in most lines
FREE_GOAL_KB = 300

# The same figures of the programs before the work on their speed and
# memory (commit 5fba22c), medians of 5 rounds of this benchmark.
BEFORE = {
    "DOS SAMPLE.EXE start to first screen, 3000 cycles": 0.254,
    "DOS SAMPLE.EXE start to first screen, 8000 cycles": 0.096,
    "DOS 7-block book start to first screen, 3000 cycles": 2.410,
    "DOS 7-block book start to first screen, 8000 cycles": 0.898,
    "DOS 7-block book PgDn, 3000 cycles": 0.080,
    "DOS 7-block book PgDn, 8000 cycles": 0.032,
    "DOS 7-block book End (then Home), 3000 cycles": 0.078,
    "DOS 7-block book End (then Home), 8000 cycles": 0.030,
    "DOS 7-block book Alt+C, 3000 cycles": 0.083,
    "DOS 7-block book Alt+C, 8000 cycles": 0.031,
    "DOS 7-block book search miss, 3000 cycles": 25.007,
    "DOS 7-block book search miss, 8000 cycles": 9.345,
    "DOS 7-block book search miss, a key of common letters, 3000 cycles": 25.244,
    "DOS 7-block book search miss, a key of common letters, 8000 cycles": 9.446,
    "DOS 7-block book search hit on its last line, 3000 cycles": 24.688,
    "DOS 7-block book search hit on its last line, 8000 cycles": 9.290,
    "DOS 7-block book child and back, swap file, 3000 cycles": 0.601,
    "DOS 7-block book child and back, swap file, 8000 cycles": 0.253,
    "DOS 7-block book file read at start": 488469,
    "DOS free memory a 7-block book needs": 542.7,
    "DOS swap file written for a child, 7-block book": 552960,
}

# (name, goal in seconds at 3000 cycles or None, program, steps, baseline steps, divisor, less)
FIGURES = [
    ("SAMPLE.EXE start to first screen", 0.15, "SAMPLE.EXE", QUIT, None, 1, 0),
    ("7-block book start to first screen", 0.6, "BIG.EXE", QUIT, None, 1, 0),
    ("7-block book PgDn", 0.05, "BIG.EXE", ["PgDn"] * REPEATS + QUIT, QUIT, REPEATS, 0),
    ("7-block book End (then Home)", 0.05, "BIG.EXE", ["End", "Home"] * (REPEATS // 2) + QUIT, QUIT,
     REPEATS, 0),
    ("7-block book Alt+C", 0.05, "BIG.EXE", ["Alt+C"] * REPEATS + QUIT, QUIT, REPEATS, 0),
    ("7-block book search miss", 3.0, "BIG.EXE", SEARCH + ["Enter"] + QUIT, SEARCH + ["Esc"] + QUIT, 1,
     MESSAGE_SECONDS),
    ("7-block book search miss, a key of common letters", 3.0, "BIG.EXE",
     COMMON_SEARCH + ["Enter"] + QUIT, COMMON_SEARCH + ["Esc"] + QUIT, 1, MESSAGE_SECONDS),
    ("7-block book search hit on its last line", 3.0, "BIG.EXE",
     ["f", Text(LAST), "Enter", "Enter"] + QUIT, ["f", Text(LAST), "Enter", "Esc"] + QUIT, 1, 0),
    ("7-block book child and back, swap file", 0.3, "BIG.EXE", ["x", "Space"] + QUIT, QUIT, 1, 0),
]


def book_source(launch_line="[X:EMPTY.COM]Run an empty child", count=BOOK_LINES):
    """About 10500 lines of English prose in 7 full blocks; a launch line
    first and a line found nowhere else last."""
    words = " ".join(terminal_figures.book_lines()[:4000]).split()
    wrapped = textwrap.wrap(" ".join(words), 78)
    lines = [launch_line] + [wrapped[i % len(wrapped)] for i in range(count - 2)] + [LAST]
    return "@title Seven blocks\n@output file\n" + "\n".join(lines) + "\n"


def keyfeed(build):
    return os.path.join(build, "tests", "dos", "KEYFEED.COM")


def make_book(build, folder, text=None, name="BIG"):
    source = os.path.join(folder, name + ".book")
    with open(source, "w") as f:
        f.write(text or book_source())
    exe = os.path.join(folder, name + ".EXE")
    subprocess.run([os.path.join(build, "bookpack"), source, "-o", exe,
                    "--engine", os.path.join(build, "dos", "bare", "BOOKVIEW.EXE")], check=True,
                   capture_output=True)
    return exe


def image_bytes(exe):
    """The image's size from the trailer (its last 16 bytes)."""
    with open(exe, "rb") as f:
        f.seek(-16, 2)
        trailer = f.read()
    return int.from_bytes(trailer[8:12], "little")


def one_run(build, files, program, steps, cycles, ems=False):
    """Seconds of one DOSBox run; a run that hangs is tried again."""
    for _ in range(3):
        result = dos.run_dos(keyfeed(build), "C:\\" + program, steps,
                             files, ems=ems, cycles="fixed %d" % cycles, timeout=120)
        try:
            if result.ending == "N":
                return result.seconds
        finally:
            result.cleanup()
    raise RuntimeError("%s never ended normally at %d cycles" % (program, cycles))


def timings(build, files, rounds):
    """{(name, cycles): [seconds of each round]} for every figure."""
    jobs = []
    for cycles in CYCLES:
        jobs.append(("empty", cycles, "EMPTY.COM", []))
        for name, _, program, steps, base, _, _ in FIGURES:
            jobs.append((name, cycles, program, steps))
            if base is not None:
                jobs.append((name + " (base)", cycles, program, base))
    runs = {}
    with ThreadPoolExecutor(PARALLEL) as pool:
        for _ in range(rounds):
            futures = [(key, cycles, pool.submit(one_run, build, files, program, steps, cycles))
                       for key, cycles, program, steps in jobs]
            for key, cycles, future in futures:
                runs.setdefault((key, cycles), []).append(future.result())
    return runs


def swap_bytes(build, folder):
    """The swap file's size while a child runs from the 7-block book: the
    child is COMMAND.COM listing it."""
    source = book_source("[X:Z:\\COMMAND.COM /C DIR C:\\LXSWAP1.$$$ > C:\\DIR.TXT]List the swap file",
                         BOOK_LINES - 10)
    exe = make_book(build, folder, source, "DIR")
    result = dos.run_dos(keyfeed(build), "C:\\DIR.EXE", ["x", "Space"] + QUIT, [(exe, "DIR.EXE")], ems=False)
    try:
        with open(os.path.join(result.drive_c, "DIR.TXT"), "rb") as f:
            listing = f.read().decode("cp437")
    finally:
        result.cleanup()
    return int(re.search(r"LXSWAP1 +\$\$\$ +([\d,]+)", listing).group(1).replace(",", ""))


def free_needed(build, big):
    """The least free memory in which the 7-block book opens, is paged to
    its end and back and starts a child: DOSBox's LOADFIX holds the rest
    (found by halving, in KB), TESTCHLD.EXE tells what is left."""
    test_launch.BUILD = build
    child = test_launch.child()

    def free_left(hold):
        result = dos.run_dos(keyfeed(build), "C:\\TESTCHLD.EXE", [], [(child, "TESTCHLD.EXE")], ems=False,
                             setup=["loadfix -%d" % hold] if hold else [])
        try:
            return int(test_launch.child_lines(result.drive_c)[0]["free"]) + len(child) + 512 - 32
        finally:
            result.cleanup()

    def opens(hold):
        result = dos.run_dos(keyfeed(build), "C:\\BIG.EXE", ["End", "Home", "x", "Space"] + QUIT,
                             [(big, "BIG.EXE"), (EMPTY_COM, "EMPTY.COM")], ems=False,
                             setup=["loadfix -%d" % hold] if hold else [])
        try:
            return result.ending == "N" and result.exit_code == 0
        finally:
            result.cleanup()

    works, fails = 0, free_left(0) // 1024
    if not opens(works):
        return None
    while fails - works > 1:
        middle = (works + fails) // 2
        works, fails = (middle, fails) if opens(middle) else (works, middle)
    return free_left(works)


def figure(runs, name, cycles, base, divisor, less):
    ours = runs[(name, cycles)]
    theirs = runs[(name + " (base)", cycles)] if base is not None else runs[("empty", cycles)]
    return (statistics.median(ours) - statistics.median(theirs) - less) / divisor


def row(name, unit, ours, goal=None, digits=3):
    """name, unit, figure, the figure before, goal, verdict (tab-separated)."""
    shown = "-" if ours is None else "%.*f" % (digits, ours)
    before = BEFORE.get(name)
    verdict = "" if goal is None else "met" if ours is not None and ours <= goal else "NOT MET"
    return "\t".join([name, unit, shown, "-" if before is None else "%.*f" % (digits, before),
                      "-" if goal is None else "<= %g" % goal, verdict])


def rows(build, rounds):
    folder = tempfile.mkdtemp(prefix="dos-bench-")
    try:
        big = make_book(build, folder)
        files = [(big, "BIG.EXE"), (os.path.join(build, "dos", "SAMPLE.EXE"), "SAMPLE.EXE"),
                 (EMPTY_COM, "EMPTY.COM")]
        runs = timings(build, files, rounds)
        out = []
        for name, goal, _, _, base, divisor, less in FIGURES:
            for cycles in CYCLES:
                seconds = figure(runs, name, cycles, base, divisor, less)
                out.append(row("DOS %s, %d cycles" % (name, cycles), "s", seconds,
                               goal if cycles == CYCLES[0] else None))
        free = free_needed(build, big)
        out.append(row("DOS free memory a 7-block book needs", "KB", None if free is None else free / 1024,
                       FREE_GOAL_KB, 0))
        out.append(row("DOS 7-block book file read at start", "bytes", image_bytes(big) + 16, None, 0))
        out.append(row("DOS swap file written for a child, 7-block book", "bytes", swap_bytes(build, folder),
                       None, 0))
        return out
    finally:
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    build = os.path.abspath(sys.argv[1])
    rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 5
    if shutil.which("dosbox") and os.path.exists(os.path.join(build, "dos", "SAMPLE.EXE")):
        print("\n".join(rows(build, rounds)))
