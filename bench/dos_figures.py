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

Beside them the bytes a real disk pays for: the book file read at start
(the trailer and the image) and the swap file written for a child (what
the child sees free with the viewer swapped out, less what it sees with the
viewer resident: the region the swap-out moves).

Usage: dos_figures.py BUILD_DIR [ROUNDS]   (rows for bench_table.py; nothing
when DOSBox or the DOS programs are missing)
"""
import os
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
    ("7-block book search hit on its last line", 3.0, "BIG.EXE",
     ["f", Text(LAST), "Enter", "Enter"] + QUIT, ["f", Text(LAST), "Enter", "Esc"] + QUIT, 1, 0),
    ("7-block book child and back, swap file", 0.3, "BIG.EXE", ["x", "Space"] + QUIT, QUIT, 1, 0),
]


def book_source():
    """About 10500 lines of English prose in 7 full blocks; a launch line
    (an empty child) first and a line found nowhere else last."""
    words = " ".join(terminal_figures.book_lines()[:4000]).split()
    wrapped = textwrap.wrap(" ".join(words), 78)
    lines = ["[X:EMPTY.COM]Run an empty child"]
    lines += [wrapped[i % len(wrapped)] for i in range(BOOK_LINES - 2)] + [LAST]
    return "@title Seven blocks\n@output file\n" + "\n".join(lines) + "\n"


def make_book(build, folder):
    source = os.path.join(folder, "big.book")
    with open(source, "w") as f:
        f.write(book_source())
    exe = os.path.join(folder, "BIG.EXE")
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
        result = dos.run_dos(os.path.join(build, "tests", "dos", "KEYFEED.COM"), "C:\\" + program, steps,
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


def swap_bytes(build):
    """The region the swap-out writes: free swapped out less free resident."""
    sys.path.insert(0, os.path.join(HERE, "..", "tests", "dos"))
    import test_launch
    test_launch.BUILD = build
    free = {}
    for name, line in (("swapped", "[X:TESTCHLD.EXE]x"), ("resident", "[X -S:TESTCHLD.EXE]x")):
        workdir = tempfile.mkdtemp(prefix="dos-bench-swap-")
        source = book_source().replace("[X:EMPTY.COM]Run an empty child", line)
        files = [(test_launch.child(), "TESTCHLD.EXE"), (test_launch.pack(source, workdir, "BOOK"), "BOOK.EXE")]
        result = dos.run_dos(os.path.join(build, "tests", "dos", "KEYFEED.COM"), "C:\\BOOK.EXE",
                             ["x", "Space"] + QUIT, files, ems=False)
        try:
            free[name] = int(test_launch.child_lines(result.drive_c)[0]["free"])
        finally:
            result.cleanup()
            shutil.rmtree(workdir, ignore_errors=True)
    return free["swapped"] - free["resident"]


def figure(runs, name, cycles, base, divisor, less):
    ours = runs[(name, cycles)]
    theirs = runs[(name + " (base)", cycles)] if base is not None else runs[("empty", cycles)]
    return (statistics.median(ours) - statistics.median(theirs) - less) / divisor, ours, theirs


def rows(build, rounds):
    """name, unit, figure, goal, verdict (tab-separated)."""
    folder = tempfile.mkdtemp(prefix="dos-bench-")
    try:
        big = make_book(build, folder)
        files = [(big, "BIG.EXE"), (os.path.join(build, "dos", "SAMPLE.EXE"), "SAMPLE.EXE"),
                 (EMPTY_COM, "EMPTY.COM")]
        runs = timings(build, files, rounds)
        out = []
        for name, goal, _, _, base, divisor, less in FIGURES:
            for cycles in CYCLES:
                seconds, ours, _ = figure(runs, name, cycles, base, divisor, less)
                with_goal = goal is not None and cycles == CYCLES[0]
                out.append("DOS %s, %d cycles\ts\t%.3f\t%s\t%s" % (
                    name, cycles, seconds, "<= %g" % goal if with_goal else "-",
                    ("met" if seconds <= goal else "NOT MET") if with_goal else ""))
        out.append("DOS 7-block book file read at start\tbytes\t%d\t-\t" % (image_bytes(big) + 16))
        out.append("DOS swap file written for a child, 7-block book\tbytes\t%d\t-\t" % swap_bytes(build))
        return out
    finally:
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    build = os.path.abspath(sys.argv[1])
    rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 5
    if shutil.which("dosbox") and os.path.exists(os.path.join(build, "dos", "SAMPLE.EXE")):
        print("\n".join(rows(build, rounds)))
