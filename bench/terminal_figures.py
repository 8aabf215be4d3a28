"""The viewer in a terminal, next to less on the same text.

A book of the largest size (16800 lines in 7 blocks, text wrapped from the
licence texts on the machine; its first line a launch line) is packed, and
both programs run on it in a pseudo-terminal of 80x25 of our own:
  - the time from start to the first page (the last byte of the first
    screen), the bytes written for one Down, one PgDn, End and Home, and
    the peak resident memory of the whole run;
  - the resident memory while a child program runs: for the viewer, X on
    the launch line, swapped out to expanded memory, to the swap file, and
    resident; for less, its ! command. The child reads its parent's
    figures from /proc.
Peak memory is the high-water mark of the process after it started (VmHWM).

Usage: terminal_figures.py BUILD_DIR [RUNS]   (prints the medians)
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
WIDTH = 48          # wide enough that the book fills all 7 blocks
KEYS = (("Down", "kcud1"), ("PgDn", "knp"), ("End", "kend"), ("Home", "khome"))
LAUNCH_LINE = "[X -P:child.sh]Measure the memory while a child runs"
CHILD_MODES = (("EMS", {}), ("swap file", {"BOOKVIEW_EMS_PAGES": "0"}),
               ("resident", {"BOOKVIEW_EMS_PAGES": "0", "TMPDIR": "/nonexistent-swap-dir"}))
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
    lines = [wrapped[i % len(wrapped)] for i in range(LINES)]
    lines[0] = LAUNCH_LINE
    return lines


def make_files(build, folder):
    """The book, the same lines as a text file for less, and the child."""
    lines = book_lines()
    text = os.path.join(folder, "max.txt")
    with open(text, "w") as f:
        f.write("\n".join(lines) + "\n")
    source = os.path.join(folder, "max.book")
    with open(source, "w") as f:
        f.write("@title Largest book\n" + "\n".join(lines) + "\n")
    book = os.path.join(folder, "maxbook")
    subprocess.run([os.path.join(build, "bookpack"), "--engine", os.path.join(build, "bookview-engine"),
                    "-o", book, source], check=True, capture_output=True)
    dump = subprocess.run([os.path.join(build, "bookpack"), "--dump", book], capture_output=True,
                          text=True, check=True).stdout
    blocks = len(re.findall(r"^block ", dump, re.M))
    child = os.path.join(folder, "child.sh")
    with open(child, "w") as f:
        f.write("#!/bin/sh\ncat /proc/$PPID/status > parent.status\n")
    os.chmod(child, 0o755)
    return {"book": book, "text": text, "lines": len(lines), "blocks": blocks, "folder": folder}


def reading(argv, env=None):
    """Start time, bytes per key and peak memory of one run."""
    program = PtyProgram(argv, env=env)
    program.settle()
    figures = {"start_ms": (program.last_output - program.started) * 1000}
    for name, capability in KEYS:
        figures[name] = program.bytes_for(key_bytes(capability))
    figures["peak_kb"] = status_kb("/proc/%d/status" % program.pid, "VmHWM")
    program.finish(b"q")
    return figures


def status_kb(status_path, field):
    """A figure of a /proc status file, in kB."""
    with open(status_path) as f:
        for line in f:
            if line.startswith(field + ":"):
                return int(line.split()[1])
    raise ValueError("no %s in %s" % (field, status_path))


def during_child(files, argv, keys, env=None):
    """The resident memory the child saw in its parent."""
    report = os.path.join(files["folder"], "parent.status")
    if os.path.exists(report):
        os.remove(report)
    program = PtyProgram(argv, cwd=files["folder"], env=env)
    program.settle()
    program.send(keys)
    for _ in range(100):
        program.read_for(0.1)
        if os.path.exists(report) and os.path.getsize(report) > 0:
            break
    program.settle()
    program.finish(b"\rq")
    return status_kb(report, "VmRSS")


def measure(files):
    """One round of every figure: (name, unit, viewer, comparison, its figure)."""
    viewer = reading([files["book"]])
    less = reading(["less", files["text"]], LESS_ENV)
    rows = [("start to the first page, largest book", "ms", viewer["start_ms"], "less", less["start_ms"])]
    for name, _ in KEYS:
        rows.append(("terminal bytes for one " + name, "bytes", viewer[name], "less", less[name]))
    rows.append(("peak memory, largest book", "kB", viewer["peak_kb"], "less", less["peak_kb"]))
    less_child = during_child(files, ["less", files["text"]],
                              b"!cat /proc/$PPID/status > parent.status\r", LESS_ENV)
    for mode, env in CHILD_MODES:
        rows.append(("memory while a child runs, " + mode, "kB",
                     during_child(files, [files["book"]], b"x", env), "less !command", less_child))
    return rows


def main():
    import tempfile
    build = os.path.abspath(sys.argv[1])
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 3
    with tempfile.TemporaryDirectory(prefix="bench-terminal-") as folder:
        files = make_files(build, folder)
        rounds = [measure(files) for _ in range(runs)]
    print("Largest book: %d lines in %d blocks; 80x25; medians of %d runs" % (files["lines"], files["blocks"], runs))
    for i, (name, unit, _, other, _) in enumerate(rounds[0]):
        ours = statistics.median(r[i][2] for r in rounds)
        theirs = statistics.median(r[i][4] for r in rounds)
        print("%-44s %-6s %10.0f %10.0f  %s" % (name, unit, ours, theirs, other))


if __name__ == "__main__":
    main()
