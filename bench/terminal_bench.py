#!/usr/bin/python3
"""Whole-process figures of torva, each run in a pseudo-terminal of 80 x 25 cells
(TERM=xterm-256color, LANG=C.UTF-8) that answers the programs' queries as a terminal without
pixels does:

- bytes: the bytes torva writes through a whole scripted problem (a reference page, the
  working pad, the answers, the graphs declined), against the bytes an ideal painter needs for
  the same screens (bench/vt.py): every screen torva presents is captured (output followed by a
  pause of FRAME_GAP), and the painter turns each into the next;
- start-up: time from exec to the first complete screen, and peak resident memory (VmHWM), of
  torva and of bench's bare ncursesw program showing the same screen;
- keys: time from a key written to the terminal to the screen it brings being complete, for a
  menu move, a reference page opening and a lone Esc.

A screen is complete at the arrival of the last output that changed it before the program fell
quiet. The figures are written as JSON.

Usage: terminal_bench.py --torva BIN --bare BIN --first-screen BIN --data DIR --out FILE
"""

import argparse
import fcntl
import json
import os
import select
import shutil
import signal
import statistics
import struct
import subprocess
import sys
import tempfile
import termios
import time

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import vt  # noqa: E402

COLUMNS, LINES = 80, 25
# Replies of a VT220-class terminal without pixels, and its cell size.
REPLIES = [(b"\x1b[c", b"\x1b[?62;22c"), (b"\x1b[16t", b"\x1b[6;16;8t")]
# What xterm sends for the keys (cursor keys in application mode, which ncurses's keypad sets).
KEYS = {"Space": b" ", "Enter": b"\r", "Escape": b"\x1b", "Up": b"\x1bOA", "Down": b"\x1bOB",
        "F1": b"\x1bOP"}
# Texts the scripted problem must have shown: the reference page, the pad, the answers, the
# graphs prompt and the finish prompt.
LANDMARKS = ("Work each question in steps", "WORKING PAD", "MY ANSWERS",
             "Do you want graphs", "Have you finished all your questions?")
FRAME_GAP = 0.015   # output separated by a pause this long belongs to two screens
QUIET = 0.15        # the program is waiting when it has been silent this long

# A whole problem: the unknown menu with a reference page opened and closed, acceleration
# chosen, three values given, the equation picked (the verdict stands 1.5 s), the working pad
# left with Esc, an answer typed, the graphs declined, and the finish prompt answered Y.
WHOLE_PROBLEM = ("Space Space F1 Space Enter N 2 Y 0 Enter Y 10 Enter N Y 5 Enter N Down Down "
                 "Enter:1.5 Escape 2 Enter N Y")


class Session:
    """A program in a pseudo-terminal; its output is kept with the times it arrived."""

    def __init__(self, argv, cwd):
        master, slave = os.openpty()
        fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", LINES, COLUMNS, 0, 0))
        env = {k: v for k, v in os.environ.items()
               if k not in ("TMUX", "STY", "COLUMNS", "LINES", "LC_ALL", "LC_CTYPE")}
        env.update(TERM="xterm-256color", LANG="C.UTF-8")

        def controlling_terminal():
            os.setsid()
            fcntl.ioctl(0, termios.TIOCSCTTY, 0)

        self.process = subprocess.Popen(argv, stdin=slave, stdout=slave, stderr=slave, cwd=cwd,
                                        env=env, preexec_fn=controlling_terminal,
                                        close_fds=True)
        # Popen returns once the child has exec'd (its error pipe closes at exec).
        self.started = time.perf_counter()
        os.close(slave)
        self.master = master
        self.chunks = []  # (arrival, bytes)
        self.tail = b""
        self.ended = False

    def read(self, timeout):
        """One read: the bytes, None after `timeout` without any, b"" at the end."""
        ready, _, _ = select.select([self.master], [], [], max(timeout, 0))
        if not ready:
            return None
        try:
            data = os.read(self.master, 65536)
        except OSError:
            data = b""
        if not data:
            self.ended = True
            return b""
        self.chunks.append((time.perf_counter(), data))
        window = self.tail + data
        for query, reply in REPLIES:
            start = max(0, len(self.tail) - len(query) + 1)
            at = window.find(query, start)
            while at >= 0:
                os.write(self.master, reply)
                at = window.find(query, at + 1)
        self.tail = window[-8:]
        return data

    def settle(self, minimum=0.0, limit=10.0):
        """Reads until the program has been quiet for QUIET (and at least `minimum` seconds
        have passed)."""
        start = last = time.perf_counter()
        while not self.ended:
            now = time.perf_counter()
            wait = max(QUIET - (now - last), minimum - (now - start))
            if wait <= 0 or now - start > limit:
                return
            if self.read(wait):
                last = time.perf_counter()

    def press(self, key):
        os.write(self.master, KEYS.get(key, key.encode()))
        return time.perf_counter()

    def peak_rss_kb(self):
        with open("/proc/%d/status" % self.process.pid) as status:
            for line in status:
                if line.startswith("VmHWM:"):
                    return int(line.split()[1])
        return None

    def finish(self, terminate=False):
        if terminate and self.process.poll() is None:
            self.process.send_signal(signal.SIGTERM)
        deadline = time.perf_counter() + 5
        while not self.ended and time.perf_counter() < deadline:
            self.read(0.05)
        try:
            code = self.process.wait(timeout=max(deadline - time.perf_counter(), 0.1))
        except subprocess.TimeoutExpired:
            self.process.kill()
            code = self.process.wait()
        os.close(self.master)
        return code


def working_folder(data):
    folder = tempfile.mkdtemp(prefix="torva-bench-")
    for name in os.listdir(data):
        shutil.copy(os.path.join(data, name), folder)
    with open(os.path.join(folder, "ScreenNo.TXT"), "wb") as f:
        f.write(b"4\r\n")  # VGA: the graphs are offered
    return folder


def completion(terminal, chunks, since):
    """Feeds `chunks` to `terminal`; returns the arrival of the last one that changed the
    screen (None when none did) and the screen at the end."""
    last_change = None
    screen = terminal.snapshot()
    for arrival, data in chunks:
        terminal.feed(data)
        now = terminal.snapshot()
        if now != screen:
            last_change = arrival - since
            screen = now
    return last_change, screen


def script_steps(script):
    for token in script.split():
        key, _, wait = token.partition(":")
        yield key, float(wait) if wait else 0.0


def measure_bytes(args, folder):
    session = Session([args.torva], folder)
    session.settle()
    for key, wait in script_steps(WHOLE_PROBLEM):
        session.press(key)
        session.settle(minimum=wait)
    code = session.finish()
    # The screens presented: output separated by pauses, and the change of screen at the end.
    terminal = vt.Terminal()
    painters = [vt.Painter(), vt.Painter(erase_and_repeat=True)]
    shown = vt.blank_snapshot()
    bounds = [0, 0]
    screens = 0
    previous = None

    seen = set()

    def present():
        nonlocal shown, screens
        now = terminal.snapshot()
        text = "\n".join("".join(c[0] for c in row) for row in now[0])
        seen.update(landmark for landmark in LANDMARKS if landmark in text)
        if now != shown:
            for i, painter in enumerate(painters):
                bounds[i] += painter.paint_cost(shown, now)
            screens += 1
            shown = now

    for arrival, data in session.chunks:
        if previous is not None and arrival - previous >= FRAME_GAP:
            present()
        previous = arrival
        # Split at the change of screen: what was shown before it counts as presented.
        mark = data.find(vt.LEAVE_ALTERNATE_SCREEN)
        if mark >= 0:
            terminal.feed(data[:mark])
            present()
            terminal.feed(data[mark:])
            shown = vt.blank_snapshot()
            for painter in painters:
                painter.pen = vt.DEFAULT_PEN
        else:
            terminal.feed(data)
    present()
    return {"ours": sum(len(d) for _, d in session.chunks), "bound": bounds[0],
            "ideal": bounds[1], "screens": screens, "exit": code,
            "missed": sorted(set(LANDMARKS) - seen)}


def first_screen(argv, folder):
    """Start-up time (ms) to the first complete screen, peak RSS (kB), and the screen."""
    session = Session(argv, folder)
    session.settle(limit=5)
    rss = session.peak_rss_kb()
    shown = list(session.chunks)
    session.finish(terminate=True)
    when, screen = completion(vt.Terminal(), shown, session.started)
    return (when * 1000 if when is not None else None), rss, screen


def measure_startup(args, folder, runs):
    dump = os.path.join(folder, "first.scr")
    subprocess.run([args.first_screen, dump], cwd=folder, check=True)
    results = {"torva": [], "bare": []}
    screens = {}
    for _ in range(runs):
        for name, argv in (("torva", [args.torva]), ("bare", [args.bare, dump])):
            ms, rss, screen = first_screen(argv, folder)
            results[name].append((ms, rss))
            screens[name] = screen
    os.remove(dump)

    def median(name, i):
        """The median of the runs that took the figure; None when none did."""
        taken = [r[i] for r in results[name] if r[i] is not None]
        return statistics.median(taken) if taken else None

    return {"torva_ms": median("torva", 0), "bare_ms": median("bare", 0),
            "torva_rss_kb": median("torva", 1), "bare_rss_kb": median("bare", 1), "runs": runs,
            "same_screen": same_look(screens["torva"], screens["bare"])}


def same_look(a, b):
    """Whether two snapshots look the same on a terminal whose own colours are light grey on
    black (what ncurses takes them for without use_default_colors)."""
    def plain(snapshot):
        return [tuple((c[0], 7 if c[1] == "default" else c[1], 0 if c[2] == "default" else c[2])
                      + c[3:] for c in row) for row in snapshot[0]]
    return plain(a) == plain(b) and a[1] == b[1]


def measure_keys(args, folder, repeats):
    session = Session([args.torva], folder)
    terminal = vt.Terminal()
    session.settle()
    for key in ("Space", "Space"):  # to the unknown menu
        session.press(key)
        session.settle()
    completion(terminal, session.chunks, 0)
    samples = {"menu_move": [], "page_open": [], "page_close": [], "esc": [], "esc_answered": []}

    def timed(key, name):
        first = len(session.chunks)
        pressed = session.press(key)
        session.settle()
        when, _ = completion(terminal, session.chunks[first:], pressed)
        if when is not None:
            samples[name].append(when * 1000)

    for _ in range(repeats):
        timed("Down", "menu_move")
        timed("Up", "menu_move")
    for _ in range(repeats):
        timed("F1", "page_open")
        timed("Space", "page_close")
    for _ in range(repeats):
        timed("Escape", "esc")
        timed("N", "esc_answered")
    session.finish(terminate=True)
    return {name + "_ms": statistics.median(v) if v else None for name, v in samples.items()} | {
        "samples": {name: len(v) for name, v in samples.items()}}


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--torva", required=True)
    parser.add_argument("--bare", required=True)
    parser.add_argument("--first-screen", required=True)
    parser.add_argument("--data", required=True)
    parser.add_argument("--out", required=True)
    parser.add_argument("--runs", type=int, default=15)
    parser.add_argument("--repeats", type=int, default=10)
    args = parser.parse_args()
    folder = working_folder(args.data)
    try:
        figures = {"bytes": measure_bytes(args, folder),
                   "startup": measure_startup(args, folder, args.runs),
                   "keys": measure_keys(args, folder, args.repeats)}
    finally:
        shutil.rmtree(folder, ignore_errors=True)
    with open(args.out, "w") as out:
        json.dump(figures, out, indent=2)


if __name__ == "__main__":
    main()
