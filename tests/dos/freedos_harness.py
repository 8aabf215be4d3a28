"""Runs the DOS programs on a real DOS kernel: FreeDOS on an emulated PC
(QEMU, headless), with a FAT16 hard disk C: that holds the programs and a
batch file that runs them one after another.

The floppy (../shared/dos/freedos/ from the repository's root) boots, its
CONFIG.SYS and AUTOEXEC.BAT replaced on a copy so that the shell and the
batch file are on C:. Keys go in through the emulator's monitor (`sendkey`),
each only once the BIOS keyboard buffer is empty; screens come out of video
memory and the BIOS data area (`pmemsave`). FDTOOL.COM (fdtool.asm) writes a
line to the debug console for the batch file (the ERRORLEVEL, the free
memory and the memory chain) and ends the emulator.
"""
import ctypes
import os
import shutil
import signal
import socket
import subprocess
import tempfile
import time

from dos_harness import Screen

HERE = os.path.dirname(os.path.abspath(__file__))
FLOPPY = os.path.normpath(os.path.join(HERE, "..", "..", "..", "shared", "dos", "freedos",
                                       "freedos-boot-1440k.img"))
QEMU = "qemu-system-i386"
# mkfs.fat is in sbin, off a user's PATH.
MKFS = shutil.which("mkfs.fat") or shutil.which("mkfs.fat", path="/usr/sbin:/sbin")
HD_OFFSET = 63 * 512

# sendkey names of the scripts' keys.
QEMU_KEYS = {"Enter": "ret", "Esc": "esc", "Backspace": "backspace", "Tab": "tab", "Space": "spc",
             "Up": "up", "Down": "down", "Left": "left", "Right": "right", "Home": "home", "End": "end",
             "PgUp": "pgup", "PgDn": "pgdn", "Ins": "insert", "Del": "delete", "Shift+Tab": "shift-tab",
             "Ctrl+Break": "ctrl-pause", "Ctrl+Right": "ctrl-right", "Ctrl+Left": "ctrl-left",
             "Ctrl+PgDn": "ctrl-pgdn", "Ctrl+PgUp": "ctrl-pgup", "Ctrl+Home": "ctrl-home",
             "Ctrl+End": "ctrl-end"}
QEMU_KEYS.update({"F%d" % n: "f%d" % n for n in range(1, 11)})
_CHARS = {" ": "spc", ".": "dot", ",": "comma", "/": "slash", "\\": "backslash", "-": "minus",
          "=": "equal", ";": "semicolon", "'": "apostrophe", "[": "bracket_left", "]": "bracket_right",
          "`": "grave_accent", "+": "shift-equal", ":": "shift-semicolon", "?": "shift-slash",
          "_": "shift-minus", "*": "shift-8", "$": "shift-4"}


def qemu_key(step):
    if step in QEMU_KEYS:
        return QEMU_KEYS[step]
    if step.startswith(("Alt+", "Ctrl+")) and len(step) == len(step.split("+")[0]) + 2:
        mod, key = step.split("+")
        return "%s-%s" % (mod.lower(), key.lower())
    if len(step) == 1:
        if step in _CHARS:
            return _CHARS[step]
        if step.isupper():
            return "shift-" + step.lower()
        if step.isalnum():
            return step
    raise ValueError("no sendkey name for %r" % step)


def missing():
    """Why the lane cannot run here, or None."""
    if not os.path.exists(FLOPPY):
        return "no FreeDOS boot floppy at %s" % FLOPPY
    for tool in (QEMU, "mcopy", "nasm"):
        if not shutil.which(tool):
            return "%s is not installed" % tool
    if not MKFS:
        return "mkfs.fat is not installed"
    return None


def make_hd(path, files, cylinders=65):
    """A partitioned hard disk of 16 heads and 63 sectors a track (32 MB at
    65 cylinders): one FAT16 partition from sector 63 to the end, holding
    files ((source path or bytes, DOS name) pairs; a name may hold one
    folder)."""
    sectors = cylinders * 16 * 63
    with open(path, "wb") as f:
        f.truncate(sectors * 512)
    last = cylinders - 1
    entry = bytes([0x80, 1, 1, 0, 0x06, 15, 63 | (last >> 8) << 6, last & 0xFF]) + \
        (63).to_bytes(4, "little") + (sectors - 63).to_bytes(4, "little")
    with open(path, "r+b") as f:
        f.seek(446)
        f.write(entry)
        f.seek(510)
        f.write(b"\x55\xAA")
    subprocess.run([MKFS, "-F", "16", "--offset", "63", "-h", "63", "-g", "16/63", "-M", "0xF8", path],
                   check=True, capture_output=True)
    image = "%s@@%d" % (path, HD_OFFSET)
    made = set()
    work = tempfile.mkdtemp(prefix="fd-files-")
    try:
        for source, name in files:
            if "\\" in name and name.split("\\")[0] not in made:
                made.add(name.split("\\")[0])
                subprocess.run(["mmd", "-i", image, "::" + name.split("\\")[0]], check=True)
            if isinstance(source, bytes):
                local = os.path.join(work, "f")
                with open(local, "wb") as f:
                    f.write(source)
                source = local
            subprocess.run(["mcopy", "-o", "-i", image, source, "::" + name.replace("\\", "/")], check=True,
                           env=dict(os.environ, MTOOLS_NO_VFAT="1"))
    finally:
        shutil.rmtree(work, ignore_errors=True)


def hd_files(path):
    """The names in the hard disk's root."""
    done = subprocess.run(["mdir", "-b", "-i", "%s@@%d" % (path, HD_OFFSET), "::"], capture_output=True,
                          text=True, env=dict(os.environ, MTOOLS_NO_VFAT="1"))
    return sorted(line.strip().split("/")[-1].upper() for line in done.stdout.splitlines() if line.strip())


def hd_read(path, name):
    done = subprocess.run(["mtype", "-i", "%s@@%d" % (path, HD_OFFSET), "::" + name], capture_output=True)
    return done.stdout if done.returncode == 0 else None


def dos_floppy(path):
    """A copy of the boot floppy that hands over to C: at once: its shell is
    C:\\COMMAND.COM and its AUTOEXEC.BAT calls C:\\RUN.BAT."""
    shutil.copyfile(FLOPPY, path)
    config = b"DOS=HIGH\r\nFILES=20\r\nBUFFERS=20\r\nSHELL=C:\\COMMAND.COM /E:1024 /P\r\n"
    autoexec = b"@ECHO OFF\r\nC:\r\nC:\\RUN.BAT\r\n"
    work = tempfile.mkdtemp(prefix="fd-floppy-")
    try:
        for name, data in (("CONFIG.SYS", config), ("AUTOEXEC.BAT", autoexec)):
            local = os.path.join(work, name)
            with open(local, "wb") as f:
                f.write(data)
            subprocess.run(["mcopy", "-o", "-i", path, local, "::" + name], check=True)
    finally:
        shutil.rmtree(work, ignore_errors=True)


def floppy_file(name):
    """A file of the boot floppy (COMMAND.COM, KERNEL.SYS) as bytes."""
    return subprocess.run(["mtype", "-i", FLOPPY, "::" + name], check=True, capture_output=True).stdout


def kvm_missing():
    """Why QEMU cannot run with KVM (a CPU that checks real-mode segment
    limits, as a real 386 does, where QEMU's own does not), or None."""
    if not os.access("/dev/kvm", os.R_OK | os.W_OK):
        return "/dev/kvm is not there or not usable"
    return None


def _die_with_parent():
    """The emulator ends when the test does, killed by a time-out or not."""
    try:
        ctypes.CDLL(None).prctl(1, signal.SIGKILL)     # PR_SET_PDEATHSIG
    except (OSError, AttributeError):
        pass


class Stalled(Exception):
    pass


class Machine:
    """One emulated PC: boots, runs C:\\RUN.BAT, takes keys, gives screens.

    The batch file's first line reports "boot" and its last one ends the
    emulator; lines of the debug console are read with wait_line().
    """

    def __init__(self, files, batch, boot_timeout=10, accel="tcg"):
        self.dir = tempfile.mkdtemp(prefix="freedos-")
        self.floppy = os.path.join(self.dir, "A.IMG")
        self.hd = os.path.join(self.dir, "C.IMG")
        self.log = os.path.join(self.dir, "debug.log")
        self.sock_path = os.path.join(self.dir, "monitor")
        self.read_lines = 0
        self.proc = None
        self.sock = None
        dos_floppy(self.floppy)
        body = "\r\n".join(["@ECHO OFF", "C:\\FDTOOL.COM boot", *batch, "C:\\FDTOOL.COM X"]) + "\r\n"
        make_hd(self.hd, [(floppy_file("COMMAND.COM"), "COMMAND.COM"), (body.encode(), "RUN.BAT"),
                          *files])
        self.boot_timeout = boot_timeout
        self.accel = accel
        self.boots = []          # seconds each boot took, None for a stalled one

    def start(self):
        """Boots; a boot that stalls (SeaBIOS's disk time-out under load) is
        tried once more."""
        for attempt in (1, 2):
            started = time.monotonic()
            self._launch()
            try:
                self.wait_line("boot", self.boot_timeout)
                self.read_lines = 1
                self.boots.append(time.monotonic() - started)
                return
            except Stalled:
                self.stop()
                self.boots.append(None)
                if attempt == 2:
                    raise

    def _launch(self):
        for stale in (self.log, self.sock_path):
            if os.path.exists(stale):
                os.remove(stale)
        self.proc = subprocess.Popen(
            [QEMU, "-display", "none", "-nodefaults", "-vga", "std", "-machine", "pc", "-m", "16",
             "-accel", self.accel, "-drive", "file=%s,if=floppy,format=raw,index=0" % self.floppy,
             "-drive", "file=%s,if=ide,format=raw,index=0" % self.hd, "-boot", "a",
             "-rtc", "base=localtime", "-no-reboot", "-monitor", "unix:%s,server=on,wait=off" % self.sock_path,
             "-serial", "none", "-parallel", "none", "-device", "isa-debug-exit,iobase=0xf4,iosize=0x04",
             "-debugcon", "file:%s" % self.log],
            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
            preexec_fn=_die_with_parent)
        deadline = time.monotonic() + 5
        while True:
            try:
                self.sock = socket.socket(socket.AF_UNIX)
                self.sock.connect(self.sock_path)
                break
            except OSError:
                self.sock.close()
                if time.monotonic() > deadline or self.proc.poll() is not None:
                    raise Stalled("the emulator's monitor did not open")
                time.sleep(0.02)
        self._reply()

    def _reply(self):
        data = b""
        while not data.endswith(b"(qemu) "):
            try:
                chunk = self.sock.recv(65536)
            except OSError:
                chunk = b""
            if not chunk:
                raise Stalled("the emulator ended")
            data += chunk
        return data

    def monitor(self, command):
        try:
            self.sock.sendall(command.encode() + b"\n")
        except OSError:
            raise Stalled("the emulator ended")
        return self._reply()

    def memory(self, address, size):
        path = os.path.join(self.dir, "mem.bin")
        self.monitor('pmemsave %d %d "%s"' % (address, size, path))
        with open(path, "rb") as f:
            return f.read()

    def lines(self):
        if not os.path.exists(self.log):
            return []
        with open(self.log, "rb") as f:
            text = f.read().decode("cp437")
        return text.split("\n")[:-1]

    def wait_line(self, start, timeout):
        """The next line of the debug console, which must begin with start."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            lines = self.lines()
            if len(lines) > self.read_lines:
                line = lines[self.read_lines]
                self.read_lines += 1
                if not line.startswith(start):
                    raise AssertionError("expected %r from the batch file, got %r" % (start, line))
                return line
            if self.proc.poll() is not None:
                break
            time.sleep(0.05)
        raise Stalled("no %r line within %g s" % (start, timeout))

    def keys_taken(self, timeout=10):
        """Waits until the BIOS keyboard buffer is empty (head = tail)."""
        deadline = time.monotonic() + timeout
        while True:
            bda = self.memory(0x41A, 4)
            if bda[0:2] == bda[2:4]:
                return
            if time.monotonic() > deadline:
                raise Stalled("a key was not taken within %g s" % timeout)
            time.sleep(0.02)

    def key(self, step):
        self.keys_taken()
        self.monitor("sendkey %s" % qemu_key(step))

    def screen(self):
        bda = self.memory(0x400, 256)
        mode, cols, rows = bda[0x49], bda[0x4A], bda[0x84] + 1
        body = self.memory(0xB0000 if mode == 7 else 0xB8000, rows * cols * 2)
        cells = [[(body[(r * cols + c) * 2], body[(r * cols + c) * 2 + 1]) for c in range(cols)]
                 for r in range(rows)]
        return Screen(mode, rows, cols, (bda[0x50], bda[0x51]), int.from_bytes(bda[0x60:0x62], "little"),
                      bda[0x65], cells)

    def wait_screen(self, matches, timeout, settle=0.0):
        """The screen once matches(screen) holds (and, with settle, the
        screen has stayed the same that long: a page half drawn may already
        hold the texts looked for), or the last one seen and False when it
        does not within timeout."""
        deadline = time.monotonic() + timeout
        while True:
            shown = self.screen()
            if matches(shown):
                if not settle:
                    return shown, True
                time.sleep(settle)
                again = self.screen()
                if again.cells == shown.cells:
                    return again, True
            if time.monotonic() > deadline:
                return shown, False
            time.sleep(0.05)

    def wait_end(self, timeout):
        try:
            self.proc.wait(timeout)
        except subprocess.TimeoutExpired:
            raise Stalled("the emulator did not end within %g s" % timeout)

    def stop(self):
        if self.sock:
            self.sock.close()
            self.sock = None
        if self.proc and self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait()

    def cleanup(self):
        self.stop()
        shutil.rmtree(self.dir, ignore_errors=True)
