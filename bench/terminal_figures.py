"""The viewer in a terminal, next to less on the same text.

A book of the most lines (16800, 650 KB of text wrapped at 41 columns from
the licence texts on the machine, its last line a text found nowhere else)
is packed, and both programs run as whole processes on it in
pseudo-terminals of our own, with a clean environment
(TERM=xterm-256color, LANG=C.UTF-8, PATH=/usr/bin:/bin, an empty home):
  - per Down and per PgDn at 80x25 and 80x50 (many presses in one run, each
    once the answer to the last has been quiet for a while, as a reader
    presses), and per Down at 132x42 and 200x60: the CPU (the scheduler's
    account of the process, read before and after each key), the time from
    the key to the last byte of the answer, and the bytes written;
  - at 80x25: End and Home (less's G and g), a search for the last line's
    text and one for a text found nowhere (from the top, to the answer's
    last byte), and the CPU of a second of waiting for a key;
  - the CPU of starting, showing the first page and quitting, and the wall
    time from the start to the first page's last byte, with PATH=/usr/bin:/bin
    and with a PATH of twelve real folders, five of them large;
  - the launch of `true` from a launch line without a pause, from the key
    to the last byte of the page back: resident, swapped to expanded memory,
    swapped to the swap file; for less, `!true` up to its prompt;
  - the resident memory while a child runs (the child reads its parent's
    figures from /proc), and the peak memory of a reading run.

Each round runs every figure of the viewer and of less one after the other,
which goes first alternating from round to round; the first round is a
warm-up and is not counted.

Usage: terminal_figures.py BUILD_DIR [ROUNDS]   (prints every figure)
"""
import glob
import os
import re
import statistics
import subprocess
import sys
import textwrap
import time

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from pty_program import PtyProgram, key_bytes  # noqa: E402

LINES = 16800
WIDTH = 41          # 650 KB of text, lines of 38 characters on average
LAST = "zz last line of the book"
ABSENT = "quixotic zephyr"
PRESSES = 16
QUIET = 0.02        # an answer is over when nothing came for this long
JUMPS = 4           # End and Home pairs
IDLE = 1.0          # seconds of waiting for a key
LAUNCHES = 5
STARTS = 3
SIZES = ((80, 25), (80, 50))
WIDE_SIZES = ((132, 42), (200, 60))
TRUE_LINE = "[X -P:true]Start true and come back"
CHILD_LINE = "[X -P:child.sh]Measure the memory while a child runs"
PLAIN_PATH = "/usr/bin:/bin"
STANDARD_FOLDERS = ("/usr/local/sbin", "/usr/local/bin", "/usr/sbin", "/usr/bin", "/sbin", "/bin", "/usr/games",
                    "/usr/local/games")
LARGE_FOLDERS = ("/usr/lib/git-core", "/usr/share/man/man1", "/usr/lib/x86_64-linux-gnu", "/usr/share/doc",
                 "/usr/include")
SWAP_MODES = (("resident", {"BOOKVIEW_EMS_PAGES": "0", "TMPDIR": "/nonexistent-swap-dir"}),
              ("EMS", {}), ("swap file", {"BOOKVIEW_EMS_PAGES": "0"}))
LESS_ENV = {"LESS": "", "LESSOPEN": "", "LESSCLOSE": "", "LESSHISTFILE": "-"}


def long_path():
    """The twelve-folder PATH: the five large folders and seven standard
    ones, of those that exist here."""
    large = [f for f in LARGE_FOLDERS if os.path.isdir(f)]
    standard = [f for f in STANDARD_FOLDERS if os.path.isdir(f)][:12 - len(large)]
    return ":".join(standard + large)


def book_lines():
    words = []
    for path in sorted(glob.glob("/usr/share/common-licenses/*")):
        try:
            with open(path, encoding="utf-8") as f:
                words += re.sub(r"[^A-Za-z0-9 .,;:()'\"!?/-]+", " ", f.read()).split()
        except (OSError, UnicodeDecodeError):
            continue
    wrapped = textwrap.wrap(" ".join(words), WIDTH)
    return [wrapped[i % len(wrapped)] for i in range(LINES - 1)] + [LAST]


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
    return {"book": book, "child_book": child_book, "text": text, "lines": len(lines), "blocks": blocks,
            "folder": folder, "home": home, "engine_bytes": os.path.getsize(os.path.join(build, "bookview-engine"))}


def clean_env(files, extra=None, path=PLAIN_PATH):
    env = {"TERM": "xterm-256color", "LANG": "C.UTF-8", "PATH": path, "HOME": files["home"]}
    env.update(extra or {})
    return env


def cpu_ms(usage):
    return (usage.ru_utime + usage.ru_stime) * 1000


class Program:
    """How to run one of the two programs: its command, environment and keys."""

    def __init__(self, argv, env, keys):
        self.argv, self.env, self.keys = argv, env, keys

    def start(self, size=(80, 25), path=None):
        env = dict(self.env, PATH=path) if path else self.env
        program = PtyProgram(self.argv, env=env, cols=size[0], rows=size[1])
        program.settle(quiet=0.05)
        return program


def viewer_keys():
    return {"end": key_bytes("kend"), "home": key_bytes("khome"),
            "search": lambda text: (b"f" + text.encode() + b"\r", b"\r"), "dismiss": b"\r",
            "quit": b"qY"}


def less_keys():
    return {"end": b"G", "home": b"g", "search": lambda text: (b"/" + text.encode(), b"\r"), "dismiss": b"\r",
            "quit": b"q"}


def start_quit(program, path):
    """The CPU of a run that shows the first page and quits, and the time to
    that page's last byte."""
    running = program.start(path=path)
    first = (running.last_output - running.started) * 1000
    _, usage = running.finish(program.keys["quit"])
    return cpu_ms(usage), first


def starts(program, path):
    """Median CPU and time to the first page of a few starts."""
    runs = [start_quit(program, path) for _ in range(STARTS)]
    return statistics.median(r[0] for r in runs), statistics.median(r[1] for r in runs)


def presses(program, size, key):
    """Per press of key: the mean CPU, latency and bytes; and the peak memory."""
    running = program.start(size)
    answers = [running.timed(key, QUIET) for _ in range(PRESSES)]
    peak = status_kb("/proc/%d/status" % running.pid, "VmHWM")
    running.finish(program.keys["quit"])
    return tuple(sum(a[k] for a in answers) / PRESSES for k in range(3)) + (peak,)


def search(running, keys, text):
    """A search from the top: its CPU and latency from its last key."""
    running.answer(keys["home"], QUIET)
    typed, last = keys["search"](text)
    running.send(typed)
    running.settle(QUIET)
    return running.timed(last, QUIET)[:2]


def reading(program):
    """At 80x25: End and Home, the searches, and the CPU of waiting (ms in a
    second)."""
    keys = program.keys
    running = program.start()
    cpu = running.cpu_ns()
    running.read_for(IDLE)
    figures = {"idle": (running.cpu_ns() - cpu) / 1e6 / IDLE}
    ends, homes = [], []
    for _ in range(JUMPS):
        ends.append(running.timed(keys["end"], QUIET))
        homes.append(running.timed(keys["home"], QUIET))
    for name, answers in (("end", ends), ("home", homes)):
        figures["cpu " + name] = statistics.mean(a[0] for a in answers)
        figures["latency " + name] = statistics.mean(a[1] for a in answers)
    figures["cpu hit"], figures["latency hit"] = search(running, keys, LAST)
    figures["cpu miss"], figures["latency miss"] = search(running, keys, ABSENT)
    running.answer(keys["dismiss"], QUIET)
    running.finish(keys["quit"])
    return figures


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


def size_name(size):
    return "%dx%d" % size


def both(measure, viewer, less, less_first):
    """measure of the viewer and of less, the one after the other."""
    if less_first:
        theirs = measure(less)
        return measure(viewer), theirs
    ours = measure(viewer)
    return ours, measure(less)


def one_round(files, less_first=False):
    """Every figure once: {(figure name): (viewer, less)}."""
    viewer_env, less_env = clean_env(files), clean_env(files, LESS_ENV)
    viewer = Program([files["book"]], viewer_env, viewer_keys())
    less = Program(["less", files["text"]], less_env, less_keys())
    figures = {}
    for path, name in ((PLAIN_PATH, "plain"), (long_path(), "long")):
        runs = both(lambda p: starts(p, path), viewer, less, less_first)
        figures["start " + name] = tuple(r[0] for r in runs)
        figures["first page " + name] = tuple(r[1] for r in runs)
    for size in SIZES + WIDE_SIZES:
        for key in ("kcud1", "knp") if size in SIZES else ("kcud1",):
            runs = both(lambda p: presses(p, size, key_bytes(key)), viewer, less, less_first)
            label = "%s %s" % (key, size_name(size))
            for k, figure in enumerate(("cpu", "latency", "bytes")):
                figures["%s %s" % (figure, label)] = tuple(r[k] for r in runs)
            if key == "kcud1" and size in SIZES:
                figures["peak " + size_name(size)] = tuple(r[3] for r in runs)
    runs = both(reading, viewer, less, less_first)
    for key in runs[0]:
        figures[key] = (runs[0][key], runs[1][key])
    less_launch = launches(less.argv, less_env, b"!true\r", b"\r")
    for mode, extra in SWAP_MODES:
        figures["launch " + mode] = (launches(viewer.argv, clean_env(files, extra), b"x", None), less_launch)
    less_child = during_child(files, less.argv, b"!cat /proc/$PPID/status > parent.status\r", less_env)
    for mode, extra in SWAP_MODES:
        figures["child " + mode] = (during_child(files, [files["child_book"]], b"x", clean_env(files, extra)),
                                    less_child)
    return figures


def at_most(limit):
    return lambda ours, theirs: ours <= limit


def within(factor):
    return lambda ours, theirs: ours <= factor * theirs


KEY_NAMES = {"kcud1": "Down", "knp": "PgDn"}


def table_rows():
    """(key, name, unit, comparison, goal text, goal check) of every figure."""
    rows = []
    for name, what in (("plain", "PATH=/usr/bin:/bin"), ("long", "12-folder PATH")):
        factor = 1.0 if name == "plain" else 1.1
        rows.append(("start " + name, "CPU for start and quit, " + what, "ms", "less",
                     "<= %.1f x less" % factor, within(factor)))
        rows.append(("first page " + name, "wall time to the first page, " + what, "ms", "less", "<= less",
                     within(1.0)))
    for size in SIZES + WIDE_SIZES:
        for key in ("kcud1", "knp") if size in SIZES else ("kcud1",):
            label = "%s %s" % (key, size_name(size))
            shown = "%s, %s" % (KEY_NAMES[key], size_name(size))
            rows.append(("cpu " + label, "CPU per " + shown, "ms", "less", "<= 0.9 x less", within(0.9)))
            if size in SIZES:
                rows.append(("latency " + label, "latency, key to last byte, " + shown, "ms", "less", "<= less",
                             within(1.0)))
            if key == "kcud1":
                rows.append(("bytes " + label, "bytes per " + shown, "bytes", "less", "<= 0.7 x less",
                             within(0.7)))
    for key, shown in (("end", "End"), ("home", "Home"), ("hit", "search hit on the last line"),
                       ("miss", "search miss")):
        rows.append(("cpu " + key, "CPU of %s, 80x25" % shown, "ms", "less", "<= less", within(1.0)))
        rows.append(("latency " + key, "latency of %s, 80x25" % shown, "ms", "less", "<= less", within(1.0)))
    rows.append(("idle", "CPU waiting for a key, per second", "ms", "less", "<= less", within(1.0)))
    for size in SIZES:
        rows.append(("peak " + size_name(size), "peak memory, " + size_name(size), "kB", "less", "<= less",
                     within(1.0)))
    for mode, _ in SWAP_MODES:
        rows.append(("launch " + mode, "launch of true, key to page back, " + mode, "ms", "less !true",
                     "<= 3", at_most(3)))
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
        results = [one_round(files, n % 2 == 1) for n in range(rounds)]
    for key, name, unit, other, goal, _ in table_rows():
        ours = statistics.median(r[key][0] for r in results)
        theirs = statistics.median(r[key][1] for r in results)
        print("%-44s %-6s %10.3f %10.3f  %-14s %s" % (name, unit, ours, theirs, other, goal))
    print("12-folder PATH: " + long_path())


if __name__ == "__main__":
    main()
