"""The viewer in a terminal, next to less on the same text.

A book of the most lines (16800, 650 KB of text wrapped at 41 columns from
the licence texts on the machine) is packed, and both programs run as whole
processes on it in pseudo-terminals of our own, 80x25 and 80x50, with a
clean environment (TERM=xterm-256color, LANG=C.UTF-8, a plain PATH, an
empty home):
  - per Down (the arrow key, many presses in one run, each once the answer
    to the last has been quiet for 50 ms, as a reader presses): the CPU,
    the time from the key to the last byte of the answer, and the bytes
    written. The CPU of a run with the presses less
    that of a run that only starts and quits, divided by the presses;
  - the CPU of starting, showing the first page and quitting, with the
    plain PATH and with one of twelve folders;
  - the launch of `true` from a launch line without a pause, from the key
    to the last byte of the page back: resident, swapped to expanded memory,
    swapped to the swap file; for less, `!true` up to its prompt;
  - the resident memory while a child runs (the child reads its parent's
    figures from /proc), and the peak memory of a reading run.

Each round runs the viewer and less one after the other; the first round is
a warm-up and is not counted.

Usage: terminal_figures.py BUILD_DIR [ROUNDS]   (prints every figure)
"""
import glob
import os
import re
import statistics
import subprocess
import sys
import textwrap

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from pty_program import PtyProgram, key_bytes  # noqa: E402

LINES = 16800
WIDTH = 41          # 650 KB of text, lines of 38 characters on average
PRESSES = 60
LAUNCHES = 10
STARTS = 5
SIZES = (25, 50)
TRUE_LINE = "[X -P:true]Start true and come back"
CHILD_LINE = "[X -P:child.sh]Measure the memory while a child runs"
PLAIN_PATH = "/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin"
LONG_PATH = PLAIN_PATH + ":/usr/games:/usr/local/games:/usr/lib/git-core:/opt/bin:/snap/bin:/nonexistent/bin"
SWAP_MODES = (("resident", {"BOOKVIEW_EMS_PAGES": "0", "TMPDIR": "/nonexistent-swap-dir"}),
              ("EMS", {}), ("swap file", {"BOOKVIEW_EMS_PAGES": "0"}))
LESS_ENV = {"LESS": "", "LESSOPEN": "", "LESSCLOSE": "", "LESSHISTFILE": "-"}


def book_lines():
    words = []
    for path in sorted(glob.glob("/usr/share/common-licenses/*")):
        try:
            with open(path, encoding="utf-8") as f:
                words += re.sub(r"[^A-Za-z0-9 .,;:()'\"!?/-]+", " ", f.read()).split()
        except (OSError, UnicodeDecodeError):
            continue
    wrapped = textwrap.wrap(" ".join(words), WIDTH)
    return [wrapped[i % len(wrapped)] for i in range(LINES)]


def pack(build, folder, name, lines):
    source = os.path.join(folder, name + ".book")
    with open(source, "w") as f:
        f.write("@title Largest book\n" + "\n".join(lines) + "\n")
    book = os.path.join(folder, name)
    subprocess.run([os.path.join(build, "bookpack"), "--engine", os.path.join(build, "bookview-engine"),
                    "-o", book, source], check=True, capture_output=True)
    return book


def make_files(build, folder):
    """Two books (their first line launches true, or the child that reads
    the memory), the same lines as a text file for less, and the child."""
    lines = book_lines()
    text = os.path.join(folder, "max.txt")
    with open(text, "w") as f:
        f.write("\n".join(lines) + "\n")
    book = pack(build, folder, "maxbook", [TRUE_LINE] + lines[1:])
    child_book = pack(build, folder, "childbook", [CHILD_LINE] + lines[1:])
    dump = subprocess.run([os.path.join(build, "bookpack"), "--dump", book], capture_output=True,
                          text=True, check=True).stdout
    blocks = len(re.findall(r"^block ", dump, re.M))
    child = os.path.join(folder, "child.sh")
    with open(child, "w") as f:
        f.write("#!/bin/sh\ncat /proc/$PPID/status > parent.status\n")
    os.chmod(child, 0o755)
    home = os.path.join(folder, "home")
    os.makedirs(home, exist_ok=True)
    mean_line = sum(len(line) for line in lines) / len(lines)
    return {"mean_line": mean_line, "book": book, "child_book": child_book, "text": text, "lines": len(lines), "blocks": blocks,
            "folder": folder, "home": home, "engine_bytes": os.path.getsize(os.path.join(build, "bookview-engine"))}


def clean_env(files, extra=None, path=PLAIN_PATH):
    env = {"TERM": "xterm-256color", "LANG": "C.UTF-8", "PATH": path, "HOME": files["home"]}
    env.update(extra or {})
    return env


def cpu_ms(usage):
    return (usage.ru_utime + usage.ru_stime) * 1000


def start_quit(argv, env, rows):
    """The CPU of a run that shows the first page and quits."""
    program = PtyProgram(argv, env=env, rows=rows)
    program.settle(quiet=0.1)
    _, usage = program.finish(b"q")
    return cpu_ms(usage)


def start_median(argv, env, rows):
    """The median CPU of a few starts: one start varies by a fraction of a
    millisecond, which the per-key figures, taken over it, would carry."""
    return statistics.median(start_quit(argv, env, rows) for _ in range(STARTS))


def downs(argv, env, rows):
    """CPU of the whole run, and per Down the latency and the bytes."""
    program = PtyProgram(argv, env=env, rows=rows)
    program.settle(quiet=0.1)
    down = key_bytes("kcud1")
    latencies, written = [], []
    for _ in range(PRESSES):
        sent, before = program.answer(down, quiet=0.05)
        latencies.append((program.last_output - sent) * 1000)
        written.append(program.written - before)
    peak = status_kb("/proc/%d/status" % program.pid, "VmHWM")
    _, usage = program.finish(b"q")
    return cpu_ms(usage), sum(latencies) / PRESSES, sum(written) / PRESSES, peak


def launches(argv, env, keys, prompt):
    """The mean time from the last key of a launch to the last byte of the
    answer: the page back, or the prompt (which prompt_key answers)."""
    program = PtyProgram(argv, env=env, cwd=env["HOME"])
    program.settle(quiet=0.1)
    total = 0.0
    for _ in range(LAUNCHES):
        if len(keys) > 1:
            program.send(keys[:-1])
            program.settle(quiet=0.05)
        sent, _ = program.answer(keys[-1:], quiet=0.05)
        total += (program.last_output - sent) * 1000
        if prompt:
            program.answer(prompt, quiet=0.05)
    program.finish(b"q")
    return total / LAUNCHES


def status_kb(status_path, field):
    """A figure of a /proc status file, in kB."""
    with open(status_path) as f:
        for line in f:
            if line.startswith(field + ":"):
                return int(line.split()[1])
    raise ValueError("no %s in %s" % (field, status_path))


def during_child(files, argv, keys, env):
    """The resident memory the child saw in its parent."""
    report = os.path.join(files["folder"], "parent.status")
    if os.path.exists(report):
        os.remove(report)
    program = PtyProgram(argv, cwd=files["folder"], env=env)
    program.settle(quiet=0.1)
    program.send(keys)
    for _ in range(100):
        program.read_for(0.1)
        if os.path.exists(report) and os.path.getsize(report) > 0:
            break
    program.settle(quiet=0.1)
    program.finish(b"\rq")
    return status_kb(report, "VmRSS")


def one_round(files):
    """Every figure once: {(figure name): (viewer, less)}."""
    book, text = [files["book"]], ["less", files["text"]]
    viewer_env, less_env = clean_env(files), clean_env(files, LESS_ENV)
    figures = {}
    for rows in SIZES:
        base = (start_median(book, viewer_env, rows), start_median(text, less_env, rows))
        if rows == SIZES[0]:
            figures["start"] = base
        runs = (downs(book, viewer_env, rows), downs(text, less_env, rows))
        figures["cpu %d" % rows] = tuple((r[0] - b) / PRESSES for r, b in zip(runs, base))
        figures["latency %d" % rows] = tuple(r[1] for r in runs)
        figures["bytes %d" % rows] = tuple(r[2] for r in runs)
        figures["peak %d" % rows] = tuple(r[3] for r in runs)
    figures["start long"] = (start_median(book, clean_env(files, path=LONG_PATH), 25),
                             start_median(text, clean_env(files, LESS_ENV, path=LONG_PATH), 25))
    less_launch = launches(text, less_env, b"!true\r", b"\r")
    for mode, extra in SWAP_MODES:
        figures["launch " + mode] = (launches(book, clean_env(files, extra), b"x", None), less_launch)
    less_child = during_child(files, text, b"!cat /proc/$PPID/status > parent.status\r", less_env)
    for mode, extra in SWAP_MODES:
        figures["child " + mode] = (during_child(files, [files["child_book"]], b"x", clean_env(files, extra)),
                                    less_child)
    return figures


def at_most(limit):
    return lambda ours, theirs: ours <= limit


def within(factor):
    return lambda ours, theirs: ours <= factor * theirs


def table_rows(files):
    """(key, name, unit, comparison, goal text, goal check) of every figure."""
    rows = []
    for size in SIZES:
        rows.append(("cpu %d" % size, "CPU per Down, 80x%d" % size, "ms", "less", "<= less", within(1.0)))
    for size in SIZES:
        rows.append(("latency %d" % size, "Down latency, key to last byte, 80x%d" % size, "ms", "less",
                     "<= less", within(1.0)))
    rows.append(("start", "CPU for start and quit", "ms", "less", "<= 1.5 x less", within(1.5)))
    rows.append(("start long", "CPU for start and quit, 12-folder PATH", "ms", "less", "<= 1.5 x less",
                 within(1.5)))
    # The new line's text, and at most 17 bytes for the scroll and the
    # position indicator.
    most_bytes = files["mean_line"] + 17
    for size in SIZES:
        rows.append(("bytes %d" % size, "bytes per Down, 80x%d" % size, "bytes", "less",
                     "<= %.1f (text + 17)" % most_bytes, at_most(most_bytes)))
    for mode, _ in SWAP_MODES:
        rows.append(("launch " + mode, "launch of true, key to page back, " + mode, "ms", "less !true",
                     "<= 3", at_most(3)))
    for size in SIZES:
        rows.append(("peak %d" % size, "peak memory, 80x%d" % size, "kB", "less", "-", None))
    for mode, _ in SWAP_MODES:
        rows.append(("child " + mode, "memory while a child runs, " + mode, "kB", "less !command", "-", None))
    return rows


def main():
    import tempfile
    build = os.path.abspath(sys.argv[1])
    rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 3
    with tempfile.TemporaryDirectory(prefix="bench-terminal-") as folder:
        files = make_files(build, folder)
        one_round(files)
        results = [one_round(files) for _ in range(rounds)]
    for key, name, unit, other, goal, _ in table_rows(files):
        ours = statistics.median(r[key][0] for r in results)
        theirs = statistics.median(r[key][1] for r in results)
        print("%-44s %-6s %10.2f %10.2f  %-14s %s" % (name, unit, ours, theirs, other, goal))


if __name__ == "__main__":
    main()
