"""The DOS programs in DOSBox against the POSIX build, screen for screen.

Usage: test_dos.py BUILD_DIR [--cycles=N] [Group ...]

Every scenario is one key script, played by the DOS feeder on the DOS build
in DOSBox and by posix_screens on the POSIX build (the scripted front end
over the POSIX platform). Both write the text screen, character and
attribute of every cell, whenever the script asks for it and the program
waits for a key; the screens, the cursor (hidden, or where it stands), the
blink switch, standard output and error, the exit code and any exported
files must be the same. Where the builds differ on purpose (the paths of
files), the scenario says so and why.

The POSIX side runs on the scripted front end rather than in a terminal:
it gives the PC model's very cells and attributes, takes the snapshot at
the same moment as the feeder (the program waits for a key and none is
queued), never waits on a clock, and has the same displays as DOSBox's
machines (an MDA for hercules, a CGA, a VGA at 25, 43 or 50 rows). The
Terminal group then checks a few scenarios against the real POSIX programs
in tmux, as the terminal shows them.
"""
import atexit
import os
import random
import shutil
import subprocess
import sys
import tempfile
import threading
import unittest
import zlib
from concurrent.futures import ThreadPoolExecutor
from dataclasses import dataclass, field

sys.dont_write_bytecode = True   # keep the source tree clean
import dos_harness as dos  # noqa: E402
from dos_harness import Snap, Text  # noqa: E402

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
import tmux_harness  # noqa: E402

BUILD = None          # set from the command line
PARALLEL = 4          # DOSBox runs at a time within one group
TIMES = []            # (scenario, seconds in DOSBox)
_times_lock = threading.Lock()


def built(*parts):
    return os.path.join(BUILD, *parts)


def dos_built(*parts):
    return built("dos", *parts)


def feeder():
    return built("tests", "dos", "KEYFEED.COM")


# ---- Books: the DOS and the POSIX executable of each

_books = {}
_books_lock = threading.Lock()


def big_book_source():
    """A book of 7 blocks: some 6600 lines of words the phrase table packs badly."""
    rng = random.Random(7)
    letters = "bcdfghjklmnpqrstvwxz"
    lines = ["@title Seven blocks", "@scheme 4", "@output file", "@info Seven blocks of text"]
    for chapter in range(1, 8):
        lines.append("@section Chapter %d" % chapter)
        for n in range(1, 941):
            words = ["".join(rng.choice(letters) for _ in range(rng.randint(3, 9))) for _ in range(8)]
            lines.append("%d.%04d %s" % (chapter, n, " ".join(words)))
    return "\n".join(lines) + "\n"


def book_folder():
    folder = tempfile.mkdtemp(prefix="dos-books-")
    atexit.register(shutil.rmtree, folder, True)
    return folder


def book(name):
    """(DOS file, POSIX file) of a book: guide, sample or big. The DOS
    sample's launch lines name DOS programs: its POSIX side is packed from
    the same source. Each POSIX book lies away from the build's HELP.DOC,
    as the DOS one has none."""
    with _books_lock:
        if name not in _books:
            if name == "guide":
                posix = os.path.join(book_folder(), "bookview")
                shutil.copy(built("bookview"), posix)
                _books[name] = (dos_built("BOOKVIEW.EXE"), posix)
            elif name == "sample":
                posix = os.path.join(book_folder(), "sample")
                subprocess.run([built("bookpack"), dos_built("sample.book"), "-o", posix], check=True)
                _books[name] = (dos_built("SAMPLE.EXE"), posix)
            else:
                folder = book_folder()
                source = os.path.join(folder, "big.book")
                with open(source, "w") as f:
                    f.write(big_book_source())
                pack = [built("bookpack"), source, "-o"]
                subprocess.run(pack + [os.path.join(folder, "big")], check=True)
                subprocess.run(pack + [os.path.join(folder, "BIG.EXE"),
                                       "--engine", dos_built("bare", "BOOKVIEW.EXE")], check=True)
                _books[name] = (os.path.join(folder, "BIG.EXE"), os.path.join(folder, "big"))
        return _books[name]


# ---- Scenarios

HELP_TEXT = (b"Keys: PgUp and PgDn page, Home and End jump\r\n"
             b"Search: F finds, R repeats\r\nA line without a colon\r\n\x1a")


def programs(n):
    """n dummy programs for runpick's menu (never started)."""
    return [(b"MZ", "PROG%02d.EXE" % i) for i in range(1, n + 1)]


@dataclass
class Scenario:
    name: str
    steps: list
    program: str = "viewer"          # or runpick
    book: str = "sample"
    args: tuple = ()
    machine: str = "vga"             # vga, cga or hercules
    rows: int = 25
    ems: bool = True
    files: list = field(default_factory=list)    # (bytes, name on C:)
    path: tuple = ()                 # folders of C: on the search path
    exports: tuple = ()              # files on C: whose bytes must agree
    # Where the builds differ on purpose: screen name -> (rows counted from
    # 1, why[, words]). Those rows must agree in their colours, and in their
    # text once the POSIX C: folder's path is read as C:\ and its separators
    # as backslashes, and each (POSIX, DOS) pair of words as DOS's.
    differs: dict = field(default_factory=dict)
    # Status-row messages that give the system's reason for a failure:
    # screen name -> its row (counted from 1). DOS names the error code,
    # POSIX gives the system's own words; up to the reason they must agree.
    reasons: dict = field(default_factory=dict)


def shelf(n, config=None):
    files = programs(n)
    if config is not None:
        files.append((config, "RUNPICK.CFG"))
    return files


# Alt+C 19 times, from the sample book's scheme 1 through 2..18 and 0 back to 1.
SCHEMES = [step for n in range(1, 20) for step in ("Alt+C", Snap("C%02d" % n))]

# PgDn from the first page to the last, a snapshot about once a block (a
# block holds some 1050 lines, a page 22).
PAGING = [step for n in range(1, 8) for step in ["PgDn"] * 47 + [Snap("PAGE%d" % n)]]

SCENARIOS = {
    "Viewer": [
        Scenario("start-up and section menu", [Snap("MENU"), "Down", "Down", Snap("MOVED"), "Enter",
                                               Snap("PAGE"), "M", Snap("BACK"), "Esc", "Q"],
                 book="guide"),
        Scenario("text-form menu", [Snap("MENU"), "Down", Snap("MOVED"), "Enter", Snap("PAGE"), "Q"]),
        Scenario("text-form menu without EMS", [Snap("MENU"), "Enter", Snap("PAGE"), "Q"], ems=False),
        Scenario("paging to the end of seven blocks",
                 [Snap("MENU"), "Enter", Snap("FIRST")] + PAGING + ["PgUp", Snap("BACK"), "Up", "Up", Snap("UP"),
                  "Ctrl+PgDn", "Down", Snap("LAST"), "Home", Snap("HOME"), "End", Snap("END1"), "Q"], book="big"),
        Scenario("sideways scroll", [Snap("MENU"), "Enter", Snap("PAGE"), "Right", Snap("RIGHT1"), "Tab",
                                     Snap("TAB"), "Ctrl+Right", Snap("CRIGHT")] + ["Ctrl+Right"] * 30 +
                 [Snap("FAR"), "Left", Snap("LEFT1"), "Shift+Tab", Snap("STAB"), "Ctrl+Left", Snap("CLEFT"), "Q"]),
        Scenario("sections, saved place and mark", [Snap("MENU"), "Enter", "+", Snap("NEXT"), "+", "PgDn",
                                                    "S", "-", Snap("START"), "-", Snap("BEFORE"), "Ctrl+S",
                                                    Snap("SAVED"), "B", Snap("MARK"), "Down", "Down",
                                                    Snap("GROWN"), "B", Snap("UNMARK"), "Q"]),
        Scenario("search hit and miss", [Snap("MENU"), "Enter", "F", Snap("ASK"), Text("highlight"), "Enter",
                                         Snap("HIT"), "R", Snap("AGAIN"), "F", Text("zzqx"), "Enter",
                                         Snap("MISS"), "Esc", Snap("AFTER"), "Q"]),
        # At DOSBox's usual speed the BIOS wait once hung the machine after
        # about one miss in four.
        Scenario("misses one after another", ["Enter"] + [step for n in range(1, 5) for step in
                                                          ["Down"] * n + ["F", Text("zzqq"), "Enter", "Enter",
                                                           "Up", Snap("MISS%d" % n)]] + ["Q"],
                 book="guide"),
    ],
    "Colours": [
        Scenario("all 19 colour schemes", [Snap("MENU"), "Enter", Snap("START")] + SCHEMES + ["Q"]),
        Scenario("scheme from the command line", [Snap("MENU"), "Enter", Snap("PAGE"), "Alt+C", Snap("NEXT"),
                                                  "Q"], args=("5",)),
        Scenario("bad scheme on the command line", [], args=("19",)),
    ],
    "Tools": [
        Scenario("info and help along the path", [Snap("MENU"), "Enter", "I", Snap("INFO"), "Esc",
                                                  Snap("CLOSED"), "F1", Snap("HELP"), "Esc", "H",
                                                  Snap("HELP2"), "Esc", Snap("PAGE"), "Q"],
                 files=[(HELP_TEXT, "HELP/HELP.DOC")], path=("BIN", "HELP")),
        Scenario("help missing", [Snap("MENU"), "Enter", "F1", Snap("NOHELP"), "Esc", "Q"], path=("BIN",)),
        Scenario("export of each range", [Snap("MENU"), "Enter", "PgDn", "T", Snap("RANGE"), "W", Snap("NAME"),
                                          Text("WHOLE.TXT"), "Enter", Snap("WHOLE"),
                                          "T", "S", Text("SECTION.TXT"), "Enter",
                                          "T", "C", Text("SCREEN.TXT"), "Enter",
                                          "B", "Down", "Down", "T", "M", Text("MARKED.TXT"), "Enter",
                                          Snap("MARKED"),
                                          "T", "W", Text("WHOLE.TXT"), "Enter", Snap("EXISTS"),
                                          "A", Snap("APPEND"), "Q"],
                 exports=("WHOLE.TXT", "SECTION.TXT", "SCREEN.TXT", "MARKED.TXT")),
        # The new text is written beside the old file and renamed over it.
        Scenario("overwrite", [Snap("MENU"), "Enter", "T", "W", Text("OLD.TXT"), "Enter", "O", Snap("WRITTEN"),
                               "Q"],
                 files=[(b"old text\r\n", "OLD.TXT")], exports=("OLD.TXT",)),
        Scenario("export to a folder that is not there", [Snap("MENU"), "Enter", "T", "C", Text("NODIR/X.TXT"),
                                                          "Enter", Snap("NOTMADE"), "Esc", "Q"],
                 reasons={"NOTMADE": 25}),
        Scenario("no printer", [Snap("MENU"), "Enter", "P", Snap("NOTREADY"), "Esc", Snap("AFTER"), "Q"]),
    ],
    "Displays": [
        Scenario("43 rows", [Snap("MENU"), "Enter", Snap("PAGE"), "End", Snap("BOTTOM"), "F1", Snap("HELP"),
                             "Esc", "Q"], book="guide", rows=43),
        Scenario("50 rows", [Snap("MENU"), "Enter", Snap("PAGE"), "PgDn", Snap("NEXT"), "I", Snap("INFO"),
                             "Esc", "Q"], rows=50),
        Scenario("monochrome", [Snap("MENU"), "Enter", Snap("PAGE"), "Alt+C", Snap("NOCYCLE"), "I",
                                Snap("INFO"), "Esc", "Q"], machine="hercules"),
        Scenario("monochrome guide", [Snap("MENU"), "Enter", Snap("PAGE"), "Q"], book="guide",
                 machine="hercules"),
        Scenario("CGA", [Snap("MENU"), "Enter", Snap("PAGE"), "Down", Snap("DOWN"), "Alt+C", Snap("SCHEME"),
                         "Q"], machine="cga"),
    ],
    "Runpick": [
        Scenario("one column", [Snap("MENU"), "Down", "Down", Snap("MOVED"), "Up", Snap("UP"), "Esc"],
                 program="runpick", files=shelf(5, b"1\r\n   Book shelf\r\n   Pick a program\r\n")),
        Scenario("two columns", [Snap("MENU"), "Right", Snap("RIGHT"), "End", Snap("BOTTOM"), "Esc"],
                 program="runpick", files=shelf(20, b"4\r\n")),
        Scenario("three columns", [Snap("MENU"), "Right", "Right", Snap("RIGHT"), "Down", Snap("DOWN"), "Esc"],
                 program="runpick", files=shelf(40)),
        Scenario("usage", [], program="runpick", args=("/?",)),
        Scenario("no programs", [], program="runpick",
                 differs={"END": ((1,), "the message names the folder searched, C:\\ on DOS and the "
                                        "POSIX folder's path on POSIX; DOS names its search mask, POSIX "
                                        "the programs it looked for",
                                  (("No programs found in C:\\", "No files found matching C:\\*.EXE"),))}),
        Scenario("three columns monochrome", [Snap("MENU"), "Left", Snap("LEFT"), "Esc"],
                 program="runpick", files=shelf(31), machine="hercules"),
    ],
}


# ---- Running a scenario on both builds

def dos_name(posix_name):
    return posix_name.replace("/", "\\")


def run_posix(s, folder, out):
    """The scenario on posix_screens, in folder (the POSIX C:), screens into out."""
    for data, name in s.files:
        target = os.path.join(folder, name)
        os.makedirs(os.path.dirname(target), exist_ok=True)
        with open(target, "wb") as f:
            f.write(data)
    for d in s.path:
        os.makedirs(os.path.join(folder, d), exist_ok=True)
    keys = os.path.join(out, "KEYS.BIN")
    with open(keys, "wb") as f:
        f.write(dos.compile_script(s.steps, s.rows))
    if s.program == "runpick":
        target = os.path.join(folder, "RUNPICK.EXE")
    else:
        target = book(s.book)[1]
    # DOSBox has no printer; neither has this side. Its exports take the
    # DOS form, the book's bytes with CR LF.
    env = dict(os.environ, PATH=":".join(os.path.join(folder, d) for d in s.path) or "/nonexistent",
               BOOKVIEW_PRINTER=os.path.join(folder, "no-printer", "lp"), BOOKVIEW_EXPORT="cp437")
    done = subprocess.run([built("tests", "dos", "posix_screens"), s.program, target, s.machine, keys, out,
                           *s.args], cwd=folder, env=env, capture_output=True, timeout=60)
    assert done.returncode == 0, done.stderr.decode(errors="replace")
    code, ending = dos.read_exit(out)
    return code, ending, dos.read_screens(out), done.stdout.decode("cp437"), done.stderr.decode("cp437")


def run_dos(s):
    if s.program == "runpick":
        files = [(dos_built("RUNPICK.EXE"), "RUNPICK.EXE")]
        command = "C:\\RUNPICK.EXE"
    else:
        files = [(book(s.book)[0], "BOOK.EXE")]
        command = "C:\\BOOK.EXE"
    files += [(data, name) for data, name in s.files]
    setup = ["md %s" % dos_name(d) for d in s.path if not any(n.startswith(d + "/") for _, n in s.files)]
    path = ";".join("C:\\" + dos_name(d) for d in s.path) or "C:\\NONE"
    result = dos.run_dos(feeder(), " ".join([command, *s.args]), s.steps, files, machine=s.machine,
                         rows=s.rows, ems=s.ems, redirect=True, path=path, setup=setup)
    with _times_lock:
        TIMES.append((s.name, result.seconds))
    return result


def as_dos_row(screen, row, folder, words=()):
    """A POSIX row's text with the C: folder's path written as on DOS."""
    text = screen.text(row).rstrip().replace(folder + "/", "C:\\").replace("/", "\\")
    for posix, dos in words:
        text = text.replace(posix, dos)
    return text.ljust(80)


def before_reason(screen, row):
    """A message row's cells up to the system's reason (its ": ")."""
    text = screen.text(row)
    return screen.cells[row][:text.find(": ") if ": " in text else 80]


def screen_differences(name, dos_screen, posix_screen, machine, folder, differs, reason_row=None, words=()):
    """Lines that describe how two screens differ; empty when they agree.

    The blink switch is seen through the BIOS copy of the mode register,
    which the EGA/VGA BIOS keeps; on a CGA the console kit writes the port
    itself and the copy stays behind, so there it is not compared.
    """
    found = []
    checks = [("rows", dos_screen.rows, posix_screen.rows), ("mode", dos_screen.mode, posix_screen.mode),
              ("cursor hidden", dos_screen.cursor_hidden, posix_screen.cursor_hidden)]
    if machine == "vga":
        checks.append(("blinking", dos_screen.blinking, posix_screen.blinking))
    for what, a, b in checks:
        if a != b:
            found.append("%s: %s %s on DOS, %s on POSIX" % (name, what, a, b))
    if found:
        return found
    if not dos_screen.cursor_hidden and dos_screen.cursor != posix_screen.cursor:
        found.append("%s: cursor at %s on DOS, %s on POSIX" % (name, dos_screen.cursor, posix_screen.cursor))
    rows = [r for r in range(dos_screen.rows) if dos_screen.cells[r] != posix_screen.cells[r] and
            (r + 1 != reason_row or before_reason(dos_screen, r) != before_reason(posix_screen, r)) and
            (r + 1 not in differs or dos_screen.text(r) != as_dos_row(posix_screen, r, folder, words) or
             [a for _, a in dos_screen.cells[r]] != [a for _, a in posix_screen.cells[r]])]
    if len(rows) > 3:
        found.append("%s: rows %s differ; the first three:" % (name, ",".join(str(r + 1) for r in rows)))
    for row in rows[:3]:
        cols = [c for c in range(80) if dos_screen.cells[row][c] != posix_screen.cells[row][c]]
        found.append("%s row %d, columns %d-%d:\n  DOS   %r %s\n  POSIX %r %s" % (
            name, row + 1, cols[0] + 1, cols[-1] + 1, dos_screen.text(row), attrs(dos_screen, row, cols),
            posix_screen.text(row), attrs(posix_screen, row, cols)))
    return found


def attrs(screen, row, cols):
    return " ".join("%02X" % screen.cells[row][c][1] for c in cols[:12])


def compare(s):
    """Runs a scenario on both builds; returns the differences found."""
    dos_result = run_dos(s)
    folder = tempfile.mkdtemp(prefix="posix-c-")
    out = tempfile.mkdtemp(prefix="posix-out-")
    try:
        code, ending, screens, out_text, err_text = run_posix(s, folder, out)
        found = []
        if (dos_result.exit_code, dos_result.ending) != (code, ending):
            found.append("exit: %s %s on DOS, %s %s on POSIX" % (dos_result.exit_code, dos_result.ending,
                                                                code, ending))
        if sorted(dos_result.screens) != sorted(screens):
            found.append("screens: %s on DOS, %s on POSIX" % (sorted(dos_result.screens), sorted(screens)))
        for name in sorted(set(dos_result.screens) & set(screens)):
            differs = s.differs.get(name, ((), ""))
            found += screen_differences(name, dos_result.screens[name], screens[name], s.machine, folder, differs[0],
                                        s.reasons.get(name), differs[2] if len(differs) > 2 else ())
        for stream, a, b in (("output", dos_result.out, out_text), ("error output", dos_result.err, err_text)):
            if a.replace("\r\n", "\n") != b:
                found.append("%s: %r on DOS, %r on POSIX" % (stream, a, b))
        for name in s.exports:
            a, b = os.path.join(dos_result.drive_c, name), os.path.join(folder, name)
            if not os.path.exists(a) or not os.path.exists(b):
                found.append("%s: written on DOS %s, on POSIX %s" % (name, os.path.exists(a), os.path.exists(b)))
            elif read_bytes(a) != read_bytes(b):
                found.append("%s: the bytes differ (%d on DOS, %d on POSIX)" % (
                    name, os.path.getsize(a), os.path.getsize(b)))
        return found
    finally:
        dos_result.cleanup()
        shutil.rmtree(folder, ignore_errors=True)
        shutil.rmtree(out, ignore_errors=True)


def read_bytes(path):
    with open(path, "rb") as f:
        return f.read()


def run_group(case, scenarios):
    with ThreadPoolExecutor(PARALLEL) as pool:
        results = list(pool.map(compare, scenarios))
    for s, found in zip(scenarios, results):
        with case.subTest(scenario=s.name):
            case.assertEqual(found, [], "\n" + "\n".join(found))


class Viewer(unittest.TestCase):
    def test_scenarios(self):
        run_group(self, SCENARIOS["Viewer"])


class Colours(unittest.TestCase):
    def test_scenarios(self):
        run_group(self, SCENARIOS["Colours"])


class Tools(unittest.TestCase):
    def test_scenarios(self):
        run_group(self, SCENARIOS["Tools"])


class Displays(unittest.TestCase):
    def test_scenarios(self):
        run_group(self, SCENARIOS["Displays"])


class Runpick(unittest.TestCase):
    def test_scenarios(self):
        run_group(self, SCENARIOS["Runpick"])


# ---- The DOS screens against the POSIX programs in a terminal

# Key names of the scripts as tmux names them.
TMUX_KEYS = {"Esc": "Escape", "PgDn": "NPage", "PgUp": "PPage", "Shift+Tab": "BTab", "Ctrl+Right": "C-Right",
             "Ctrl+Left": "C-Left", "Ctrl+PgDn": "C-NPage", "Ctrl+PgUp": "C-PPage", "Alt+C": "M-c"}


def terminal_colour(pc_colour):
    """PC colours are BGR, the terminal's RGB."""
    return (pc_colour & 0x0A) | (pc_colour & 1) << 2 | (pc_colour & 4) >> 2


def terminal_cell(char, attr, blinking):
    """What a 16-colour terminal shows for a PC cell: the character (None
    where code page 437 has a glyph for a control code, which is not checked
    here) and its colours, light grey on black being the terminal's own."""
    fg = terminal_colour(attr & 0x0F)
    bg = terminal_colour((attr >> 4 & 7) | (8 if attr & 0x80 and not blinking else 0))
    if (fg, bg) == (7, 0):
        fg = bg = None
    shown = " " if char in (0, 0x20) else None if char < 0x20 or char in (0x7F, 0xFF) else bytes([char]).decode("cp437")
    return shown, fg, bg, bool(attr & 0x80) and blinking


def same_look(char, fg, bg, blink, got):
    """A blank shows only its background, and black is the terminal's own."""
    if char == " " and got.char == " ":
        return (bg or 0) == (got.bg or 0)
    return char in (None, got.char) and (fg, bg, blink) == (got.fg, got.bg, got.blink)


def terminal_differences(expected, pane):
    """How the pane differs from the DOS screen; empty when it shows the same."""
    found = []
    rows = tmux_harness.parse_coloured(pane.tmux("capture-pane", "-p", "-e", "-N", "-t", tmux_harness.SESSION))
    for r in range(expected.rows):
        row = rows[r] + [tmux_harness.Cell(" ")] * (80 - len(rows[r]))
        for c in range(80):
            char, fg, bg, blink = terminal_cell(*expected.cells[r][c], expected.blinking)
            got = row[c]
            if not same_look(char, fg, bg, blink, got):
                found.append("row %d column %d: DOS %r %s/%s, terminal %r %s/%s" % (
                    r + 1, c + 1, char, fg, bg, got.char, got.fg, got.bg))
                break
    if (pane.info("cursor_flag") == "0") != expected.cursor_hidden:
        found.append("cursor shown on one and hidden on the other")
    return found


def compare_with_terminal(s):
    dos_result = run_dos(s)
    try:
        program = book(s.book)[1]
        with tmux_harness.Pane(" ".join([program, *s.args]), 80, s.rows) as pane:
            found = []
            for step in s.steps:
                if isinstance(step, Snap):
                    expected = dos_result.screens[step.name.upper()]
                    try:
                        pane.wait_until(lambda: not terminal_differences(expected, pane), step.name, 5)
                    except AssertionError:
                        found += ["%s: %s" % (step.name, d) for d in terminal_differences(expected, pane)]
                elif isinstance(step, Text):
                    pane.send("-l", step.text)
                else:
                    pane.send(TMUX_KEYS.get(step, step))
            return found
    finally:
        dos_result.cleanup()


@unittest.skipUnless(shutil.which("tmux"), "tmux is not installed")
class Terminal(unittest.TestCase):
    """A few scenarios against the real POSIX programs in tmux: characters
    (but the control-code glyphs) and colours as the terminal shows them."""

    def test_scenarios(self):
        chosen = [s for group in ("Viewer", "Colours") for s in SCENARIOS[group]
                  if s.name in ("start-up and section menu", "search hit and miss", "all 19 colour schemes")]
        with ThreadPoolExecutor(PARALLEL) as pool:
            results = list(pool.map(compare_with_terminal, chosen))
        for s, found in zip(chosen, results):
            with self.subTest(scenario=s.name):
                self.assertEqual(found, [], "\n" + "\n".join(found))


# ---- Bad input on DOS

def full_floppy(path, free_clusters=1):
    """A 160 KB FAT12 floppy image whose one file leaves free_clusters of 512 bytes."""
    sectors, data_start, clusters = 320, 7, 313
    image = bytearray(sectors * 512)
    boot = bytearray(512)
    boot[0:3] = b"\xEB\x3C\x90"
    boot[3:11] = b"DOSTEST "
    for at, size, value in ((0x0B, 2, 512), (0x0D, 1, 1), (0x0E, 2, 1), (0x10, 1, 2), (0x11, 2, 64),
                            (0x13, 2, sectors), (0x15, 1, 0xFE), (0x16, 2, 1), (0x18, 2, 8), (0x1A, 2, 1)):
        boot[at:at + size] = value.to_bytes(size, "little")
    boot[510:512] = b"\x55\xAA"
    image[0:512] = boot
    used = clusters - free_clusters
    entries = [0xFFE, 0xFFF] + [c + 1 for c in range(2, used + 1)] + [0xFFF] + [0] * free_clusters
    entries += [0] * (len(entries) % 2)
    fat = bytearray()
    for e0, e1 in zip(entries[0::2], entries[1::2]):
        fat += bytes([e0 & 0xFF, (e0 >> 8) | (e1 & 0xF) << 4, e1 >> 4])
    for copy in (1, 2):
        image[copy * 512:copy * 512 + len(fat)] = fat
    entry = bytearray(32)
    entry[0:11] = b"FILLER  BIN"
    entry[11] = 0x20
    entry[26:28] = (2).to_bytes(2, "little")
    entry[28:32] = (used * 512).to_bytes(4, "little")
    image[3 * 512:3 * 512 + 32] = entry
    assert data_start * 512 + clusters * 512 == len(image)
    with open(path, "wb") as f:
        f.write(image)


def broken_books():
    """(what, the damage done to a book executable, the message) for both builds."""
    def trailer_claims_too_much(exe):
        exe[-5] = 0x7F

    def cut(exe):
        del exe[-100:]

    def flip(exe):
        exe[len(exe) - 2000] ^= 0x55

    def unsound(exe):
        """Nine blocks claimed, the checksum made to fit."""
        size = int.from_bytes(exe[-8:-4], "little")
        start = len(exe) - 16 - size
        exe[start] = 9
        exe[-4:] = zlib.crc32(bytes(exe[start:-16])).to_bytes(4, "little")

    return [("cut short", cut, "no book image is attached (or the file was cut short)"),
            ("a trailer claiming too much", trailer_claims_too_much, "the attached book image is cut short"),
            ("damaged", flip, "the attached book image is damaged (its checksum differs)"),
            ("unsound", unsound, "the attached book image is unsound: ")]


class BadInput(unittest.TestCase):
    def test_a_broken_book_is_refused_as_on_posix(self):
        dos_exe, posix_exe = book("sample")
        for what, damage, message in broken_books():
            with self.subTest(what):
                exes = []
                for source in (dos_exe, posix_exe):
                    exe = bytearray(read_bytes(source))
                    damage(exe)
                    exes.append(bytes(exe))
                result = dos.run_dos(feeder(), "C:\\BAD.EXE", [], [(exes[0], "BAD.EXE")], redirect=True)
                folder = tempfile.mkdtemp(prefix="posix-bad-")
                try:
                    posix_bad = os.path.join(folder, "bad")
                    with open(posix_bad, "wb") as f:
                        f.write(exes[1])
                    os.chmod(posix_bad, 0o755)
                    posix = subprocess.run([posix_bad], capture_output=True, timeout=30)
                    self.assertEqual((result.exit_code, result.ending), (1, "N"))
                    self.assertEqual(posix.returncode, 1)
                    self.assertTrue(result.err.startswith("C:\\BAD.EXE: " + message), result.err)
                    self.assertEqual(result.err.replace("C:\\BAD.EXE", posix_bad).replace("\r\n", "\n"),
                                     posix.stderr.decode())
                finally:
                    result.cleanup()
                    shutil.rmtree(folder, ignore_errors=True)

    def test_an_older_processor_or_dos_is_refused(self):
        """Every program checks the processor and DOS before anything else.
        No emulator here offers an 8086 or a 286: the flags test's branch
        for each is made unconditional in a copy of the program instead."""
        processor = "This program needs an 80386 or later processor.\r\n"
        dos_version = "This program needs DOS 3.1 or later.\r\n"
        branches = {"8086": bytes.fromhex("3D00F074"),    # cmp ax, F000h; je
                    "286": bytes.fromhex("A9007074")}      # test ax, 7000h; jz
        cases = [("as on an %s" % cpu, branch, (), processor) for cpu, branch in branches.items()]
        cases += [("on DOS 3.0", None, ("ver set 3 0",), dos_version),
                  ("on DOS 2.11", None, ("ver set 2 11",), dos_version),
                  ("on DOS 3.10", None, ("ver set 3 10",), None)]   # runs
        runs = [(exe, case) for exe in (dos_built("BOOKVIEW.EXE"), book("sample")[0], dos_built("RUNPICK.EXE"))
                for case in cases]

        def run(exe, case):
            program, branch, setup = read_bytes(exe), case[1], case[2]
            if branch:
                self.assertEqual(program.count(branch), 1)
                at = program.find(branch) + len(branch) - 1
                program = program[:at] + b"\xEB" + program[at + 1:]   # jmp short
            result = dos.run_dos(feeder(), "C:\\PROG.EXE", [], [(program, "PROG.EXE")], redirect=True,
                                 setup=setup)
            result.cleanup()
            return result

        with ThreadPoolExecutor(PARALLEL) as pool:
            results = list(pool.map(lambda r: run(*r), runs))
        for (exe, (what, _, _, message)), result in zip(runs, results):
            with self.subTest(os.path.basename(exe) + " " + what):
                if message:
                    self.assertEqual((result.exit_code, result.ending, result.err, result.out), (1, "N", message, ""))
                else:
                    self.assertNotEqual(result.exit_code, 1)
                    self.assertNotIn("This program needs", result.err + result.out)

    def test_a_full_disk_during_export_shows_the_write_error(self):
        folder = tempfile.mkdtemp(prefix="dos-floppy-")
        try:
            floppy = os.path.join(folder, "full.img")
            full_floppy(floppy)
            steps = ["Enter", "T", "W", Text("A:\\OUT.TXT"), "Enter", Snap("FULL"), "Esc", Snap("AFTER"), "Q"]
            result = dos.run_dos(feeder(), "C:\\BOOK.EXE", steps, [(book("sample")[0], "BOOK.EXE")],
                                 setup=['imgmount a "%s" -t floppy' % floppy])
            try:
                self.assertEqual((result.exit_code, result.ending), (0, "N"))
                status = result.screens["FULL"].text(24)
                self.assertIn("File write error: Disk full.  Press any key.", status)
                self.assertNotIn("File write error", result.screens["AFTER"].text(24))
            finally:
                result.cleanup()
        finally:
            shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    dos.set_cycles(sys.argv)
    BUILD = os.path.abspath(sys.argv[1])
    outcome = unittest.main(argv=[sys.argv[0], *sys.argv[2:]], exit=False, verbosity=2).result
    for name, seconds in TIMES:
        print("DOSBox %5.2f s  %s" % (seconds, name))
    sys.exit(0 if outcome.wasSuccessful() else 1)
