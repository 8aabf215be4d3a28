"""What the viewer writes to a terminal, next to less on the same text.

Packs a book of the largest size (16800 lines in 7 blocks of text wrapped
from the licence texts on the machine), then runs it and less on the same
lines in tmux at 80x25, and reports for each: the time from start to the
first page, the bytes written to the terminal for one Down, one PgDn, End
and Home, and the peak resident memory.

Usage: viewer_terminal.py BUILD_DIR
"""
import glob
import os
import re
import subprocess
import sys
import tempfile
import textwrap
import time

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
from tmux_harness import Pane  # noqa: E402

LINES = 16800
WIDTH = 48          # wide enough that the book fills all 7 blocks
KEYS = ["Down", "NPage", "End", "Home"]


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


def make_files(build, folder):
    lines = book_lines()
    text = os.path.join(folder, "max.txt")
    with open(text, "w") as f:
        f.write("\n".join(lines) + "\n")
    source = os.path.join(folder, "max.book")
    with open(source, "w") as f:
        f.write("@title Largest book\n" + "\n".join(lines) + "\n")
    book = os.path.join(folder, "maxbook")
    subprocess.run([os.path.join(build, "bookpack"), "--engine", os.path.join(build, "bookview-engine"),
                    "-o", book, source], check=True)
    dump = subprocess.run([os.path.join(build, "bookpack"), "--dump", book], capture_output=True,
                          text=True, check=True).stdout
    blocks = len(re.findall(r"^block ", dump, re.M))
    return book, text, lines, blocks


def file_size(path):
    try:
        return os.path.getsize(path)
    except FileNotFoundError:
        return 0


def settle(path, quiet=0.3, timeout=5.0):
    """Waits until nothing more has been written to path for quiet seconds."""
    end = time.monotonic() + timeout
    last, since = -1, time.monotonic()
    while time.monotonic() < end:
        size = file_size(path)
        if size != last:
            last, since = size, time.monotonic()
        elif size > 0 and time.monotonic() - since >= quiet:
            return size
        time.sleep(0.01)
    return file_size(path)


def peak_memory_kb(pid):
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith("VmHWM:"):
                return int(line.split()[1])
    return 0


def measure(folder, command, process, first_line):
    stamp = os.path.join(folder, "start")
    shell = "date +%%s%%N > %s; exec %s" % (stamp, command)
    with Pane("sh -c '%s'" % shell, 80, 25) as pane:
        pane.wait_until(lambda: first_line in pane.text(), "the first page", timeout=20)
        shown = time.time_ns()
        with open(stamp) as f:
            start_ms = (shown - int(f.read())) / 1e6
        written = {}
        for i, key in enumerate(KEYS):
            output = os.path.join(folder, "out%d" % i)
            pane.record_output(output)
            time.sleep(0.1)
            pane.send(key)
            written[key] = settle(output)
            pane.stop_recording()
        memory = peak_memory_kb(pane.pid_of(process))
    return {"start_ms": start_ms, "written": written, "memory_kb": memory}


def main():
    build = os.path.abspath(sys.argv[1])
    with tempfile.TemporaryDirectory(prefix="bench-viewer-") as folder:
        book, text, lines, blocks = make_files(build, folder)
        results = [
            measure(folder, book, "maxbook", lines[1]),
            measure(folder, "less %s" % text, "less", lines[1]),
        ]
    print("Largest book: %d lines in %d blocks; terminal 80x25 in tmux" % (len(lines), blocks))
    print("%-28s %12s %12s" % ("", "bookview", "less"))
    print("%-28s %12.0f %12.0f" % ("start to first page, ms", results[0]["start_ms"], results[1]["start_ms"]))
    for key in KEYS:
        print("%-28s %12d %12d" % ("bytes written for " + key, results[0]["written"][key],
                                   results[1]["written"][key]))
    print("%-28s %12d %12d" % ("peak resident memory, KB", results[0]["memory_kb"], results[1]["memory_kb"]))


if __name__ == "__main__":
    main()
