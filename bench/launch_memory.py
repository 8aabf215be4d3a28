"""Resident memory of the real viewer with the largest book around a child.

Packs the largest book (the text of viewer_terminal.py) whose first line is
a launch line, runs it in tmux at 80x25 and presses X three times: the
child reads its parent's figures from /proc while it runs, with the viewer
swapped out to expanded memory, to the swap file, and resident (no swap
storage to be had). The viewer's own figures are read before the first
child and after the last.

Usage: launch_memory.py BUILD_DIR
"""
import os
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "e2e"))
sys.path.insert(0, HERE)
from tmux_harness import Pane  # noqa: E402
from viewer_terminal import book_lines  # noqa: E402

FIELDS = ("VmRSS", "RssAnon", "RssFile", "RssShmem")
STATUS_HINT = "<F>ind, <R>epeat"


def make_book(build, folder):
    lines = book_lines()
    lines[0] = "[X -P:child.sh]Measure"   # in place of a line: the book stays at the most lines
    source = os.path.join(folder, "max.book")
    with open(source, "w") as f:
        f.write("@title Largest book\n" + "\n".join(lines) + "\n")
    book = os.path.join(folder, "maxbook")
    subprocess.run([os.path.join(build, "bookpack"), "--engine", os.path.join(build, "bookview-engine"),
                    "-o", book, source], check=True, capture_output=True)
    return book


def figures(status_text):
    found = {}
    for line in status_text.splitlines():
        name, _, value = line.partition(":")
        if name in FIELDS:
            found[name] = int(value.split()[0])
    return found


def read(path):
    with open(path) as f:
        return f.read()


def launch(pane, folder):
    """X on the launch line; the figures the child saw."""
    report = os.path.join(folder, "parent.status")
    if os.path.exists(report):
        os.remove(report)
    pane.send("x")
    pane.wait_until(lambda: os.path.exists(report) and os.path.getsize(report) > 0, "the child", 20)
    pane.wait_for(STATUS_HINT)
    return figures(read(report))


def main():
    build = os.path.abspath(sys.argv[1])
    with tempfile.TemporaryDirectory(prefix="bench-launch-") as folder:
        book = make_book(build, folder)
        child = os.path.join(folder, "child.sh")
        with open(child, "w") as f:
            f.write("#!/bin/sh\nls -A \"$TMPDIR\" > swap.seen 2> /dev/null\n"
                    "cat /proc/$PPID/status > parent.status\n")
        os.chmod(child, 0o755)
        swap = os.path.join(folder, "swap")
        os.mkdir(swap)
        rows = []
        # The swap storage comes from the environment the viewer starts in.
        for when, env in (("child running, viewer in EMS", {}),
                          ("child running, viewer in swap file", {"BOOKVIEW_EMS_PAGES": "0"}),
                          ("child running, viewer resident",
                           {"BOOKVIEW_EMS_PAGES": "0", "TMPDIR": os.path.join(swap, "none")})):
            env = dict({"TMPDIR": swap}, **env)
            command = "cd '%s' && exec '%s'" % (folder, book)
            with Pane("sh -c \"%s\"" % command, 80, 25, env=env) as pane:
                pane.wait_for("Measure", 20)
                pid = pane.pid_of("maxbook")
                before = figures(read("/proc/%d/status" % pid))
                during = launch(pane, folder)
                after = figures(read("/proc/%d/status" % pid))
                seen = read(os.path.join(folder, "swap.seen")).split()
            if not rows:
                rows.append(("before a child", before))
            rows.append((when + (" (%s)" % ", ".join(seen) if seen else ""), during))
            rows.append(("after it", after))
    print("Largest book: %d lines; resident memory of the viewer, kB" % len(book_lines()))
    print("%-50s" % "" + "".join("%10s" % f for f in FIELDS))
    for when, f in rows:
        print("%-50s" % when + "".join("%10s" % f.get(name, "-") for name in FIELDS))


if __name__ == "__main__":
    main()
