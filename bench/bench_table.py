"""Every benchmark figure in one table, each beside the same figure of a
comparison program measured in the same run; medians of several runs.

  pack_bench       packed size of English texts, packing the largest book
                   (gzip -9)
  terminal_figures start-up, terminal bytes per key, peak memory, memory
                   while a child runs (less)
  search_bench     searching the largest book (grep -F -i -c)
  swap_memory      the time of one child launch (system("true"))
  dos_sizes        the DOS programs' code and data segments and files, and
                   the part of the viewer that stays while a child runs
                   (beside the size goals)
  test_launch      the memory a DOS child sees free under the swapped-out
                   viewer, the resident one and runpick (beside what it sees
                   started alone); in DOSBox, left out when it is missing

Usage: bench_table.py BUILD_DIR [RUNS]   (RUNS defaults to 5)
"""
import os
import statistics
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import terminal_figures  # noqa: E402

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
DOS_SIZES = os.path.join(ROOT, "programs", "dos", "dos_sizes.py")
DOS_LAUNCH = os.path.join(ROOT, "tests", "dos", "test_launch.py")


def program_rows(command):
    """The figure lines a benchmark program prints with --figures."""
    out = subprocess.run(command + ["--figures"], capture_output=True, text=True, check=True).stdout
    rows = []
    for line in out.splitlines():
        name, unit, ours, other, theirs = line.split("\t")
        rows.append((name, unit, float(ours), other, float(theirs)))
    return rows


def main():
    build = os.path.abspath(sys.argv[1])
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 5
    bench = os.path.join(build, "bench")
    rounds = []
    with tempfile.TemporaryDirectory(prefix="bench-") as folder:
        files = terminal_figures.make_files(build, folder)
        for run in range(runs):
            print("run %d of %d" % (run + 1, runs), file=sys.stderr, flush=True)
            rows = program_rows([os.path.join(bench, "pack_bench")])
            rows += terminal_figures.measure(files)
            rows += program_rows([os.path.join(bench, "search_bench")])
            rows += program_rows([os.path.join(bench, "swap_memory")])
            rows += program_rows([sys.executable, DOS_SIZES, build])
            rows += program_rows([sys.executable, DOS_LAUNCH, build])
            rounds.append(rows)
    print()
    print("Medians of %d runs; the largest book has %d lines in %d blocks; terminal 80x25."
          % (runs, files["lines"], files["blocks"]))
    print("%-40s %-10s %10s %10s  %s" % ("figure", "unit", "bookview", "compared", "comparison"))
    print("-" * 92)
    for i, (name, unit, _, other, _) in enumerate(rounds[0]):
        ours = statistics.median(r[i][2] for r in rounds)
        theirs = statistics.median(r[i][4] for r in rounds)
        digits = 0 if max(abs(ours), abs(theirs)) >= 100 else 1 if max(abs(ours), abs(theirs)) >= 10 else 2
        print("%-40s %-10s %10.*f %10.*f  %s" % (name, unit, digits, ours, digits, theirs, other))


if __name__ == "__main__":
    main()
