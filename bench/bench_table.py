"""Every benchmark figure in one table, each beside the same figure of a
comparison program measured the same way in the same run, and with its
goal: whole processes against whole processes, medians of several rounds
with their minimum and maximum (a warm-up round not counted).

  terminal_figures  CPU, latency and bytes per Down and PgDn at 80x25 and
                    80x50, CPU and bytes per Down at 132x42 and 200x60, End,
                    Home, a search hit and miss, idle CPU, CPU for start and
                    quit and the wall time to the first page on two PATHs,
                    launches, memory (less)
  engine size       the bare engine's file (its goal: 150 KB)
  pack_bench        packed size of five families of English the phrase
                    table was not made from (gzip -9 and xz -9); the time
                    of packing the largest book (gzip -9 of its source)
  dos_sizes         the DOS programs' code and data segments and files, and
                    the part of the viewer that stays while a child runs
                    (beside the size goals)
  test_launch       the memory a DOS child sees free under the swapped-out
                    viewer, the resident one and runpick (beside what it sees
                    started alone); in DOSBox, left out when it is missing
  dos_figures       the DOS programs' start, paging, search and child
                    times in DOSBox at 3000 and 8000 fixed cycles (beside
                    the goals at 3000), the book file's bytes read at start
                    and the swap file's bytes written for a child

Usage: bench_table.py BUILD_DIR [ROUNDS [DOS_ROUNDS]]   (9 and 3 by default:
the DOS figures, in emulated time, vary little and take long)
"""
import os
import statistics
import subprocess
import sys
import tempfile
import time

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import terminal_figures  # noqa: E402

LINE = "%-44s %-10s %-22s %-22s %-14s %-20s %s"
ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
DOS_SIZES = os.path.join(ROOT, "programs", "dos", "dos_sizes.py")
DOS_LAUNCH = os.path.join(ROOT, "tests", "dos", "test_launch.py")
DOS_SPEED = os.path.join(ROOT, "bench", "dos_figures.py")


def spread(values, digits=2):
    """Median [min-max]."""
    return "%.*f [%.*f-%.*f]" % (digits, statistics.median(values), digits, min(values), digits, max(values))


def verdict(check, ours, theirs):
    """Met or not, with the ratio to the comparison where it has one."""
    if check is None:
        return ""
    ratio = " (%.2f x)" % (ours / theirs) if theirs else ""
    return ("met" if check(ours, theirs) else "NOT MET") + ratio


def process_ms(argv, runs):
    """The wall time of a whole process, each run."""
    times = []
    for _ in range(runs + 1):
        start = time.monotonic()
        subprocess.run(argv, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
        times.append((time.monotonic() - start) * 1000)
    return times[1:]


def terminal_table(build, rounds):
    with tempfile.TemporaryDirectory(prefix="bench-") as folder:
        files = terminal_figures.make_files(build, folder)
        results = []
        for n in range(rounds + 1):
            print("terminal round %d of %d%s" % (n, rounds, " (warm-up)" if n == 0 else ""),
                  file=sys.stderr, flush=True)
            one = terminal_figures.one_round(files, less_first=n % 2 == 0)
            if n > 0:
                results.append(one)
    for key, name, unit, other, goal, check in terminal_figures.table_rows():
        ours = [r[key][0] for r in results]
        theirs = [r[key][1] for r in results]
        # Figures under a millisecond (per key) get a third digit, so that a
        # verdict never rests on digits the table hides.
        digits = 0 if unit == "kB" else 1 if unit == "bytes" else 3 if statistics.median(ours) < 1 else 2
        print(LINE % (name, unit, spread(ours, digits), spread(theirs, digits), other, goal,
                      verdict(check, statistics.median(ours), statistics.median(theirs))))
    engine_kb = files["engine_bytes"] / 1024
    print(LINE % ("engine size", "KB", "%.0f" % engine_kb, "-", "-", "<= 150",
                  verdict(lambda ours, _: ours <= 150, engine_kb, 0)))
    return files["lines"], files["blocks"]


def packing_table(build, rounds):
    out = subprocess.run([os.path.join(build, "bench", "pack_bench"), "--figures"], capture_output=True,
                         text=True, check=True).stdout
    for line in out.splitlines():
        if line.startswith("#"):
            print(line[1:].strip())
            continue
        name, ours, gz, xz = line.split("\t")
        print(LINE % ("packed: " + name, "% of plain", ours, "gzip -9 " + gz, "xz -9 " + xz, "reported", ""))
    with tempfile.TemporaryDirectory(prefix="bench-pack-") as folder:
        source = os.path.join(folder, "max.book")
        with open(source, "w") as f:
            f.write("@title Largest book\n" + "\n".join(terminal_figures.book_lines()) + "\n")
        book = os.path.join(folder, "book")
        pack = process_ms([os.path.join(build, "bookpack"), "--engine", os.path.join(build, "bookview-engine"),
                           "-o", book, source], rounds)
        gzip = process_ms(["gzip", "-9", "-k", "-f", source], rounds)
    print(LINE % ("packing the largest book, whole process", "ms", spread(pack), spread(gzip), "gzip -9", "-", ""))


def dos_table(build):
    """The DOS sizes, each beside its goal (or the 64 KB segment)."""
    out = subprocess.run([sys.executable, DOS_SIZES, build, "--figures"], capture_output=True, text=True,
                         check=True).stdout
    for line in out.splitlines():
        if "\t" not in line:
            print(line)
            continue
        name, unit, ours, other, theirs = line.split("\t")
        within = other == "no goal" or int(ours) <= int(theirs)
        print(LINE % (name, unit, ours, "-", "-", "%s %s" % (other, theirs if other != "no goal" else ""),
                      "" if other == "no goal" else "met" if within else "NOT MET"))


def dos_launch_table(build):
    """What a DOS child sees free, beside what it sees started alone."""
    out = subprocess.run([sys.executable, DOS_LAUNCH, build, "--figures"], capture_output=True, text=True,
                         check=True).stdout
    for line in out.splitlines():
        name, unit, ours, other, theirs = line.split("\t")
        print(LINE % (name, unit, ours, theirs, other, "-", ""))


def dos_speed_table(build, rounds):
    """The DOS times in DOSBox with fixed cycles, each beside its goal."""
    out = subprocess.run([sys.executable, DOS_SPEED, build, str(rounds)], capture_output=True, text=True,
                         check=True).stdout
    for line in out.splitlines():
        name, unit, ours, before, goal, met = line.split("\t")
        print(LINE % (name, unit, ours, before, "before", goal, met))


def main():
    build = os.path.abspath(sys.argv[1])
    rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 9
    dos_rounds = int(sys.argv[3]) if len(sys.argv) > 3 else 3
    print(LINE % ("figure", "unit", "bookview", "compared", "comparison", "goal", ""))
    print("-" * 144)
    lines, blocks = terminal_table(build, rounds)
    packing_table(build, rounds)
    dos_table(build)
    dos_launch_table(build)
    if dos_rounds > 0:
        dos_speed_table(build, dos_rounds)
    print("Medians [min-max] of %d rounds after a warm-up (the DOS times of %d), the viewer and less "
          "one after the other, which first alternating; the book has %d lines in %d blocks; per key the "
          "mean of %d presses; a start the median of %d; load average at the end %.2f." %
          (rounds, dos_rounds, lines, blocks, terminal_figures.PRESSES, terminal_figures.STARTS,
           os.getloadavg()[0]))
    print("The 12-folder PATH: " + terminal_figures.long_path())


if __name__ == "__main__":
    main()
