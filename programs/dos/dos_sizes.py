"""The DOS programs' real sizes, read from the linked programs in the build
directory's dos/ folder: each program's code and data segment (from the
linker's symbols) and its .EXE file.

  dos_sizes.py BUILD_DIR            the figures, one line each
  dos_sizes.py BUILD_DIR --figures  the same as benchmark rows
  dos_sizes.py BUILD_DIR --check    also checks the MZ headers and the goals;
                                    exits 77 (skipped) when the DOS programs
                                    were not built here
"""
import os
import subprocess
import sys

SEGMENT = 65536
# The size goals: (figure, limit).
GOALS = {
    ("bookview", "code"): 52 * 1024,
    ("bookview", "data"): 62 * 1024,
    ("runpick", "code"): 16 * 1024,
    ("bookview", "file"): 56 * 1024,
    ("bookview", "resident"): 2 * 1024,
}
PSP_BYTES = 256
PROGRAMS = [("bookview", "bare/BOOKVIEW.EXE"), ("runpick", "RUNPICK.EXE")]


def symbols(elf):
    out = subprocess.run(["nm", elf], capture_output=True, text=True, check=True).stdout
    values = {}
    for line in out.splitlines():
        parts = line.split()
        if len(parts) == 3:
            values[parts[2]] = int(parts[0], 16)
    return values


def loaded_bytes(exe):
    """The bytes DOS loads: what the MZ header names."""
    with open(exe, "rb") as f:
        head = f.read(32)
    if head[:2] != b"MZ":
        raise SystemExit("%s: no MZ header" % exe)
    last = int.from_bytes(head[2:4], "little")
    pages = int.from_bytes(head[4:6], "little")
    return pages * 512 - (512 - last if last else 0)


def beside(name, part):
    """What a benchmark row compares the figure with: its goal, else the
    segment's limit."""
    if (name, part) in GOALS:
        return "goal", GOALS[(name, part)]
    return ("64 KB segment", SEGMENT) if part not in ("file", "resident") else ("no goal", 0)


def figures(dos):
    rows = []
    for name, exe in PROGRAMS:
        s = symbols(os.path.join(dos, name + ".elf"))
        rows.append((name, "code", s["_code_bytes"]))
        rows.append((name, "data", s["_data_bytes"]))
        rows.append((name, "file", os.path.getsize(os.path.join(dos, exe))))
        if name == "bookview":
            # What stays in memory while a child runs: the PSP, the start-up
            # code and the stub, up to the swap boundary.
            rows.append((name, "resident", PSP_BYTES + s["_swap_boundary"]))
    return rows


def check(dos, rows):
    problems = []
    for name, exe in PROGRAMS:
        path = os.path.join(dos, exe)
        if loaded_bytes(path) != os.path.getsize(path):
            problems.append("%s: the MZ header names %d bytes of %d" % (exe, loaded_bytes(path), os.path.getsize(path)))
    engine = loaded_bytes(os.path.join(dos, "bare/BOOKVIEW.EXE"))
    for book in ("BOOKVIEW.EXE", "SAMPLE.EXE"):
        if loaded_bytes(os.path.join(dos, book)) != engine:
            problems.append("%s: DOS would load other bytes than the engine's" % book)
    for name, part, value in rows:
        if part in ("code", "data") and value > SEGMENT:
            problems.append("%s: the %s segment passes 64 KB" % (name, part))
        goal = GOALS.get((name, part))
        if goal is not None and value > goal:
            problems.append("%s: %s %d bytes, above the goal of %d" % (name, part, value, goal))
    return problems


def main():
    dos = os.path.join(sys.argv[1], "dos")
    mode = sys.argv[2] if len(sys.argv) > 2 else ""
    if not os.path.exists(os.path.join(dos, "bookview.elf")):
        print("skipped: the DOS programs are not built here (they need g++-multilib and nasm)")
        sys.exit(77 if mode == "--check" else 0)
    rows = figures(dos)
    for name, part, value in rows:
        what = "%s %s segment" % (name, part)
        if part == "file":
            what = "%s.EXE" % name.upper() + (" without a book" if name == "bookview" else "")
        if part == "resident":
            what = "%s resident while a child runs" % name
        if mode == "--figures":
            print("DOS %s\tbytes\t%d\t%s\t%d" % ((what, value) + beside(name, part)))
        else:
            print("DOS %-32s %6d bytes" % (what, value))
    if mode == "--check":
        problems = check(dos, rows)
        for p in problems:
            print(p)
        sys.exit(1 if problems else 0)


if __name__ == "__main__":
    main()
