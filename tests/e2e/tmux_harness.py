"""Runs a program in a detached tmux pane of a given size and reads its screen.

Every pane gets a tmux server of its own (tmux -L with a fresh socket name),
so tests can run side by side; kill() ends the server and with it the pane.
"""
import itertools
import os
import re
import shutil
import subprocess
import tempfile
import time
from dataclasses import dataclass

SESSION = "e2e"
_names = itertools.count()

_CONFIG = """\
set -g status off
set -g remain-on-exit on
set -g default-terminal {term}
set -g history-limit 0
"""


def _terminal_type():
    """tmux's own terminal description when installed, else the screen one."""
    found = subprocess.run(["infocmp", "tmux-256color"], capture_output=True)
    return "tmux-256color" if found.returncode == 0 else "screen-256color"


@dataclass
class Cell:
    char: str
    fg: int = None        # colour number (0-15 the ANSI colours), None = default
    bg: int = None
    bold: bool = False
    underline: bool = False
    blink: bool = False
    reverse: bool = False


_SGR = re.compile(r"\x1b\[([0-9;:]*)m")


def _apply_sgr(params, pen):
    """The pen after one SGR sequence with these parameters."""
    codes = [int(p) if p else 0 for p in re.split("[;:]", params)] if params else [0]
    cell = pen
    i = 0
    while i < len(codes):
        c = codes[i]
        if c == 0:
            cell = Cell(" ")
        elif c in (1, 4, 5, 7):
            setattr(cell, {1: "bold", 4: "underline", 5: "blink", 7: "reverse"}[c], True)
        elif c in (22, 24, 25, 27):
            setattr(cell, {22: "bold", 24: "underline", 25: "blink", 27: "reverse"}[c], False)
        elif 30 <= c <= 37:
            cell.fg = c - 30
        elif 90 <= c <= 97:
            cell.fg = c - 90 + 8
        elif 40 <= c <= 47:
            cell.bg = c - 40
        elif 100 <= c <= 107:
            cell.bg = c - 100 + 8
        elif c == 39:
            cell.fg = None
        elif c == 49:
            cell.bg = None
        elif c in (38, 48) and i + 2 < len(codes) and codes[i + 1] == 5:
            setattr(cell, "fg" if c == 38 else "bg", codes[i + 2])
            i += 2
        i += 1
    return cell


def parse_coloured(text):
    """The rows of a `capture-pane -e` text as lists of Cell."""
    pen = Cell(" ")
    rows = []
    for line in text.split("\n"):
        row = []
        pos = 0
        for m in _SGR.finditer(line):
            row += [Cell(ch, pen.fg, pen.bg, pen.bold, pen.underline, pen.blink, pen.reverse)
                    for ch in line[pos:m.start()]]
            pen = _apply_sgr(m.group(1), pen)
            pos = m.end()
        row += [Cell(ch, pen.fg, pen.bg, pen.bold, pen.underline, pen.blink, pen.reverse)
                for ch in line[pos:]]
        rows.append(row)
    return rows


class Pane:
    """A command running in a detached tmux pane of width x height."""

    def __init__(self, command, width=80, height=25, env=None):
        self.dir = tempfile.mkdtemp(prefix="e2e-")
        self.socket = "e2e-%d-%d" % (os.getpid(), next(_names))
        self.config = os.path.join(self.dir, "tmux.conf")
        with open(self.config, "w") as f:
            f.write(_CONFIG.format(term=_terminal_type()))
        # The viewer keeps its state and its cache under the pane's folder,
        # never in the user's home; a test that reopens a book gives its own
        # state folder.
        variables = {"LANG": "C.UTF-8", "NO_COLOR": "", "XDG_STATE_HOME": os.path.join(self.dir, "state"),
                     "XDG_CACHE_HOME": os.path.join(self.dir, "cache")}
        variables.update(env or {})
        settings = [a for k, v in variables.items() for a in ("-e", "%s=%s" % (k, v))]
        self.tmux("new-session", "-d", "-s", SESSION, "-x", str(width), "-y", str(height),
                  *settings, command)

    def tmux(self, *args):
        done = subprocess.run(["tmux", "-u", "-L", self.socket, "-f", self.config, *args],
                              capture_output=True, text=True, check=True)
        return done.stdout

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.kill()

    def kill(self):
        subprocess.run(["tmux", "-L", self.socket, "kill-server"], capture_output=True)
        shutil.rmtree(self.dir, ignore_errors=True)

    # ---- Input
    def send(self, *keys):
        """tmux key names: Up, F1, M-c, C-s, BTab, Escape, or literal text."""
        self.tmux("send-keys", "-t", SESSION, *keys)

    def send_bytes(self, data):
        self.tmux("send-keys", "-t", SESSION, "-H", *("%02x" % b for b in data))

    def resize(self, width, height):
        self.tmux("resize-window", "-t", SESSION, "-x", str(width), "-y", str(height))

    # ---- Output
    def lines(self):
        return self.tmux("capture-pane", "-p", "-t", SESSION).split("\n")

    def text(self):
        return "\n".join(self.lines())

    def cells(self):
        return parse_coloured(self.tmux("capture-pane", "-p", "-e", "-t", SESSION))

    def info(self, name):
        """A tmux format variable of the pane: cursor_flag, pane_dead_status..."""
        return self.tmux("display-message", "-p", "-t", SESSION, "#{%s}" % name).strip()

    def record_output(self, path):
        """Copies everything the program writes to the terminal into path."""
        self.tmux("pipe-pane", "-O", "-t", SESSION, "cat > '%s'" % path)

    def stop_recording(self):
        self.tmux("pipe-pane", "-t", SESSION)

    # ---- Waiting
    def wait_until(self, condition, what, timeout=15.0):
        end = time.monotonic() + timeout
        while True:
            if condition():
                return
            if time.monotonic() > end:
                raise AssertionError("timed out waiting for %s; screen:\n%s" % (what, self.text()))
            time.sleep(0.01)

    def wait_for(self, text, timeout=15.0):
        self.wait_until(lambda: text in self.text(), repr(text), timeout)
        return self.lines()

    def ready(self, text):
        """Waits for the text and returns the pane; one that never shows it is
        killed, so a failed start leaves no session behind."""
        try:
            self.wait_for(text)
        except BaseException:
            self.kill()
            raise
        return self

    # ---- Processes
    def pid_of(self, name):
        """The pane's process, or its descendant, whose command name is name."""
        todo = [int(self.info("pane_pid"))]
        while todo:
            pid = todo.pop()
            try:
                with open("/proc/%d/comm" % pid) as f:
                    if f.read().strip() == name[:15]:
                        return pid
                with open("/proc/%d/task/%d/children" % (pid, pid)) as f:
                    todo += [int(p) for p in f.read().split()]
            except FileNotFoundError:
                continue
        raise AssertionError("no process %s in the pane" % name)


def process_state(pid):
    """The one-letter state of a process: R, S, T (stopped)..."""
    with open("/proc/%d/stat" % pid) as f:
        return f.read().rsplit(")", 1)[1].split()[0]


def waits_in_poll(pid):
    """Whether the process sleeps in poll, as the programs do while they wait
    for a key, a signal or a channel to take bytes (where the kernel does not
    name the wait, any sleep counts)."""
    with open("/proc/%d/wchan" % pid) as f:
        wait = f.read().strip()
    return process_state(pid) == "S" and (wait in ("", "0") or "poll" in wait)


def wake_count(pid):
    """How often the process has gone to sleep of its own accord: once more
    each time it wakes and waits again."""
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith("voluntary_ctxt_switches:"):
                return int(line.split()[1])
    raise AssertionError("no voluntary_ctxt_switches for process %d" % pid)


def waiting_wake_count(pid, timeout=15.0):
    """The wake count of the process once it waits in poll; after that a
    larger count with the process waiting again means it has woken and
    done what woke it."""
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        count = wake_count(pid)
        if waits_in_poll(pid) and wake_count(pid) == count:
            return count
        time.sleep(0.01)
    raise AssertionError("process %d never waited" % pid)


def woke_and_waits_again(pid, count):
    """Whether the process has woken since its wake count was count, and
    waits in poll again."""
    return wake_count(pid) > count and waits_in_poll(pid)
