#!/usr/bin/env python3
"""End-to-end tests of torva in the X terminals students open, at the size they open at (80 x 24),
under a virtual X server of their own, typed into with xdotool and looked at in screenshots.

For each terminal (Debian's xterm, rxvt-unicode and st):
- the terminal's colours 4, 7 and 12 and its size are read before torva starts and after it
  ends (OSC 4 queries and stty, from a small script run in the terminal): they must be the same,
  whatever torva asked for meanwhile;
- the title screen: the row of the prompt "Press SPACEBAR to proceed...." holds nothing after the
  prompt (a query the terminal did not understand would be shown there as text), and in
  rxvt-unicode, whose description can set colours but not reset them, and st, whose description
  resets them with an OSC 104 that st ignores, the colours are the VGA palette's (light grey
  170,170,170 and light blue 85,85,255, not the terminal's own);
- a whole problem worked to the finish prompt, and Y there ends torva with 0.

What torva writes is logged by script(1), which runs it in the terminal; the waits look for
texts there. Usage: x_terminals_e2e.py PATH_TO_torva DATA_DIR   (SHOTS=DIR keeps screenshots)
"""

import os
import shutil
import subprocess
import sys
import tempfile
import time

TORVA, DATA = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
SHOTS = os.environ.get("SHOTS")
TOLERANCE = 4
LIGHT_GREY = (170, 170, 170)
LIGHT_BLUE = (85, 85, 255)
BLACK = (0, 0, 0)

# Run in the terminal: the colours and size before, torva under script(1) once the test says
# "go" (after it has measured the window at its first size), then the colours and size after.
INNER = r"""
cd "$1/run" || exit 1
colours() {
  stty raw -echo
  for c in 4 7 12; do
    printf '\033]4;%d;?\007' "$c"
    IFS= read -r -t 2 -d $'\007' reply
    printf '%s\n' "${reply#*;}" >>"$1/$2"
  done
  stty sane
}
colours "$1" colours-before
stty size >"$1/size-before"
while [ ! -e "$1/go" ]; do sleep 0.05; done
script -q -f -e -O "$1/out.log" -c "$2 2>'$1/stderr'"
echo $? >"$1/rc"
colours "$1" colours-after
stty size >"$1/size-after"
touch "$1/done"
sleep 60
"""


class Failure(Exception):
    pass


def read_ppm(path):
    with open(path, "rb") as f:
        data = f.read()
    fields, pos = [], 0
    while len(fields) < 4:
        while data[pos:pos + 1].isspace():
            pos += 1
        start = pos
        while not data[pos:pos + 1].isspace():
            pos += 1
        fields.append(data[start:pos])
    width, height = int(fields[1]), int(fields[2])
    pixels = data[pos + 1:pos + 1 + width * height * 3]
    return width, height, pixels


def near(a, b):
    return all(abs(x - y) <= TOLERANCE for x, y in zip(a, b))


class Terminal:
    def __init__(self, name, command, display, data, border=0):
        self.name = name
        self.border = border  # pixels around the cells
        self.work = tempfile.mkdtemp(prefix="torva-x-")
        os.mkdir(os.path.join(self.work, "run"))
        for f in os.listdir(data):
            if os.path.isfile(os.path.join(data, f)):
                shutil.copy(os.path.join(data, f), os.path.join(self.work, "run"))
        with open(os.path.join(self.work, "run", "ScreenNo.TXT"), "w") as f:
            f.write("0")
        inner = os.path.join(self.work, "inner.sh")
        with open(inner, "w") as f:
            f.write(INNER)
        self.env = dict(os.environ, DISPLAY=display, LANG="C.UTF-8", LC_ALL="C.UTF-8")
        self.env.pop("COLORTERM", None)
        self.proc = subprocess.Popen(command + ["-e", "bash", inner, self.work, TORVA],
                                     env=self.env, stdout=subprocess.DEVNULL,
                                     stderr=subprocess.DEVNULL)
        self.mark = 0
        self.shots = 0
        self.wid = None

    def path(self, name):
        return os.path.join(self.work, name)

    def read(self, name):
        try:
            with open(self.path(name), errors="replace") as f:
                return f.read()
        except OSError:
            return ""

    def xdotool(self, *args):
        return subprocess.run(["xdotool", *args], env=self.env, capture_output=True, text=True,
                              timeout=20).stdout

    def wait(self, what, test, timeout=60):
        end = time.time() + timeout
        while time.time() < end:
            if test():
                return
            time.sleep(0.1)
        raise Failure("%s: no %s in %d s" % (self.name, what, timeout))

    def geometry(self):
        out = self.xdotool("getwindowgeometry", "--shell", self.wid)
        values = dict(l.split("=", 1) for l in out.split() if "=" in l)
        return int(values["WIDTH"]), int(values["HEIGHT"])

    def start(self):
        def window():
            ids = self.xdotool("search", "--pid", str(self.proc.pid)).split()
            self.wid = ids[0] if ids else None
            return self.wid is not None and os.path.exists(self.path("size-before"))
        self.wait("window", window)
        self.xdotool("mousemove", "--window", self.wid, "40", "40")
        width, height = self.geometry()
        lines, columns = map(int, self.read("size-before").split())
        if (lines, columns) != (24, 80):
            raise Failure("%s opened at %d x %d, not 80 x 24" % (self.name, columns, lines))
        # No scroll bar, and a border where the terminal has one it cannot lose (see the
        # commands): the window is the cells within it.
        self.cell = ((width - 2 * self.border) // columns, (height - 2 * self.border) // lines)
        open(self.path("go"), "w").close()

    def wait_text(self, text, timeout=60):
        def seen():
            return text in self.read("out.log")[self.mark:] or os.path.exists(self.path("rc"))
        self.wait(repr(text), seen, timeout)
        if text not in self.read("out.log")[self.mark:]:
            raise Failure("%s: torva ended before %r" % (self.name, text))

    def set_mark(self):
        self.mark = len(self.read("out.log"))

    def keys(self, *keys):
        for k in keys:
            self.xdotool("key", k)  # to the window under the pointer: xterm ignores sent events
            time.sleep(0.15)

    def shot(self, label):
        self.shots += 1
        ppm = self.path("shot.ppm")
        subprocess.run(["import", "-window", self.wid, "-depth", "8", ppm], env=self.env,
                       check=True, timeout=20)
        if SHOTS:
            os.makedirs(SHOTS, exist_ok=True)
            subprocess.run(["convert", ppm, os.path.join(
                SHOTS, "%s-%d-%s.png" % (self.name, self.shots, label))], timeout=20)
        return read_ppm(ppm)

    def stable_shot(self, label, timeout=60):
        """A shot of the window once the terminal has finished drawing: two shots in a row
        alike (or the last one when it kept changing for `timeout` seconds)."""
        end = time.time() + timeout
        last = self.shot(label)
        while True:
            image = self.shot(label)
            if image == last or time.time() > end:
                return image
            last = image

    def cells(self, image, screen_rows, row, first_column, last_column):
        """The pixels of screen row `row`, columns `first_column` to `last_column` (1-based), in a
        window of `screen_rows` lines (24: without the screen's row 1)."""
        width, _, pixels = image
        cw, ch = self.cell
        line = row - 1 - (25 - screen_rows)
        out = []
        b = self.border
        for y in range(b + line * ch, b + (line + 1) * ch):
            for x in range(b + (first_column - 1) * cw, b + last_column * cw):
                i = (y * width + x) * 3
                out.append(tuple(pixels[i:i + 3]))
        return out

    def close(self):
        self.proc.kill()
        self.proc.wait()
        if not os.environ.get("KEEP"):
            shutil.rmtree(self.work, ignore_errors=True)


def title_screen(t, vga_colours):
    t.wait_text("SPACEBAR")
    # The screen's rows in the window: 25 where the terminal took the resize request, else 24.
    end = time.time() + 15
    while True:
        image = t.stable_shot("title")
        rows = (image[1] - 2 * t.border) // t.cell[1]
        if rows not in (24, 25):
            raise Failure("%s: %d rows after the start" % (t.name, rows))
        # The prompt at (21, 23) to (49, 23); nothing after it up to the frame at column 79.
        tail = t.cells(image, rows, 23, 51, 78)
        stray = [p for p in tail if p != tail[0]]
        grey = t.cells(image, rows, 5, 3, 4)
        prompt = set(t.cells(image, rows, 23, 21, 49))
        problems = []
        if stray:
            problems.append("text after the prompt (%d pixels unlike the background)" % len(stray))
        if vga_colours and not all(near(p, LIGHT_GREY) for p in grey):
            problems.append("the picture's grey is %r, not VGA light grey" % (grey[0],))
        if vga_colours and not any(near(p, LIGHT_BLUE) for p in prompt):
            problems.append("the prompt is not VGA light blue: %r" % sorted(prompt)[:4])
        if not problems:
            return
        if time.time() > end:
            raise Failure("%s: the title screen: %s" % (t.name, "; ".join(problems)))


def whole_problem(t):
    # A car braking to rest: U = 20, V = 0, T = 4, unknown A, by equation 3.
    t.set_mark()
    t.keys("space", "space", "Return", "n", "2", "y", "2", "0", "Return", "y", "0", "Return",
           "n", "y", "4", "Return", "n", "Down", "Down", "Return")
    t.wait_text("WORKING")
    t.set_mark()
    t.keys("Escape")
    t.wait_text("Answer")
    t.set_mark()
    t.keys("minus", "5", "Return")
    t.wait_text("finished")
    t.keys("y")
    t.wait("end", lambda: os.path.exists(t.path("done")))
    rc = t.read("rc").strip()
    if rc != "0":
        raise Failure("%s: torva ended with %r, not 0; %s" % (t.name, rc, t.read("stderr")[:2000]))


def given_back(t):
    before, after = t.read("colours-before").split(), t.read("colours-after").split()
    if len(before) != 3 or before != after:
        raise Failure("%s: colours 4, 7, 12 before %r, after %r" % (t.name, before, after))
    if t.read("size-before") != t.read("size-after"):
        raise Failure("%s: size before %r, after %r" % (t.name, t.read("size-before"),
                                                        t.read("size-after")))


def main():
    work = tempfile.mkdtemp(prefix="torva-x-server-")
    with open(os.path.join(work, "display"), "w") as display_file:
        xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(display_file.fileno()), "-screen", "0",
                                 "1280x1024x24", "-nolisten", "tcp"], pass_fds=[display_file.fileno()],
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    failures = 0
    try:
        end = time.time() + 10
        while time.time() < end and not open(os.path.join(work, "display")).read().strip():
            time.sleep(0.1)
        display = ":" + open(os.path.join(work, "display")).read().strip()
        font = "-misc-fixed-medium-r-normal--20-200-75-75-c-100-iso10646-1"
        terminals = [
            ("xterm", ["xterm", "-b", "0", "-fn", font], False, 0),
            ("urxvt", ["urxvt", "+sb", "-b", "0", "-fn", font], True, 0),
            # st's border of 2 pixels is built in.
            ("st", ["st", "-f", "DejaVu Sans Mono:pixelsize=16"], True, 2),
        ]
        for name, command, vga, border in terminals:
            if shutil.which(command[0]) is None:
                print("SKIPPED: %s is not installed" % name)
                continue
            t = Terminal(name, command, display, DATA, border)
            started = time.time()
            try:
                t.start()
                title_screen(t, vga)
                whole_problem(t)
                given_back(t)
                print("ok   %s (%.1f s)" % (name, time.time() - started))
            except Failure as e:
                failures += 1
                print("FAIL %s: %s" % (name, e))
            finally:
                t.close()
    finally:
        xvfb.kill()
        xvfb.wait()
        shutil.rmtree(work, ignore_errors=True)
    print("all X terminal checks passed" if failures == 0 else "%d failed" % failures)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
