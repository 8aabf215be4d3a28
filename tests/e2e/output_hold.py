"""Runs a program on a terminal of its own whose output this relay copies to
its own terminal, except while the file HOLD exists: then the output waits
unread, as on a terminal slower than the program, and the program's
terminal is left non-blocking, as a crashed program may leave it.

Usage: output_hold.py HOLD PROGRAM [ARGUMENT ...]
"""
import fcntl
import os
import pty
import select
import struct
import sys
import termios
import tty

hold = sys.argv[1]
size = fcntl.ioctl(1, termios.TIOCGWINSZ, b"\0" * 8)
pid, master = pty.fork()
if pid == 0:
    fcntl.fcntl(1, fcntl.F_SETFL, fcntl.fcntl(1, fcntl.F_GETFL) | os.O_NONBLOCK)
    os.execv(sys.argv[2], sys.argv[2:])
fcntl.ioctl(master, termios.TIOCSWINSZ, size)
tty.setraw(0)
while True:
    held = os.path.exists(hold)
    ready, _, _ = select.select([0] if held else [0, master], [], [], 0.02)
    try:
        if 0 in ready:
            os.write(master, os.read(0, 4096))
        if master in ready:
            os.write(1, os.read(master, 65536))
    except OSError:   # the program has ended
        break
os.waitpid(pid, 0)
