#!/usr/bin/env python3
"""End-to-end tests of how torva looks and listens in a real terminal (tmux): the VGA palette's
exact colours under a direct-colour description, no colours with NO_COLOR, the screen centred in
a larger window, the second keys of the function keys, and GNU screen (whose alternate screen is
off) cleared at the end.

Usage: terminal_look_e2e.py PATH_TO_torva DATA_DIR      (KEEP=1 leaves the tmux servers running)
"""

import fcntl
import os
import pty
import re
import select
import shutil
import signal
import struct
import subprocess
import sys
import termios
import time

sys.dont_write_bytecode = True  # nothing written into the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from tmux_harness import Failure, Session, case, go_to, make_workdir, run_cases  # noqa: E402

TORVA, DATA = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
ENV = "/usr/bin/env"

# The VGA text palette by DOS colour, as SGR parameters.
VGA = ["0;0;0", "0;0;170", "0;170;0", "0;170;170", "170;0;0", "170;0;170", "170;85;0",
       "170;170;170", "85;85;85", "85;85;255", "85;255;85", "85;255;255", "255;85;85",
       "255;85;255", "255;255;85", "255;255;255"]


def expect(condition, message):
    if not condition:
        raise Failure(message)


def colour_codes(text):
    """Every colour parameter group of the SGR sequences in `text`: "38;2;r;g;b", "31", "104"..."""
    found = []
    for params in re.findall(r"\x1b\[([0-9;:]*)m", text):
        parts = params.replace(":", ";").split(";")
        i = 0
        while i < len(parts):
            p = parts[i]
            if p in ("38", "48") and i + 1 < len(parts) and parts[i + 1] == "2":
                found.append(";".join(parts[i:i + 5]))
                i += 5
                continue
            if p in ("38", "48") and i + 1 < len(parts) and parts[i + 1] == "5":
                found.append(";".join(parts[i:i + 3]))
                i += 3
                continue
            if p and (30 <= int(p) <= 49 or 90 <= int(p) <= 107) and p not in ("39", "49"):
                found.append(p)
            i += 1
    return found


def described(name):
    return subprocess.run(["infocmp", name], capture_output=True).returncode == 0


def direct_colour(term, colorterm):
    def run():
        for name in {term, "tmux-direct" if colorterm else term}:
            expect(described(name), "no terminal description %s (Debian's ncurses-term)" % name)
        env = ["TERM=" + term] + (["COLORTERM=" + colorterm] if colorterm else [])
        with Session(ENV, make_workdir(DATA, "0"), args=env + [TORVA]) as s, case(s):
            s.wait_for(r"Press SPACEBAR to proceed")
            s.wait_stable()
            rows = s.rows(escapes=True)
            bar = rows[0]
            # White on blue, the legend yellow on black: the palette's own values.
            expect("\x1b[38;2;%sm" % VGA[15] in bar and "\x1b[48;2;%sm" % VGA[1] in bar,
                   "title bar not VGA white on VGA blue: %r" % bar[:60])
            expect("\x1b[38;2;%sm-HELP" % VGA[14] in rows[24],
                   "legend not VGA yellow: %r" % rows[24][:60])
            codes = set(colour_codes("\n".join(rows[:25])))
            allowed = {"38;2;" + v for v in VGA[1:]} | {"48;2;" + v for v in VGA[1:]} | {"30", "40"}
            expect(codes <= allowed, "colours off the VGA palette: %r" % sorted(codes - allowed))
            # Black stays the terminal's own (direct descriptions take colours below 8 as
            # palette indices); every other colour of the first screen is exact.
            expect(len(codes & {"38;2;" + v for v in VGA}) >= 3, "too few colours: %r" % codes)
    return run


def redefined_palette():
    """A terminal that can redefine its colours (xterm-256color: ccc, initc, oc) in a pseudo-
    terminal of our own, since tmux keeps palette changes to itself: the 16 colours are defined
    as the VGA palette at the start and given back (oc) at the end."""
    work = make_workdir(DATA, "0")
    pid, fd = pty.fork()
    if pid == 0:
        os.chdir(work)
        os.execve(TORVA, [TORVA], {"TERM": "xterm-256color", "LANG": "C.UTF-8",
                                   "PATH": "/usr/bin:/bin", "LINES": "25", "COLUMNS": "80"})
    fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
    out = b""

    def read_for(seconds):
        nonlocal out
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            ready, _, _ = select.select([fd], [], [], 0.05)
            if ready:
                try:
                    chunk = os.read(fd, 65536)
                except OSError:
                    return
                if not chunk:
                    return
                out += chunk
                # Answer the probe's device-attribute query as a plain VT100 would.
                if b"\x1b[c" in chunk:
                    os.write(fd, b"\x1b[?1;2c")
    try:
        read_for(1.5)
        started = out
        os.kill(pid, signal.SIGTERM)
        read_for(1.5)
    finally:
        try:
            os.kill(pid, signal.SIGKILL)
        except OSError:
            pass
        os.waitpid(pid, 0)
        os.close(fd)
    ansi_of_dos = [0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15]
    for dos, rgb in enumerate(VGA):
        r, g, b = (int(c) for c in rgb.split(";"))
        want = ("\x1b]4;%d;rgb:%02X/%02X/%02X" % (ansi_of_dos[dos], r, g, b)).encode()
        expect(want in started, "colour %d not defined as VGA %s: %r" % (dos, rgb, want))
    expect(out.rfind(b"\x1b]104") > out.rfind(b"\x1b]4;"),
           "the terminal's own colours not given back at the end")


def no_colour():
    screens = {}
    for label, env in (("NO_COLOR", ["NO_COLOR=1"]), ("xterm-mono", ["TERM=xterm-mono"])):
        with Session(ENV, make_workdir(DATA, "0"), args=env + [TORVA]) as s, case(s):
            s.wait_for(r"Press SPACEBAR to proceed")
            s.send("Space")
            s.wait_for(r"PLAN OF ACTION")
            screens[label] = s.wait_stable()
            expect(colour_codes(screens[label]) == [],
                   "%s: colours shown: %r" % (label, colour_codes(screens[label])[:8]))
    expect("\x1b[7m" in screens["NO_COLOR"] or "\x1b[1;7m" in screens["NO_COLOR"],
           "no reverse video for the coloured backgrounds")
    expect(screens["NO_COLOR"] == screens["xterm-mono"],
           "NO_COLOR differs from the monochrome terminal's rendering")
    # An empty NO_COLOR asks for nothing.
    with Session(ENV, make_workdir(DATA, "0"), args=["NO_COLOR=", TORVA]) as s, case(s):
        s.wait_for(r"Press SPACEBAR to proceed")
        expect("\x1b[44m" in s.wait_stable(), "no colours with an empty NO_COLOR")


def centred():
    with Session(TORVA, make_workdir(DATA, "0"), width=120, height=40) as s, case(s):
        s.wait_for(r"Press SPACEBAR to proceed")
        go_to(s, "line")
        rows = s.rows()
        # 120 x 40: 7 rows above the screen, 20 columns left of it.
        expect(all(r.strip() == "" for r in rows[:7] + rows[32:40]), "rows outside not blank")
        expect(all(r[:20].strip() == "" for r in rows[7:32]), "columns left not blank")
        expect(rows[7][20:].startswith(" Pellworth"), "title bar not at row 8, column 21")
        expect(rows[8][20] == "╔" and rows[8].rstrip().endswith("╗") and len(rows[8].rstrip()) == 99,
               "frame not centred: %r" % rows[8])
        prompt = [i for i, r in enumerate(rows) if "Enter the value of your Initial Velocity" in r]
        expect(prompt, "the value prompt")
        s.type("12")
        s.wait_for(r">\s*12")
        x, y = (int(v) for v in s.display("#{cursor_x} #{cursor_y}").split())
        expect(x >= 20 and y >= 7, "cursor outside the centred screen: %d, %d" % (x, y))
        now = s.rows()
        expect(now[y][x - 2:x] == "12", "cursor not after the typed digits: %d, %d %r" % (
            x, y, now[y]))


def second_keys():
    with Session(TORVA, make_workdir(DATA, "0")) as s, case(s):
        s.wait_for(r"Press SPACEBAR to proceed")
        for key, page in (("C-g", r"║ +HELP +║"), ("C-e", r"║ +EQUATIONS +║"),
                          ("C-t", r"║ +DEFINITIONS"), ("C-r", r"║ +DERIVATIONS"),
                          ("C-n", r"NOTICE AND TERMS")):
            s.send(key)
            s.wait_for(page, what="the page of %s" % key)
            # Derivations have seven screens; every page closes with Space.
            for _ in range(7 if key == "C-r" else 1):
                s.send("Space")
            s.wait_for(page, absent=True, what="the page of %s closed" % key)
            s.wait_for(r"Press SPACEBAR to proceed")
        # In the working pad Ctrl+K clears an entry as F10 does, Ctrl+G shows the pad's keys.
        go_to(s, "pad")
        s.type("vxq")
        s.wait_for(r"VXQ", what="the typed entry")
        s.send("C-k")
        s.wait_for(r"VXQ", absent=True, what="the entry cleared by Ctrl+K")
        s.send("C-g")
        s.wait_for(r"F10 - CLEAR an Entry", what="the pad's keys on Ctrl+G")
        s.send("Space")
        s.wait_for(r"F10 - CLEAR an Entry", absent=True)
        expect(s.ended() is None, "the program ended")


def gnu_screen():
    """GNU screen ignores the alternate screen unless told: torva clears its window as it leaves
    after the exit question, so the question does not stay. (The outer tmux is the terminal
    here: TMUX is not passed into screen's window.)"""
    if not shutil.which("screen"):
        print("SKIPPED: GNU screen is not installed")
        return
    inner = "%s; echo ENDED $?; sleep 60" % TORVA
    with Session(ENV, make_workdir(DATA, "0"),
                 args=["-u", "TMUX", "screen", "-c", "/dev/null", "-q", "sh", "-c", inner]) as s, \
            case(s):
        s.wait_for(r"Press SPACEBAR to proceed")
        s.send("Escape")
        s.wait_for(r"Are you sure you want to exit\?")
        s.send("y")
        s.wait_for(r"ENDED 0", what="torva's end in screen's window")
        rows = s.rows()
        expect(not any("Are you sure" in r or "SPACEBAR" in r for r in rows),
               "the last screen stayed in screen's window: %r" % [r for r in rows if r.strip()])
        expect(rows[0].startswith("ENDED 0"), "the window not cleared from the top: %r" % rows[:3])


if __name__ == "__main__":
    sys.exit(1 if run_cases({
        "direct colour from COLORTERM": direct_colour("tmux-256color", "truecolor"),
        "direct colour from the description": direct_colour("xterm-direct", None),
        "redefined palette": redefined_palette,
        "NO_COLOR": no_colour,
        "centred in 120 x 40": centred,
        "second keys": second_keys,
        "GNU screen": gnu_screen,
    }) else 0)
