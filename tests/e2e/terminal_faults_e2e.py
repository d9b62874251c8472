#!/usr/bin/env python3
"""Terminal faults of the real torva in tmux: signals at every kind of wait, suspend and resume,
bursts of resizes, the terminal closing under the program, random bytes typed at every kind of
wait, reference files full of escape sequences, input that looks like the terminal's replies
(beginnings typed as keys, late or unasked replies, keys typed before the first screen); the other
signals that end a program, those it ignores, a file-size limit of 0, pipes and the terminal in
the place of its files, and huge sparse files.

Usage: terminal_faults_e2e.py PATH_TO_torva DATA_DIR GROUP
GROUP: signals, junk, input, other or ending. E2E_SEED=N changes the random bytes (default: fixed per
wait).
"""

import os
import random
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import zlib

sys.dont_write_bytecode = True  # nothing written into the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from tmux_harness import (Failure, Session, case, go_to, make_workdir,  # noqa: E402
                          process_state, run_cases, signal_name)

TORVA, DATA = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])

# The kinds of wait, each with the text its screen leaves standing after the program has ended
# there (None: the graph page, whose text screen is not the page).
WAITS = {
    "menu": r"Your Unknown",
    "yesno": r"exponential numbers \(Y/N\)",
    "line": r"Enter the value of your Initial Velocity",
    "pad": r"WORKING PAD",
    "graph": None,
    "pause": r"Try again",
}


def expect(condition, message):
    if not condition:
        raise Failure(message)


def work(**kw):
    # Graphs are offered only with an adapter: "4" lets every route reach the graph page.
    return make_workdir(DATA, "4", **kw)


def end_with_ctrl_c(s):
    s.send("C-c")
    end = s.wait_end()
    expect(end == "exit 130", "Ctrl+C ended with %s" % end)
    s.check_restored()


# ---- signals ------------------------------------------------------------------------------------

def signal_case(wait, sig):
    def run():
        w = work()
        with Session(TORVA, w) as s, case(s):
            go_to(s, wait)
            start = time.monotonic()
            s.kill(sig)
            end = s.wait_end()
            took = time.monotonic() - start
            expect(end == "exit %d" % (128 + sig), "%s ended with %s, not exit %d" % (
                signal.Signals(sig).name, end, 128 + sig))
            s.check_restored()
            # The shell's screen comes back as it was, without the last frame painted into it.
            if WAITS[wait]:
                expect(not re.search(WAITS[wait], s.screen(history=True)),
                       "the last screen of the %s wait was written into the normal screen" % wait)
            if wait == "pause":
                # The pause is 2000 ms: a signal must end it, not wait for it to run out.
                expect(took < 1.5, "the program ended %.1f s after the signal" % took)
    return run


# ---- random bytes -------------------------------------------------------------------------------

# Beginnings of the sequences terminals send, cut short, and some whole ones.
PARTIALS = [b"\x1b", b"\x1b[", b"\x1bO", b"\x1b[1", b"\x1b[1;", b"\x1b[1;5", b"\x1b[15",
            b"\x1b[15;", b"\x1b[15;2", b"\x1b[2", b"\x1b[[", b"\x1b]", b"\x1b]0;x", b"\x1bP",
            b"\x1b[<0;1", b"\x1b[M", b"\x1b[?", b"\x1b[200~", b"\x1b\x1b", b"\x1b[99999999999A",
            b"\x1bOP", b"\x1b[A", b"\x1b[B", b"\x1b[24~", b"\x1b[1;3D", b"\x1b[3~"]
UTF8 = ["é", "½", "²", "€", "ß", "→", "🙂", "中"]
# Bytes left out: Ctrl+C and Ctrl+Z (the front end's own: they end or stop the program) and Y,
# the only answer that ends the tutor (the exit question, the finish prompt). Shift+F6, which
# also answers yes, is a whole sequence that the generator does not make.
EXCLUDED = {0x03, 0x1A, ord("Y"), ord("y")}


def junk(rng, length=400):
    out = bytearray()
    while len(out) < length:
        r = rng.random()
        if r < 0.45:
            b = rng.randrange(0x20, 0x7F)
        elif r < 0.7:
            b = rng.randrange(0x00, 0x20)
        elif r < 0.8:
            b = rng.randrange(0x80, 0x100)  # not UTF-8 on their own
        elif r < 0.9:
            out += rng.choice(PARTIALS)
            continue
        else:
            out += rng.choice(UTF8).encode()
            continue
        if b not in EXCLUDED:
            out.append(b)
    return bytes(out)


def junk_case(wait):
    def run():
        seed = int(os.environ.get("E2E_SEED", zlib.crc32(wait.encode())))
        data = junk(random.Random(seed))
        w = work()
        with Session(TORVA, w) as s, case(s):
            go_to(s, wait)
            title = s.display("#{pane_title}")
            s.log.append("seed %d" % seed)
            s.send_bytes(data)
            s.wait_stable(quiet=0.5, timeout=30)
            expect(s.ended() is None, "the program ended after the bytes: %s" % s.ended())
            expect(s.display("#{pane_title}") == title, "the pane title changed")
            expect(s.display("#{alternate_on}") == "1", "the program left the alternate screen")
            # Still responds: a resize is noticed and repainted, and Ctrl+C ends it.
            s.resize(70, 20)
            s.wait_for(r"Please enlarge this window")
            s.resize(80, 25)
            s.wait_for(r"Please enlarge this window", absent=True)
            end_with_ctrl_c(s)
    return run


# ---- suspend, resize, closing, escape sequences ------------------------------------------------

def suspend_case(how):
    def run():
        w = work()
        with Session(TORVA, w, shell=True) as s, case(s):
            s.type(TORVA)
            s.send("Enter")
            go_to(s, "menu")
            before = s.wait_stable()
            if how == "Ctrl+Z":
                s.send("C-z")
            else:
                s.kill(signal.SIGTSTP)
            s.wait_for(r"Stopped", what="the shell's report of the stopped job")
            # While suspended the terminal is the shell's: normal screen, cursor shown, keypad
            # and cursor keys normal, colours reset, the prompt echoing what is typed.
            flags = s.display("#{alternate_on} #{cursor_flag} #{keypad_flag} "
                              "#{keypad_cursor_flag}")
            expect(flags == "0 1 0 0", "terminal while suspended (alternate, cursor, keypad, "
                   "cursor keys): %s" % flags)
            stopped = [l for l in s.screen(escapes=True).split("\n") if "Stopped" in l]
            expect(stopped and "\x1b[4" not in stopped[-1], "colours while suspended: %r" %
                   stopped[-1:])
            s.type("echo ready-$((6*7))")
            s.wait_for(r"^\$ echo ready-\$\(\(6\*7\)\)$", what="the typed command echoed")
            s.send("Enter")
            s.wait_for(r"^ready-42$", what="the command's output")
            s.type("fg")
            s.send("Enter")
            s.wait_for(r"Your Unknown", what="the screen after fg")
            s.wait_for(r"\x1b\[41mA : Acceleration", escapes=True, what="the highlight after fg")
            after = s.wait_stable()
            expect(after == before, "the screen after fg is not the screen before the stop")
            s.send("Down")
            s.wait_for(r"\x1b\[41mU : Initial Velocity", escapes=True, what="keys after fg")
            s.send("C-c")
            # After fg the rest of a command line is dropped: the status is asked for at the
            # prompt that comes back (the only prompt with nothing typed after it).
            s.wait_for(r"^\$ ?$", what="the prompt after the end")
            s.type("echo rc=$?")
            s.send("Enter")
            s.wait_for(r"^rc=130$", history=True, what="exit code 130")
    return run


def resize_burst_case(wait):
    def run():
        rng = random.Random(7)
        w = work()
        with Session(TORVA, w) as s, case(s):
            go_to(s, wait)
            before = s.wait_stable()
            for _ in range(40):
                s.resize(rng.choice([1, 20, 79, 80, 81, 120, 200]),
                         rng.choice([1, 5, 24, 25, 26, 40, 60]))
            s.resize(80, 25)
            s.wait_for(r"Please enlarge", absent=True)
            deadline = time.monotonic() + 10
            while s.wait_stable() != before:
                expect(time.monotonic() < deadline, "the screen after the resizes is not the "
                       "screen before them")
            if wait == "menu":
                s.send("Down")
                s.wait_for(r"\x1b\[41mU : Initial Velocity", escapes=True, what="keys after")
            else:
                s.send("Space")
                s.wait_for(r"Page 2", what="the next page after the resizes")
            end_with_ctrl_c(s)
    return run


def closing_case(wait, command):
    def run():
        w = work()
        with Session(TORVA, w) as s, case(s):
            go_to(s, wait)
            pid = s.pid()
            s.tmux(*(command + ["-t", s.name] if command != ["kill-server"] else command))
            deadline = time.monotonic() + 2
            while s.ended() is None and time.monotonic() < deadline:
                time.sleep(0.05)
            if s.ended() is None:
                state = process_state(pid)
                if state:
                    time.sleep(1)
                    later = process_state(pid)
                    spin = later and later[1] - state[1] > 0.5
                    raise Failure("still running 2 s after %s%s" % (
                        " ".join(command), ", spinning on the dead terminal" if spin else ""))
            expect(s.ended() == "exit 129", "ended with %s, not as SIGHUP (exit 129)" %
                   s.ended())
            expect(process_state(pid) is None, "the program's process is still there")
            left = subprocess.run(["pgrep", "-P", s.wrapper_pid()], capture_output=True,
                                  text=True).stdout.split()
            expect(not left, "processes left under the closed terminal: %s" % left)
    return run


# Reference texts holding control sequences: title changes (OSC and the tmux/screen form),
# screen clears, colours, leaving the alternate screen, a full reset, hidden cursor, mouse
# reporting, a character set switch, the 8-bit CSI, a bell.
HOSTILE = [
    b" Title: \x1b]0;pwned\x07 and \x1b]2;pwned\x1b\\ and \x1bkpwned\x1b\\ end",
    b" Clear: \x1b[2J\x1b[H\x1b[3J here",
    b" Red: \x1b[31mred\x1b[41m on red\x1b[0m reset",
    b" Screen: \x1b[?1049l left \x1b[?47l the alternate screen",
    b" Reset: \x1bc and \x1b[!p soft",
    b" Cursor: \x1b[?25l hidden \x1b[10;10H moved",
    b" Mouse: \x1b[?1000h\x1b[?1006h on",
    b" Charset: \x1b(0lqqk\x0e shifted \x0f back",
    b" CSI8: \x9b2J \x9b31m and DCS \x90q\x9c",
    b" Bell: \x07\x07\x07 Backspace: ab\x08\x08 Tab:\x09|",
    b" Keypad: \x1b= \x1b[?1h app mode",
    b" Scroll: \x1b[5;10r region \x1bM up",
    b" Title again: \x1b]0;pwned2\x07",
    b" Last line",
    b" The end",
]


def hostile_file_case():
    text = b"\r\n".join(HOSTILE) + b"\r\n"
    w = work(extra={"TORVA.HLP": text, "TORVA.EQN": text + b" 16\r\n"})
    with Session(TORVA, w) as s, case(s):
        s.wait_for(r"Press SPACEBAR to proceed")
        before = {f: s.display("#{%s}" % f) for f in
                  ("pane_title", "alternate_on", "mouse_any_flag", "keypad_flag",
                   "keypad_cursor_flag")}
        s.send("Space")  # the plan of action, from TORVA.EQN
        s.wait_for(r"←\]0;pwned•", what="the title change as glyphs in the plan of action")
        s.send("F1")  # the help page, from TORVA.HLP
        page = s.wait_for(r"║ +HELP +║", what="the help page")
        s.wait_stable()
        page = s.screen()
        for glyphs in ("←]0;pwned• and ←]2;pwned←\\ and ←kpwned←\\", "←[2J←[H←[3J",
                       "←[31mred←[41m on red←[0m reset", "←[?1049l", "←c and ←[!p",
                       "←[?25l", "←(0lqqk♫ shifted ☼ back", "¢2J ¢31m", "É", "•••"):
            expect(glyphs in page, "%r not shown as glyphs" % glyphs)
        after = {f: s.display("#{%s}" % f) for f in before}
        expect(after == before, "the terminal's state changed: %r -> %r" % (before, after))
        rows = s.rows(escapes=True)
        expect(rows[0].startswith("\x1b[97m\x1b[44m Pellworth") or " Pellworth" in rows[0],
               "the title bar was cleared")
        red = [r for r in rows if "red←[41m" in r]
        expect(red and "\x1b[31m" not in red[0] and "\x1b[41m" not in red[0],
               "the colour sequences changed the colours: %r" % red[:1])
        # Ended by Ctrl+C with the page standing: the shell's screen comes back without it, and
        # the terminal's state is still unchanged.
        end_with_ctrl_c(s)
        kept = s.screen(history=True)
        expect("pwned" not in kept and "HELP" not in kept,
               "the page was written into the normal screen after Ctrl+C")
        expect(s.display("#{pane_title}") == before["pane_title"], "the pane title changed")
        expect(s.display("#{mouse_any_flag} #{keypad_flag}") == "0 0", "mouse or keypad mode")


# ---- the other signals that end a program, the ignored ones, limits, pipes --------------------

# Signals whose default action ends a program, beyond SIGINT, SIGTERM and SIGHUP: each must end
# the program by that same signal, with the terminal given back.
ENDING = [signal.SIGUSR1, signal.SIGUSR2, signal.SIGALRM, signal.SIGXCPU, signal.SIGTRAP,
          signal.SIGSYS, signal.SIGVTALRM, signal.SIGPROF, signal.SIGIO, signal.SIGPWR,
          signal.SIGRTMIN, signal.SIGRTMAX]
if hasattr(signal, "SIGSTKFLT"):
    ENDING.append(signal.SIGSTKFLT)
# Below SIGRTMIN: kept by the C library for its threads, and ending a program all the same.
ENDING += [sig for sig in (32, 33) if sig < signal.SIGRTMIN]


class Limited:
    """The program started under `ulimit` settings (a shell script that sets them and then
    execs the program, keeping its pid): no core files, and the given extra limits."""

    def __init__(self, *limits):
        self.folder = tempfile.mkdtemp(prefix="torva-e2e-limits-")
        self.path = os.path.join(self.folder, "torva-limited")
        with open(self.path, "w") as f:
            f.write("#!/bin/sh\nulimit -c 0\n%s\nexec '%s'\n" % (
                "\n".join("ulimit %s" % l for l in limits), TORVA))
        os.chmod(self.path, 0o755)

    def __enter__(self):
        return self.path

    def __exit__(self, *exc):
        shutil.rmtree(self.folder, ignore_errors=True)
        return False


def scratch_files(w):
    return [n for n in os.listdir(w) if re.match(r"^\.(Temp\.dat|ScreenNo\.TXT)\.", n)]


def ending_case(wait, sig):
    def run():
        w = work()
        with Limited() as program, Session(program, w) as s, case(s):
            go_to(s, wait)
            s.kill(sig)
            end = s.wait_end()
            expect(end == "signal %d" % sig, "%s ended with %s, not by the signal" % (
                signal_name(sig), end))
            s.check_restored()
            expect(not scratch_files(w), "scratch files left: %s" % scratch_files(w))
    return run


def ignored_case(sig):
    def run():
        w = work()
        with Session(TORVA, w) as s, case(s):
            go_to(s, "menu")
            before = s.wait_stable()
            s.kill(sig)
            time.sleep(0.5)
            expect(s.ended() is None, "%s ended the program: %s" % (
                signal.Signals(sig).name, s.ended()))
            expect(s.wait_stable() == before, "the screen changed after %s" %
                   signal.Signals(sig).name)
            s.send("Down")
            s.wait_for(r"\x1b\[41mU : Initial Velocity", escapes=True, what="keys after")
            end_with_ctrl_c(s)
    return run


def file_size_limit_case():
    # `ulimit -f 0`: the answers' graph data cannot be written. The program stops with the run
    # time's report of a failed write, the old file whole and no scratch file left.
    w = work(extra={"Temp.dat": b"old\r\n"})
    with Limited("-f 0") as program, Session(program, w) as s, case(s):
        go_to(s, "answer")
        s.type("2")
        s.send("Enter")
        end = s.wait_end()
        expect(end == "exit 101", "ended with %s, not with run-time error 101" % end)
        s.check_restored()
        s.wait_for(r"^Runtime error 101 at .*\.$", history=True, what="the run time's report")
        with open(os.path.join(w, "Temp.dat"), "rb") as f:
            expect(f.read() == b"old\r\n", "the old Temp.dat was changed")
        expect(not scratch_files(w), "scratch files left: %s" % scratch_files(w))


class HeldFifo:
    """A named pipe at `path` whose other end this test holds open and never uses."""

    def __init__(self, path):
        os.mkfifo(path)
        self.fd = os.open(path, os.O_RDWR | os.O_NONBLOCK)

    def close(self):
        os.close(self.fd)


def not_a_file_page_case(name, make, key, shown):
    # Something that is not a regular file as a reference text: the page's notice, at once, and
    # the program still answers keys and Ctrl+C.
    def run():
        w = work()
        os.unlink(os.path.join(w, name))
        held = make(os.path.join(w, name))
        try:
            with Session(TORVA, w) as s, case(s):
                s.wait_for(r"Press SPACEBAR to proceed")
                s.send(key)
                s.wait_for(r"'%s'  NOT PRESENT!!" % re.escape(shown), what="the notice")
                s.send("Space")
                s.wait_for(r"NOT PRESENT", absent=True, what="the notice closed")
                end_with_ctrl_c(s)
        finally:
            if held:
                held.close()
    return run


def fifo_as_graph_data_case():
    # A named pipe with no reader as Temp.dat: never opened for writing (which would wait for a
    # reader), the run time's report of a file that cannot be created.
    w = work()
    os.mkfifo(os.path.join(w, "Temp.dat"))
    with Session(TORVA, w) as s, case(s):
        go_to(s, "answer")
        s.type("2")
        s.send("Enter")
        end = s.wait_end()
        expect(end == "exit 5", "ended with %s, not with run-time error 5" % end)
        s.check_restored()
        s.wait_for(r"^Runtime error 5 at .*\.$", history=True, what="the run time's report")
        expect(os.path.exists(os.path.join(w, "Temp.dat")) and
               not os.path.isfile(os.path.join(w, "Temp.dat")), "the pipe was replaced")


def sparse(path, size="10G"):
    """A sparse file of `size` zero bytes (no disk taken), made as anyone can make one."""
    subprocess.run(["truncate", "-s", size, path], check=True)


def huge_text_case(how):
    """A sparse 10 GB help text: F1, then Ctrl+C, SIGTERM or the terminal closing ends the
    program within a moment whatever the file's size."""
    def run():
        w = work()
        sparse(os.path.join(w, "TORVA.HLP"))
        with Session(TORVA, w) as s, case(s):
            s.wait_for(r"Press SPACEBAR to proceed")
            s.send("F1")
            time.sleep(0.2)
            start = time.monotonic()
            if how == "Ctrl+C":
                s.send("C-c")
                want = "exit 130"
            elif how == "SIGTERM":
                s.kill(signal.SIGTERM)
                want = "exit 143"
            else:
                s.tmux("kill-pane", "-t", s.name)
                want = "exit 129"
            end = s.wait_end(timeout=30)
            took = time.monotonic() - start
            expect(end == want, "%s ended with %s, not %s" % (how, end, want))
            expect(took < 3, "the program ended %.1f s after %s" % (took, how))
            if how != "hangup":
                s.check_restored()
    return run


def huge_screen_config_case():
    """A sparse 10 GB ScreenNo.TXT: its zeros are blanks before no number, so the tutor starts
    with no adapter at once, and the help page answers."""
    w = work()
    os.unlink(os.path.join(w, "ScreenNo.TXT"))
    sparse(os.path.join(w, "ScreenNo.TXT"))
    with Session(TORVA, w) as s, case(s):
        s.wait_for(r"Press SPACEBAR to proceed", timeout=5)
        s.send("F1")
        s.wait_for(r"HELP", what="the help page")
        end_with_ctrl_c(s)


# ---- input that looks like replies --------------------------------------------------------------

def reply_beginning_case(data):
    """The beginning of a reply typed as keys (Alt+_ is ESC _) freezes nothing: Ctrl+C ends the
    program at once."""
    def run():
        w = work()
        with Session(TORVA, w) as s, case(s):
            go_to(s, "menu")
            s.send_bytes(data)
            time.sleep(0.2)
            start = time.monotonic()
            s.send("C-c")
            end = s.wait_end(timeout=3)
            expect(end == "exit 130", "Ctrl+C after %r ended with %s" % (data, end))
            expect(time.monotonic() - start < 1.5, "Ctrl+C took %.1f s" % (
                time.monotonic() - start))
            s.check_restored()
    return run


def late_replies_case():
    """Replies that come long after the start (a slow link), and strings nobody asked for, are
    not keys: no exit question, and the keys after them work."""
    w = work()
    with Session(TORVA, w) as s, case(s):
        go_to(s, "menu")
        # The probe has given up: the program waits for keys alone (three rounds of 300 ms at the
        # most).
        s.wait_without_deadline(longest=0.9)
        s.send_bytes(b"\x1b[6;20;10t\x1b[?62;4c\x1b[>84;0;0c\x1b_Gi=31;OK\x1b\\"
                     b"\x1b]11;rgb:0000/0000/0000\x07\x1b]10;rgb:ffff/ffff/ffff\x1b\\"
                     b"\x1bP>|xterm(379)\x1b\\\x1bP1$r0m\x1b\\")
        s.send("Down")
        s.wait_for(r"\x1b\[41mU : Initial Velocity", escapes=True, what="the key after the replies")
        s.wait_stable()
        expect("Are you sure you want to exit" not in s.screen(), "the replies became Esc")
        expect(not re.search(r"rgb:|xterm\(|Gi=31|20;10t", s.screen()), "reply text on the screen")
        end_with_ctrl_c(s)


def split_reply_in_line_case(first, rest, line=r">\s*57"):
    """A reply that reaches the program in two reads 60 ms apart, at the line input: neither
    part is typed into the line, and the keys after it are (a lone ESC is the Esc key, which
    empties the line)."""
    def run():
        w = work()
        with Session(TORVA, w) as s, case(s):
            go_to(s, "line")
            s.type("5")
            s.wait_for(r">\s*5", what="the typed digit")
            s.send_bytes(first)
            time.sleep(0.06)
            s.send_bytes(rest)
            time.sleep(0.4)
            s.type("7")
            screen = s.wait_for(line, what="the digits around the split reply")
            expect(not re.search(r"16;8t|\[6;|;8t", screen), "reply text in the line")
            expect("Are you sure you want to exit" not in screen, "the reply became Esc")
            end_with_ctrl_c(s)
    return run


def typed_ahead_case():
    """Keys typed before the first screen (while the probe is out) are kept, in order."""
    w = work()
    with Session(TORVA, w) as s, case(s):
        s.send("Space", "Space", "Down")
        s.wait_for(r"\x1b\[41mU : Initial Velocity", escapes=True,
                   what="the menu with U highlighted, from the keys typed ahead")
        end_with_ctrl_c(s)


def kitty_query_case():
    """In tmux with TMUX unset and TERM naming another terminal (as through ssh), the kitty query
    never reaches tmux, which would make it the pane's title."""
    w = work()
    with Session(TORVA, w, shell=True) as s, case(s):
        title = s.display("#{pane_title}")
        s.type("TERM=xterm-256color %s" % TORVA)
        s.send("Enter")
        s.wait_for(r"Press SPACEBAR to proceed")
        s.send("Space")
        s.wait_for(r"PLAN OF ACTION")
        s.wait_stable()
        expect(s.display("#{pane_title}") == title, "the pane title changed to %r" %
               s.display("#{pane_title}"))
        s.send("C-c")
        # After Ctrl+C the shell's screen comes back as it was: the command line, then the prompt.
        s.wait_for(r"torva\s*\n\$ ?$", what="the prompt after the end")


def cases(group):
    if group == "signals":
        return {"%s at the %s wait" % (signal.Signals(sig).name, wait): signal_case(wait, sig)
                for wait in WAITS for sig in (signal.SIGINT, signal.SIGTERM, signal.SIGHUP)}
    if group == "junk":
        return {"random bytes at the %s wait" % wait: junk_case(wait) for wait in WAITS}
    if group == "input":
        return {
            "Alt+_ then Ctrl+C": reply_beginning_case(b"\x1b_"),
            "ESC [ ? then Ctrl+C": reply_beginning_case(b"\x1b[?"),
            "an OSC beginning then Ctrl+C": reply_beginning_case(b"\x1b]0;x"),
            "late and unasked replies at the menu": late_replies_case,
            "a reply split 60 ms apart at the line input": split_reply_in_line_case(
                b"\x1b[6;", b"16;8t"),
            "a reply split after ESC [ at the line input": split_reply_in_line_case(
                b"\x1b[", b"6;16;8t"),
            "a reply split after its ESC at the line input": split_reply_in_line_case(
                b"\x1b", b"[6;16;8t", line=r">\s*7\s+║"),
            "keys typed before the first screen": typed_ahead_case,
            "no kitty query into tmux with TERM=xterm-256color": kitty_query_case,
        }
    if group == "other":
        return {
            "Ctrl+Z and fg": suspend_case("Ctrl+Z"),
            "SIGTSTP and fg": suspend_case("SIGTSTP"),
            "a burst of resizes at the menu": resize_burst_case("menu"),
            "a burst of resizes at the graph page": resize_burst_case("graph"),
            "kill-session at the menu": closing_case("menu", ["kill-session"]),
            "kill-pane at the line input": closing_case("line", ["kill-pane"]),
            "kill-server at the graph page": closing_case("graph", ["kill-server"]),
            "kill-pane during the pause": closing_case("pause", ["kill-pane"]),
            "reference files full of escape sequences": hostile_file_case,
        }
    if group == "ending":
        found = {"%s at the menu" % signal_name(sig): ending_case("menu", sig) for sig in ENDING}
        found.update({
            "SIGUSR1 at the graph page": ending_case("graph", signal.SIGUSR1),
            "SIGALRM at the line input": ending_case("line", signal.SIGALRM),
            "SIGXCPU during the pause": ending_case("pause", signal.SIGXCPU),
            "SIGPIPE ignored": ignored_case(signal.SIGPIPE),
            "SIGXFSZ ignored": ignored_case(signal.SIGXFSZ),
            "ulimit -f 0 at the graph data": file_size_limit_case,
            "a pipe with a stalled writer as TORVA.HLP": not_a_file_page_case(
                "TORVA.HLP", HeldFifo, "F1", "Torva.HLP"),
            "a link to the terminal as TORVA.DEF": not_a_file_page_case(
                "TORVA.DEF", lambda p: os.symlink("/dev/tty", p), "F3", "Torva.DEF"),
            "a pipe without a reader as Temp.dat": fifo_as_graph_data_case,
            "a 10 GB sparse TORVA.HLP, F1, Ctrl+C": huge_text_case("Ctrl+C"),
            "a 10 GB sparse TORVA.HLP, F1, SIGTERM": huge_text_case("SIGTERM"),
            "a 10 GB sparse TORVA.HLP, F1, the terminal closed": huge_text_case("hangup"),
            "a 10 GB sparse ScreenNo.TXT": huge_screen_config_case,
        })
        return found
    raise SystemExit("unknown group %r" % group)


if __name__ == "__main__":
    sys.exit(1 if run_cases(cases(sys.argv[3])) else 0)
