"""Runs a DOS program in DOSBox, headless, under a key script, and reads the
screens it showed.

A key script is a list of steps: a key name ("Enter", "PgDn", "Alt+C", "F1",
"Ctrl+Right"), a one-character string (that key), Text("abc") (each
character as a key) or Snap("NAME") (the text screen as the program next
waits for a key). The script is compiled into KEYS.BIN, which the feeder
KEYFEED.COM (keyfeed.asm) plays inside DOSBox and which the POSIX
counterpart (posix_screens) plays on the scripted front end.

Drive C: is the program's folder, D: the harness's (feeder, script,
snapshots, exit code).
"""
import os
import shutil
import subprocess
import tempfile
import time
from dataclasses import dataclass, field

# ---- Keys as BIOS (scan << 8 | character) words

_NAMED = {
    "Enter": 0x1C0D, "Esc": 0x011B, "Backspace": 0x0E08, "Tab": 0x0F09, "Space": 0x3920,
    "Up": 0x4800, "Down": 0x5000, "Left": 0x4B00, "Right": 0x4D00,
    "Home": 0x4700, "End": 0x4F00, "PgUp": 0x4900, "PgDn": 0x5100,
    "Ins": 0x5200, "Del": 0x5300, "Shift+Tab": 0x0F00,
    "Ctrl+Left": 0x7300, "Ctrl+Right": 0x7400, "Ctrl+PgUp": 0x8400, "Ctrl+PgDn": 0x7600,
    "Ctrl+Home": 0x7700, "Ctrl+End": 0x7500,
}
_NAMED.update({"F%d" % n: (0x3B + n - 1) << 8 for n in range(1, 11)})

# Scan codes of the printable characters on a US keyboard.
_ROWS = [("1234567890-=", 0x02), ("qwertyuiop[]", 0x10), ("asdfghjkl;'`", 0x1E),
         ("\\zxcvbnm,./", 0x2B)]
_SHIFTED = dict(zip("!@#$%^&*()_+{}:\"~|<>?", "1234567890-=[];'`\\,./"))
_SCAN = {" ": 0x39}
for chars, first in _ROWS:
    for i, c in enumerate(chars):
        _SCAN[c] = first + i
_ALT_SCAN = {c: _SCAN[c] for c in "qwertyuiopasdfghjklzxcvbnm"}


def scan_of(ch):
    base = _SHIFTED.get(ch, ch.lower())
    return _SCAN[base]


def key_code(step):
    if step in _NAMED:
        return _NAMED[step]
    if step.startswith("Alt+") and len(step) == 5:
        return _ALT_SCAN[step[4].lower()] << 8
    if step.startswith("Ctrl+") and len(step) == 6 and step[5].isalpha():
        c = step[5].lower()
        return _SCAN[c] << 8 | (ord(c) - 0x60)
    if len(step) == 1:
        return scan_of(step) << 8 | ord(step)
    raise ValueError("unknown key %r" % step)


@dataclass(frozen=True)
class Snap:
    name: str


@dataclass(frozen=True)
class Text:
    text: str


def compile_script(steps, rows=25, redirect=False):
    """KEYS.BIN: rows, flags, then 'K' + key word and 'S' + 8-byte name records."""
    out = bytearray([rows, 1 if redirect else 0])
    for step in steps:
        if isinstance(step, Snap):
            assert len(step.name) <= 8 and step.name.isalnum() and step.name.upper() != "END"
            out += b"S" + step.name.upper().ljust(8).encode()
        else:
            keys = step.text if isinstance(step, Text) else [step]
            for k in keys:
                out += b"K" + key_code(k).to_bytes(2, "little")
    return bytes(out)


# ---- Screens

@dataclass
class Screen:
    mode: int
    rows: int
    cols: int
    cursor: tuple        # (column, row), 0-based
    cursor_shape: int
    mode_register: int
    cells: list          # rows of (character byte, attribute byte)

    def text(self, row):
        return bytes(c for c, _ in self.cells[row]).decode("cp437")

    def all_text(self):
        return "\n".join(self.text(r) for r in range(self.rows))

    @property
    def blinking(self):
        """Attribute bit 7 blinks (else it brightens the background)."""
        return (self.mode_register & 0x20) != 0

    @property
    def cursor_hidden(self):
        return (self.cursor_shape & 0x2000) != 0


def read_screen(path):
    with open(path, "rb") as f:
        data = f.read()
    assert data[0:1] == b"S", path
    mode, rows, cols = data[1], data[2], data[3]
    body = data[16:]
    cells = [[(body[(r * cols + c) * 2], body[(r * cols + c) * 2 + 1]) for c in range(cols)]
             for r in range(rows)]
    return Screen(mode, rows, cols, (data[4], data[5]), int.from_bytes(data[6:8], "little"),
                  data[8], cells)


def read_screens(folder):
    return {name[:-4].upper(): read_screen(os.path.join(folder, name))
            for name in os.listdir(folder) if name.upper().endswith(".SCR")}


@dataclass
class Result:
    exit_code: int
    ending: str          # N normal, R the script ran out, X not started, C/E/T DOS endings
    screens: dict        # name -> Screen, "END" the screen left behind
    drive_c: str         # the folder mounted as C:, kept until cleanup()
    out: str = ""
    err: str = ""
    seconds: float = 0.0
    keep: list = field(default_factory=list)

    def cleanup(self):
        for d in self.keep:
            shutil.rmtree(d, ignore_errors=True)


def read_exit(folder):
    path = os.path.join(folder, "EXIT.TXT")
    if not os.path.exists(path):
        return None, "?"
    with open(path, "rb") as f:
        lines = f.read().decode("ascii").split()
    return int(lines[0]), lines[1]


# ---- DOSBox

MACHINES = {"vga": "svga_s3", "cga": "cga", "hercules": "hercules"}

_CONFIG = """\
[sdl]
output=surface
[dosbox]
machine={machine}
memsize=16
captures={capture}
[cpu]
core=normal
cputype=386
cycles={cycles}
[mixer]
nosound=true
[speaker]
pcspeaker=false
tandy=off
disney=false
[sblaster]
sbtype=none
oplmode=none
[gus]
gus=false
[midi]
mpu401=none
[serial]
serial1=disabled
serial2=disabled
[dos]
ems={ems}
xms=true
umb=true
[autoexec]
@echo off
{mount_c}
mount d "{drive_d}"
c:
cls
{setup}
d:\\keyfeed.com {command}
exit
"""


def run_dos(feeder, command, steps, files=(), machine="vga", ems=True, rows=25, redirect=False,
            path="C:\\", setup=(), drive_c_image=None, timeout=60, cycles="max"):
    """Runs `command` (e.g. "C:\\BOOKVIEW.EXE 5") under the key script.

    files: (source path, name on C:) pairs, or (bytes, name) pairs.
    drive_c_image: a disk image file to mount as C: in place of a folder.
    setup: extra DOS commands run before the program, before PATH is set.
    cycles: DOSBox's cycles setting ("max", or "fixed 3000" for a 386SX's speed).
    """
    drive_c = tempfile.mkdtemp(prefix="dos-c-")
    drive_d = tempfile.mkdtemp(prefix="dos-d-")
    for source, name in files:
        target = os.path.join(drive_c, name)
        os.makedirs(os.path.dirname(target), exist_ok=True)
        if isinstance(source, bytes):
            with open(target, "wb") as f:
                f.write(source)
        else:
            shutil.copyfile(source, target)
    shutil.copyfile(feeder, os.path.join(drive_d, "KEYFEED.COM"))
    with open(os.path.join(drive_d, "KEYS.BIN"), "wb") as f:
        f.write(compile_script(steps, rows, redirect))
    if drive_c_image:
        mount_c = 'imgmount c "%s" -t hdd -fs fat' % drive_c_image
    else:
        mount_c = 'mount c "%s"' % drive_c
    conf = os.path.join(drive_d, "DOSBOX.CNF")
    with open(conf, "w") as f:
        f.write(_CONFIG.format(machine=MACHINES[machine], ems="true" if ems else "false",
                               mount_c=mount_c, drive_d=drive_d, capture=drive_d, cycles=cycles,
                               setup="\n".join([*setup, "set PATH=%s" % path]), command=command))
    env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy", HOME=drive_d)
    start = time.monotonic()
    try:
        subprocess.run(["dosbox", "-conf", conf, "-exit"], env=env, cwd=drive_d,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=timeout)
    except subprocess.TimeoutExpired:
        pass   # no EXIT.TXT: reported as ending "?"
    seconds = time.monotonic() - start
    code, ending = read_exit(drive_d)

    def text(name):
        p = os.path.join(drive_d, name)
        if not os.path.exists(p):
            return ""
        with open(p, "rb") as f:
            return f.read().decode("cp437")

    return Result(code, ending, read_screens(drive_d), drive_c, text("OUT.TXT"), text("ERR.TXT"),
                  seconds, [drive_c, drive_d])
