"""Drives the real torva and setup programs in tmux panes, each on a tmux server of its own.

A program runs under a small wrapper (this file run as a script with --wrap) that records the
program's pid, the terminal modes before and after the run and how the program ended, and then
prints a plain marker line, so that a test can check that the terminal was given back intact.

Usage from a test script:

    with Session(torva, workdir) as s:
        s.wait_for("Press SPACEBAR to proceed")
        s.send("Space")
        ...
        end = s.wait_end()          # "exit 0", "exit 130", "signal 9"...

Everything waits for the screen (polling capture-pane) instead of sleeping for fixed times.
"""

import contextlib
import itertools
import json
import os
import platform
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import termios
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
WAIT = float(os.environ.get("E2E_WAIT", "10"))  # seconds a screen may take to appear
_counter = itertools.count()
_counter_lock = threading.Lock()


class Failure(Exception):
    pass


def make_workdir(data_dir, screen_no="0", extra=None):
    """A fresh working folder holding the reference files of `data_dir` and, unless `screen_no`
    is None, a "ScreenNo.TXT" holding it. `extra` maps file names to bytes to write."""
    work = tempfile.mkdtemp(prefix="torva-e2e-")
    for name in os.listdir(data_dir):
        src = os.path.join(data_dir, name)
        if os.path.isfile(src):
            shutil.copy(src, work)
    if screen_no is not None:
        with open(os.path.join(work, "ScreenNo.TXT"), "w") as f:
            f.write(screen_no)
    for name, content in (extra or {}).items():
        with open(os.path.join(work, name), "wb") as f:
            f.write(content)
    return work


class Session:
    """One tmux server with one 80 x 25 pane running `program` (under the wrapper) in `workdir`,
    which is removed at the end.

    shell=True runs an interactive bash in the pane instead; the program is then started by
    typing its path, as a user would (for job control). `args` are the program's arguments;
    `env` adds to or replaces variables of the environment the program starts in."""

    def __init__(self, program, workdir, shell=False, width=80, height=25, name="e2e",
                 args=(), env=None):
        with _counter_lock:
            n = next(_counter)
        self.socket = "torva-e2e-%d-%d" % (os.getpid(), n)
        self.name = name
        self.program = os.path.abspath(program)
        self.workdir = workdir
        self.state = tempfile.mkdtemp(prefix="torva-e2e-state-")
        self.shell = shell
        self.args = list(args)
        self.extra_env = dict(env or {})
        self.width, self.height = width, height
        self.log = []

    # ---- tmux -------------------------------------------------------------------------------

    def tmux(self, *args, check=True):
        r = subprocess.run(["tmux", "-L", self.socket, "-f", os.path.join(self.state, "conf")]
                           + list(args), stdin=subprocess.DEVNULL, capture_output=True,
                           text=True, env=self._env())
        if check and r.returncode != 0:
            raise Failure("tmux %s: %s" % (" ".join(args), r.stderr.strip()))
        return r.stdout

    def _env(self):
        env = {k: v for k, v in os.environ.items()
               if not k.startswith(("TMUX", "LC_")) and k not in ("LANG", "TERM")}
        env["LANG"] = "C.UTF-8"
        env.update(self.extra_env)
        return env

    def __enter__(self):
        with open(os.path.join(self.state, "conf"), "w") as f:
            f.write("set -g default-terminal tmux-256color\n"
                    "set -g status off\n"
                    "set -g history-limit 2000\n"
                    "set -g escape-time 0\n")
        if self.shell:
            command = ("env -i PATH=/usr/bin:/bin HOME=%s HISTFILE=/dev/null LANG=C.UTF-8 "
                       "TERM=tmux-256color "
                       "ASAN_OPTIONS=%s UBSAN_OPTIONS=%s PS1='$ ' bash --norc --noprofile -i"
                       % (_q(self.workdir), _q(os.environ.get("ASAN_OPTIONS", "")),
                          _q(os.environ.get("UBSAN_OPTIONS", ""))))
        else:
            command = "%s %s --wrap %s %s" % (_q(sys.executable), _q(os.path.abspath(__file__)),
                                               _q(self.state), _q(self.program))
            command += "".join(" " + _q(a) for a in self.args)
        self.tmux("new-session", "-d", "-s", self.name, "-x", str(self.width), "-y",
                  str(self.height), "-c", self.workdir, command)
        if self.shell:
            try:
                self.wait_for(r"^\$$", what="the shell prompt")
            except BaseException:
                self.__exit__(None, None, None)
                raise
        return self

    def __exit__(self, *exc):
        if os.environ.get("KEEP"):
            print("kept: tmux -L %s attach" % self.socket, file=sys.stderr)
            return False
        pid = self.pid(wait=False)
        if pid and _alive(pid):
            _kill(pid)
        wrapper = _read(os.path.join(self.state, "wrapper"))
        self.tmux("kill-server", check=False)
        if wrapper and _alive(int(wrapper)):
            _kill(int(wrapper))
        shutil.rmtree(self.state, ignore_errors=True)
        shutil.rmtree(self.workdir, ignore_errors=True)
        return False

    # ---- the screen ------------------------------------------------------------------------

    def screen(self, escapes=False, history=False):
        args = ["capture-pane", "-p", "-t", self.name]
        if escapes:
            args.append("-e")
        if history:
            args += ["-S", "-"]
        return self.tmux(*args, check=False)

    def rows(self, escapes=False):
        return self.screen(escapes).split("\n")

    def display(self, fmt):
        return self.tmux("display-message", "-p", "-t", self.name, fmt).strip()

    def wait_for(self, pattern, timeout=None, escapes=False, history=False, what=None,
                 absent=False):
        """Waits until the screen matches the regular expression `pattern` (or, with absent,
        no longer matches it); returns the screen."""
        deadline = time.monotonic() + (timeout or WAIT)
        rx = re.compile(pattern, re.M)
        while True:
            text = self.screen(escapes, history)
            if bool(rx.search(text)) != absent:
                return text
            if time.monotonic() > deadline:
                raise Failure("%s %s within %.0f s" % (
                    what or repr(pattern), "still shown" if absent else "not shown",
                    timeout or WAIT))
            time.sleep(0.05)

    def wait_stable(self, quiet=0.3, timeout=None):
        """Waits until the screen has not changed for `quiet` seconds; returns it."""
        deadline = time.monotonic() + (timeout or WAIT)
        last, since = None, time.monotonic()
        while True:
            text = self.screen(escapes=True)
            now = time.monotonic()
            if text != last:
                last, since = text, now
            elif now - since >= quiet:
                return text
            if now > deadline:
                raise Failure("the screen kept changing for %.0f s" % (timeout or WAIT))
            time.sleep(0.05)

    # ---- input -----------------------------------------------------------------------------

    def send(self, *keys):
        self.log.append(" ".join(keys))
        self.tmux("send-keys", "-t", self.name, *keys)

    def type(self, text):
        self.log.append(repr(text))
        self.tmux("send-keys", "-t", self.name, "-l", text)

    def send_bytes(self, data):
        self.log.append("hex:" + data.hex())
        for i in range(0, len(data), 64):
            self.tmux("send-keys", "-t", self.name, "-H", *["%02x" % b for b in data[i:i + 64]])

    def step(self, keys, pattern, what=None, **kw):
        """Sends `keys` (a list of key names, or a str typed literally), then waits for `pattern`."""
        if isinstance(keys, str):
            self.type(keys)
        else:
            self.send(*keys)
        return self.wait_for(pattern, what=what, **kw)

    def resize(self, width, height):
        self.tmux("resize-window", "-t", self.name, "-x", str(width), "-y", str(height))

    # ---- the program -----------------------------------------------------------------------

    def pid(self, wait=True):
        """The program's pid (started under the wrapper, or the shell's child)."""
        deadline = time.monotonic() + (WAIT if wait else 0)
        while True:
            if self.shell:
                shell_pid = self.display("#{pane_pid}")
                r = subprocess.run(["pgrep", "-P", shell_pid], capture_output=True, text=True)
                found = r.stdout.split()
                if found:
                    return int(found[0])
            else:
                found = _read(os.path.join(self.state, "pid"))
                if found:
                    return int(found)
            if time.monotonic() > deadline:
                if wait:
                    raise Failure("the program did not start")
                return None
            time.sleep(0.05)

    def wait_without_deadline(self, longest, timeout=None):
        """Waits until the program waits for input with no deadline (waits_without_deadline).
        Where the system does not tell, waits `longest` seconds, the most its deadlines can
        take."""
        deadline = time.monotonic() + (timeout or WAIT)
        while True:
            idle = waits_without_deadline(self.pid())
            if idle is None:
                time.sleep(longest)
                return
            if idle:
                return
            if time.monotonic() > deadline:
                raise Failure("the program still waits out a deadline after %.0f s" %
                              (timeout or WAIT))
            time.sleep(0.05)

    def wrapper_pid(self):
        return _read(os.path.join(self.state, "wrapper"))

    def ended(self):
        return _read(os.path.join(self.state, "end"))

    def wait_end(self, timeout=None):
        """How the program ended ("exit N" or "signal N"), waiting for it to end."""
        deadline = time.monotonic() + (timeout or WAIT)
        while True:
            end = self.ended()
            if end:
                return end
            if time.monotonic() > deadline:
                raise Failure("the program did not end within %.0f s" % (timeout or WAIT))
            time.sleep(0.05)

    def kill(self, sig):
        self.log.append("kill -%s" % signal_name(sig))
        os.kill(self.pid(), sig)

    def modes_restored(self):
        """None when the terminal modes after the run equal those before, else what differs."""
        before = _read(os.path.join(self.state, "modes-before"))
        after = _read(os.path.join(self.state, "modes-after"))
        if not before or not after:
            return "modes not recorded (%r, %r)" % (before, after)
        b, a = json.loads(before), json.loads(after)
        if b == a:
            return None
        names = ["iflag", "oflag", "cflag", "lflag", "ispeed", "ospeed", "cc"]
        return ", ".join("%s %r -> %r" % (n, x, y) for n, x, y in zip(names, b, a) if x != y)

    def check_restored(self):
        """Raises unless the terminal is as the program found it: modes, the normal screen, a
        visible cursor, normal keypad and cursor keys, and the colours reset before the marker
        line that the wrapper prints after the run."""
        problems = []
        modes = self.modes_restored()
        if modes:
            problems.append("terminal modes: " + modes)
        flags = self.display("#{alternate_on} #{cursor_flag} #{keypad_flag} "
                             "#{keypad_cursor_flag} #{mouse_any_flag}").split()
        expected = ["0", "1", "0", "0", "0"]
        labels = ["alternate screen", "cursor visible", "keypad", "cursor keys", "mouse"]
        for label, got, want in zip(labels, flags, expected):
            if got != want:
                problems.append("%s flag %s (want %s)" % (label, got, want))
        try:
            self.wait_for(r"^\[\[ended ", history=True, what="the wrapper's marker")
            marker = self.marker_line(escapes=True)
            if not marker.startswith("[[ended "):
                problems.append("colours not reset after the run: %r" % marker)
        except Failure as e:
            problems.append(str(e))
        if problems:
            raise Failure("terminal not restored: " + "; ".join(problems))

    def marker_line(self, escapes=False):
        """The wrapper's marker line captured alone, so that its escapes are those of its own
        cells (a capture starts in the default colours)."""
        lines = self.screen(history=True).split("\n")
        at = max(i for i, l in enumerate(lines) if l.startswith("[[ended "))
        row = at - int(self.display("#{history_size}"))
        args = ["capture-pane", "-p", "-t", self.name, "-S", str(row), "-E", str(row)]
        return self.tmux(*(args + ["-e"] if escapes else args)).rstrip("\n")

    def dump(self):
        return "keys: %s\n---- screen ----\n%s----------------" % (
            " | ".join(self.log), self.screen())


def signal_name(sig):
    """SIGTERM and the like; the number for signals Python has no name for (32, 33)."""
    try:
        return signal.Signals(sig).name
    except ValueError:
        return str(int(sig))


def _q(s):
    return "'" + str(s).replace("'", "'\\''") + "'"


def _read(path):
    try:
        with open(path) as f:
            return f.read().strip()
    except OSError:
        return None


def _write(path, text):
    tmp = path + ".tmp"
    with open(tmp, "w") as f:
        f.write(text)
    os.replace(tmp, path)


def _kill(pid):
    """SIGKILL to `pid`, which may have ended just now (the end of its terminal ends it)."""
    try:
        os.kill(pid, signal.SIGKILL)
    except ProcessLookupError:
        pass


def _alive(pid):
    try:
        with open("/proc/%d/stat" % pid) as f:
            return f.read().rsplit(")", 1)[1].split()[0] != "Z"
    except OSError:
        return False


# The system calls a program waits for input in, by machine: poll's timeout is its third
# argument (-1 for none), ppoll's a pointer to one (NULL for none).
_WAIT_CALLS = {"x86_64": {7: "poll", 271: "ppoll"}, "aarch64": {73: "ppoll"}}


def waits_without_deadline(pid):
    """True while the process is blocked waiting for input with no deadline (nothing it waits
    out: no probe round, no sequence held); False otherwise; None where the system does not tell
    (no /proc/PID/syscall for this user, or a machine not listed)."""
    calls = _WAIT_CALLS.get(platform.machine())
    try:
        with open("/proc/%d/syscall" % pid) as f:
            fields = f.read().split()
    except OSError:
        return None
    if calls is None:
        return None
    if len(fields) < 4 or not fields[0].isdigit():
        return False  # running, or not in a system call
    call = calls.get(int(fields[0]))
    timeout = int(fields[3], 16)
    if call == "poll":
        return timeout & 0xFFFFFFFF == 0xFFFFFFFF
    return call == "ppoll" and timeout == 0


def process_state(pid):
    """(state letter, user+system CPU seconds) of a live process, or None."""
    try:
        with open("/proc/%d/stat" % pid) as f:
            fields = f.read().rsplit(")", 1)[1].split()
    except OSError:
        return None
    ticks = os.sysconf("SC_CLK_TCK")
    return fields[0], (int(fields[11]) + int(fields[12])) / ticks


def run_cases(cases, workers=6):
    """Runs the callables in `cases` (name -> function) in parallel; prints each failure and
    returns the number of failures."""
    from concurrent.futures import ThreadPoolExecutor

    def one(item):
        name, fn = item
        start = time.monotonic()
        try:
            fn()
            return name, None, time.monotonic() - start
        except Failure as e:
            return name, str(e), time.monotonic() - start
        except Exception as e:  # a fault of the test itself counts as a failure too
            import traceback
            return name, "%s\n%s" % (e, traceback.format_exc()), time.monotonic() - start

    failures = 0
    with ThreadPoolExecutor(max_workers=workers) as pool:
        for name, error, seconds in pool.map(one, cases.items()):
            if error:
                failures += 1
                print("FAIL %s (%.1f s): %s" % (name, seconds, error), flush=True)
            else:
                print("ok   %s (%.1f s)" % (name, seconds), flush=True)
    print("%d of %d case(s) failed" % (failures, len(cases)) if failures else
          "all %d case(s) passed" % len(cases))
    return failures


@contextlib.contextmanager
def case(s):
    """Adds the keys sent and the screen to a failure raised inside the block."""
    try:
        yield s
    except Failure as e:
        raise Failure("%s\n%s" % (e, s.dump())) from None


# ---- the way through a problem -----------------------------------------------------------------

# One problem of the tutor, step by step: the keys (a list of key names, a str typed literally,
# or None to wait only), the screen that shows they were taken, and the name of the kind of wait
# the tutor is then in. Unknown A from U = 0, V = 10 and T = 5 by equation 3 after a wrong pick
# of equation 1; the answer 2. The last two steps need a "ScreenNo.TXT" other than 0.
ROUTE = [
    (None, r"Press SPACEBAR to proceed", "title"),
    (["Space"], r"PLAN OF ACTION", None),
    (["Space"], r"Your Unknown", "menu"),
    (["Enter"], r"exponential numbers \(Y/N\)", "yesno"),
    (["N"], r"How many decimal places", None),
    (["2"], r"give you Initial Velocity", None),
    (["Y"], r"Enter the value of your Initial Velocity", "line"),
    ("0", r">\s*0", None),
    (["Enter"], r"give you Final Velocity", None),
    (["Y"], r"Enter the value of your Final Velocity", None),
    ("10", r">\s*10", None),
    (["Enter"], r"give you Displacement", None),
    (["N"], r"give you Time", None),
    (["Y"], r"Enter the value of your Time", None),
    ("5", r">\s*5", None),
    (["Enter"], r"give you Average Velocity", None),
    (["N"], r"PICKING an EQUATION", "picking"),
    (["Enter"], r"Try again", "pause"),
    (["Down", "Down", "Enter"], r"That's Cool", None),
    (None, r"WORKING PAD", "pad"),
    (["Escape"], r"Your Answer :", "answer"),
    ("2", r"Acceleration = 2", None),
    (["Enter"], r"MY ANSWERS", "answers"),
    (None, r"Do you want graphs of your results\?", "graphs-prompt"),
    (["Y"], r"Page 1", "graph"),
]
WAITS = [name for _, _, name in ROUTE if name]


def go_to(s, wait):
    """Walks the ROUTE from the start of the program to the wait named `wait`."""
    for keys, pattern, name in ROUTE:
        if keys is not None:
            if isinstance(keys, str):
                s.type(keys)
            else:
                s.send(*keys)
        s.wait_for(pattern, what="%r after %r" % (pattern, keys))
        if name == wait:
            return
    raise ValueError("no wait named %r" % wait)


# ---- the wrapper -------------------------------------------------------------------------------

def _wrap(state, program, args=()):
    """Runs `program` on this terminal, recording its pid, the modes around it and its end."""
    _write(os.path.join(state, "wrapper"), str(os.getpid()))
    before = termios.tcgetattr(0)
    child = os.fork()
    if child == 0:
        try:
            # As a shell starts a program: Python's own ignored signals back to their defaults.
            for sig in (signal.SIGPIPE, signal.SIGXFSZ, signal.SIGTTIN, signal.SIGTTOU):
                signal.signal(sig, signal.SIG_DFL)
            os.execv(program, [program] + list(args))
        finally:
            os._exit(127)
    # The wrapper outlives the program whatever ends it, to record how it ended.
    for sig in (signal.SIGINT, signal.SIGTERM, signal.SIGHUP, signal.SIGQUIT):
        signal.signal(sig, signal.SIG_IGN)
    _write(os.path.join(state, "pid"), str(child))
    _write(os.path.join(state, "modes-before"), json.dumps(_modes(before)))
    while True:
        try:
            _, status = os.waitpid(child, 0)
            break
        except InterruptedError:
            continue
    try:
        after = termios.tcgetattr(0)
        _write(os.path.join(state, "modes-after"), json.dumps(_modes(after)))
    except termios.error:
        pass  # the terminal has gone
    if os.WIFSIGNALED(status):
        end = "signal %d" % os.WTERMSIG(status)
    else:
        end = "exit %d" % os.WEXITSTATUS(status)
    try:
        os.write(1, ("\r\n[[ended %s]]\r\n" % end).encode())
    except OSError:
        pass
    _write(os.path.join(state, "end"), end)
    for sig in (signal.SIGTERM, signal.SIGHUP):
        signal.signal(sig, signal.SIG_DFL)
    time.sleep(600)


def _modes(attrs):
    cc = [c if isinstance(c, int) else ord(c) for c in attrs[6]]
    return list(attrs[:6]) + [cc]


if __name__ == "__main__" and len(sys.argv) >= 4 and sys.argv[1] == "--wrap":
    _wrap(sys.argv[2], sys.argv[3], sys.argv[4:])
