#!/usr/bin/env python3
"""End-to-end tests of the real torva in tmux: keys as a student types them, the screen read back
with its glyphs and colours, resizing, Ctrl+C, the missing configuration file and a whole
problem worked to the finish prompt.

Usage: torva_e2e.py PATH_TO_torva DATA_DIR      (KEEP=1 leaves the tmux servers running)
"""

import os
import re
import subprocess
import sys
import time

sys.dont_write_bytecode = True  # nothing written into the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from tmux_harness import Failure, Session, case, go_to, make_workdir, run_cases  # noqa: E402

TORVA, DATA = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])


def row_of(screen, pattern):
    """The first line of `screen` matching `pattern`, or None."""
    for line in screen.split("\n"):
        if re.search(pattern, line):
            return line
    return None


def expect(condition, message):
    if not condition:
        raise Failure(message)


def highlighted(s):
    """The menu entry shown on a red background (SGR 41), from the screen with escapes."""
    found = re.findall(r"\x1b\[41m([^\x1b]*)", s.screen(escapes=True))
    return [f.strip() for f in found if f.strip()]


def work(screen_no="0", **kw):
    return make_workdir(DATA, screen_no, **kw)


def keys_glyphs_and_colours():
    w = work()
    with Session(TORVA, w) as s, case(s):
        title = s.wait_for(r"Press SPACEBAR to proceed")
        # The frame in code page 437 double lines, the title bar white on blue.
        rows = title.split("\n")
        expect(rows[1].startswith("╔═") and rows[1].rstrip().endswith("═╗"),
               "double-line frame on row 2: %r" % rows[1])
        expect(rows[23].startswith("╚═") and rows[23].rstrip().endswith("═╝"),
               "double-line frame on row 24: %r" % rows[23])
        bar = s.rows(escapes=True)[0]
        start = re.match(r"(\x1b\[[0-9;]*m)*", bar).group(0)
        expect("\x1b[44m" in start and "\x1b[97m" in start,
               "title bar not white on blue: %r" % bar[:40])
        legend = s.rows(escapes=True)[24]
        expect("\x1b[93m-HELP" in legend, "legend not yellow: %r" % legend)

        go_to(s, "menu")
        heading = row_of(s.screen(escapes=True), r"Your Unknown")
        expect("\x1b[93mYour Unknown" in heading, "menu heading not yellow: %r" % heading)
        expect(highlighted(s) == ["A : Acceleration"], "highlight at start: %r" % highlighted(s))
        # The arrows move the red bar, one entry a key.
        for key, want in (("Down", "U : Initial Velocity"), ("Down", "V : Final Velocity"),
                          ("Up", "U : Initial Velocity"), ("Up", "A : Acceleration")):
            s.send(key)
            s.wait_for(r"\x1b\[41m" + re.escape(want), escapes=True, what="highlight on " + want)
            expect(highlighted(s) == [want], "after %s: %r" % (key, highlighted(s)))

        # F1 opens the help page, F2 the equations page with its formula glyphs.
        s.send("F1")
        s.wait_for(r"║ +HELP +║", what="the help page")
        s.send("Space")
        s.wait_for(r"║ +HELP +║", absent=True, what="the help page")
        s.send("F2")
        s.wait_for(r"║ +EQUATIONS +║", what="the equations page")
        eq = s.wait_for(r"Δ : change in", what="the symbols beside the equations")
        expect("av V = ½(V + U)" in eq and "V² = U² + 2AS" in eq and "S = UT + ½AT²" in eq,
               "formulas with ½ and ²")
        expect("Δ : change in" in eq, "the change-in sign")
        expect("\x1b[93mEQUATIONS" in s.screen(escapes=True), "equations heading not yellow")
        s.send("Space")
        s.wait_for(r"║ +EQUATIONS +║", absent=True, what="the equations page")
        expect(highlighted(s) == ["A : Acceleration"], "the menu after the pages")

        # Esc alone asks to leave; Enter says no; Shift+F6 (a zero and scan code 59h, "Y") says yes.
        s.send("Escape")
        s.wait_for(r"Are you sure you want to exit\? \[N\]")
        s.send("Enter")
        s.wait_for(r"Are you sure you want to exit", absent=True)
        s.send("Escape")
        s.wait_for(r"Are you sure you want to exit\? \[N\]")
        s.send("S-F6")
        end = s.wait_end()
        expect(end == "exit 0", "Shift+F6 at the exit question: %s" % end)
        s.check_restored()


def resize_and_ctrl_c():
    w = work()
    with Session(TORVA, w) as s, case(s):
        go_to(s, "menu")
        before = s.wait_stable()
        # Smaller than 80 x 23: a notice, and keys are not delivered.
        s.resize(70, 20)
        s.wait_for(r"Please enlarge this window to at least 80 x 23 \(it is 70 x 20\)")
        s.send("Down")
        s.resize(80, 22)
        s.wait_for(r"\(it is 80 x 22\)")
        # 80 x 23: rows 3 to 25.
        s.resize(80, 23)
        s.wait_for(r"\A║", what="the frame's side on the first row")
        s.wait_for(r"Your Unknown")
        expect([l.rstrip() for l in s.rows()[:23]] ==
               [l.rstrip() for l in _plain_rows(before)[2:25]],
               "80 x 23 is not the screen without its first two rows")
        # 80 x 24: the screen without the title bar's row, the keys taken again.
        s.resize(80, 24)
        s.wait_for(r"\A╔═", what="the frame's top edge on the first row")
        small = s.rows()
        expect(small[0].startswith("╔═") and "F1-HELP" in small[23],
               "80 x 24 does not show rows 2 to 25: %r, %r" % (small[0], small[23]))
        expect([l.rstrip() for l in small[:24]] ==
               [l.rstrip() for l in _plain_rows(before)[1:25]],
               "80 x 24 is not the screen without its first row")
        s.resize(80, 25)
        s.wait_for(r"Pellworth")
        after = s.wait_stable()
        expect(after == before, "the repaint after the resize differs from the screen before")
        expect(highlighted(s) == ["A : Acceleration"], "a key typed in the small window arrived")
        # Larger: the screen is centred, the rest blank (100 x 30: 2 rows above, 10 columns left).
        s.resize(100, 30)
        s.wait_for(r"\(it is", absent=True)
        s.wait_stable()
        big = s.rows()
        expect(len(big) >= 30 and all(l.strip() == "" for l in big[:2] + big[27:30]),
               "rows above and below the screen not blank")
        expect(all(l[:10].strip() == "" for l in big[2:27]), "columns left of the screen not blank")
        expect([l[10:].rstrip() for l in big[2:27]] == [l.rstrip() for l in _plain_rows(before)],
               "the screen is not drawn in the middle of a larger window")
        s.resize(80, 25)
        s.send("Down")
        s.wait_for(r"\x1b\[41mU : Initial Velocity", escapes=True, what="keys after resizing")
        # Ctrl+C ends with 130 and gives the terminal back.
        s.send("C-c")
        end = s.wait_end()
        expect(end == "exit 130", "Ctrl+C: %s" % end)
        s.check_restored()
        # The shell's screen comes back as it was: the last frame is not painted into it.
        expect("Your Unknown" not in s.screen(history=True),
               "the last screen was painted into the normal screen after Ctrl+C")


def _plain_rows(screen_with_escapes):
    return [re.sub(r"\x1b\[[0-9;]*m", "", l) for l in screen_with_escapes.split("\n")][:25]


def ctrl_c_from_a_shell():
    w = work()
    with Session(TORVA, w, shell=True) as s, case(s):
        s.type("stty -a > modes-before; %s; echo rc=$?" % TORVA)
        s.send("Enter")
        s.wait_for(r"Press SPACEBAR to proceed")
        s.send("C-c")
        s.wait_for(r"^rc=130$", history=True, what="exit code 130 from the shell")
        s.type("stty -a | cmp - modes-before && echo same-modes")
        s.send("Enter")
        # The typed command is echoed, and its output shows the modes are those before the run.
        s.wait_for(r"^\$ stty -a \| cmp - modes-before && echo same-modes$", history=True,
                   what="the typed command echoed")
        s.wait_for(r"^same-modes$", history=True, what="the same terminal modes")
        expect(s.display("#{alternate_on} #{cursor_flag}") == "0 1", "screen or cursor")


def missing_configuration():
    w = work(screen_no=None)
    with Session(TORVA, w) as s, case(s):
        end = s.wait_end()
        expect(end == "exit 0", "missing ScreenNo.TXT: %s" % end)
        s.check_restored()
        screen = s.screen(escapes=True, history=True)
        notice = row_of(screen, r"'ScreenNo\.TXT'  NOT PRESENT!!")
        expect(notice is not None, "the notice is not left on the screen")
        expect("\x1b[93m'ScreenNo.TXT'  NOT PRESENT!!" in notice, "notice not yellow: %r" % notice)
        lines = s.screen(history=True).split("\n")
        at = [i for i, l in enumerate(lines) if "NOT PRESENT!!" in l]
        marker = [i for i, l in enumerate(lines) if l.startswith("[[ended ")]
        expect(at and marker and marker[-1] > at[-1], "output after the end is not below it")
        expect(re.search(r"╔═+╗", lines[at[-1] - 1]), "the notice's box is not left standing")
        # Below it, the way to make the file.
        hint = [i for i in range(len(lines))
                if "'torva --setup' makes it" in "".join(l.rstrip("\n") for l in lines[i:i + 2])]
        expect(hint and hint[-1] > at[-1], "no word below the notice that torva --setup makes it")


def small_window_notice():
    """Below 80 x 23 the notice says how to leave: Ctrl+C, or Esc and then Y (N or Enter goes
    back)."""
    for size, way in (((70, 20), ["C-c"]), ((60, 10), ["Escape", "N", "Escape", "y"]),
                      ((79, 24), ["Escape", "Y"]), ((80, 22), ["Escape", "Enter", "C-c"])):
        w = work()
        with Session(TORVA, w, width=size[0], height=size[1]) as s, case(s):
            notice = s.wait_for(r"Esc asks whether to leave", what="the notice's way out")
            expect("Ctrl+C leaves" in notice, "the notice does not name Ctrl+C: %r" % notice)
            expect("(it is %d x %d)" % size in " ".join(notice.split()),
                   "the notice does not tell the size: %r" % notice)
            s.send("Space", "Enter")  # dropped: nobody sees what they would do
            for key in way:
                s.send(key)
                if key == "Escape":
                    s.wait_for(r"Are you sure you want to exit\? \(Y/N\)")
                elif key in ("N", "Enter"):
                    s.wait_for(r"Esc asks whether to leave", what="the notice back after " + key)
            end = s.wait_end()
            want = "exit 130" if way[-1] == "C-c" else "exit 0"
            expect(end == want, "leaving the notice of %r with %r: %s" % (size, way, end))
            s.check_restored()
            expect("enlarge" not in s.screen(history=True), "the notice left on the screen")


def whole_problem_at_80_by_24():
    """A whole problem in the size most terminals open at (tmux takes no resize request)."""
    whole_problem(height=24)


def whole_problem_at_80_by_23():
    """A whole problem in tmux's window of a terminal of 80 x 24 (its status line below)."""
    whole_problem(height=23)


def whole_problem(height=25):
    w = work(screen_no="4")
    with Session(TORVA, w, height=height) as s, case(s):
        if height < 25:
            # Without the title bar (and at 23 lines the frame's top edge too).
            first = s.wait_for(r"Press SPACEBAR to proceed").split("\n")
            top = "╔═" if height == 24 else "║"
            expect(first[0].startswith(top) and "Pellworth" not in first[0],
                   "80 x %d starts with %r: %r" % (height, top, first[0]))
            expect("F1-HELP" in first[height - 1],
                   "the key legend on the last row: %r" % first[height - 1])
        go_to(s, "answers")
        answers = s.wait_for(r"Do you want graphs of your results\?")
        for want in ("Acceleration     = 2.00", "Initial Velocity = 0.00",
                     "Final Velocity   = 10.00", "Displacement     = 25.00",
                     "Time             = 5.00", "Average Velocity = 5.00",
                     "Acceleration = 2", ">  V = U + (A x T)"):
            expect(want in answers, "answers screen lacks %r" % want)
        # Units after the values, and the verdict on the answer in yellow where the window has
        # room for it, between the equation and "Your Answer :".
        for want in ("Acceleration     = 2.00 m/s²", "Final Velocity   = 10.00 m/s",
                     "Displacement     = 25.00 m", "Time             = 5.00 s"):
            expect(want in answers, "answers screen lacks %r" % want)
        rows = answers.split("\n")
        at = [i for i, l in enumerate(rows) if "Right: it agrees with mine to" in l]
        expect(at and "the 1 figure you gave." in rows[at[0] + 1]
               and "Your Answer :" in rows[at[0] + 2], "the verdict's two rows: %r" % answers)
        verdict = row_of(s.screen(escapes=True), r"Right: it agrees")
        expect("\x1b[93mRight: it agrees" in verdict, "verdict not yellow: %r" % verdict)
        s.send("Y")
        page = s.wait_for(r"Time \(Seconds\)")  # the page's last text
        expect("Acceleration is constant" in page and "Time (Seconds)" in page, "page 1 texts")
        expect(re.search(r"[⠁-⣿]{8}", page), "page 1 lines as character art")
        s.send("Space")
        page = s.wait_for(r"Page 2(.|\n)*Slope = Velocity")
        expect("Displacement" in page and "Slope = Velocity" in page, "page 2 texts")
        s.send("Escape")
        s.wait_for(r"Have you finished all your questions\? \[N\]")
        # N starts the next problem at its title screen; a lone Esc and Y there end the tutor.
        s.send("N")
        s.wait_for(r"Press SPACEBAR to proceed")
        s.send("Escape")
        s.wait_for(r"Are you sure you want to exit\?")
        s.send("y")
        end = s.wait_end()
        expect(end == "exit 0", "end after a whole problem: %s" % end)
        s.check_restored()
        data = open(os.path.join(w, "Temp.dat"), "rb").read()
        expect(len(data) > 0, "Temp.dat not written")


def pad_check_and_hint():
    """On the working pad F3 checks the line under the cursor and F4 gives the next hint, in
    yellow on the pad's bottom rows; the lines typed stay as typed. Before the pad, a refused
    equation says why."""
    w = work()
    with Session(TORVA, w) as s, case(s):
        go_to(s, "picking")
        s.send("Enter")
        s.wait_for(r"This one does not contain the acceleration, your unknown\.",
                   what="the reason above Try again")
        go_to_pad = ["Down", "Down", "Enter"]
        s.send(*go_to_pad)
        pad = s.wait_for(r"press ESC", what="the working pad")
        expect("F3 check line  F4 hint  ESC answer" in pad, "the pad's frame lacks its keys")
        s.type("a = 10/5")
        s.send("F3")
        checked = s.wait_for(r"True: both sides agree, to the figures", what="a true line checked")
        expect("A = 10/5" in checked, "the line checked is not as typed: %r" % checked)
        row = row_of(s.screen(escapes=True), r"True: both sides agree")
        expect("\x1b[93mTrue: both sides agree" in row, "the sentence is not yellow: %r" % row)
        s.send("Enter")
        s.type("a = -2")
        s.send("F3")
        s.wait_for(r"The right side is off: check the sign of", what="a slip pointed at")
        s.send("F4")
        s.wait_for(r"V = U \+ \(A x T\) links U, V and T, which", what="the first hint")
        s.send("F4")
        hint = s.wait_for(r"With your numbers: 10 = 0 \+ \(A x 5\)", what="the second hint")
        expect("A = 10/5" in hint and "A = -2" in hint, "the lines typed were touched")
        s.send("Escape")
        s.wait_for(r"Your Answer :")
        s.type("2")
        s.send("Enter")
        s.wait_for(r"Have you finished all your questions\? \[N\]")
        s.send("Y")
        end = s.wait_end()
        expect(end == "exit 0", "end after the pad's check: %s" % end)


STOP_BANK = (b"QUESTION stop\r\n"
             b"TEXT A car at {U} m/s brakes steadily and stops in {T} s. Take its\r\n"
             b"TEXT direction of motion as positive. What is its acceleration?\r\n"
             b"GIVE U 20.0\r\nGIVE T 4.0\r\nGIVE V 0\r\n"
             b"ASK A for the car's acceleration\r\nPOSITIVE its direction of motion\r\nEND\r\n")


def give(s, quantity, typed):
    """Answers Y to "Does the question give you <quantity>" and types its value (as bytes: text
    that begins with "-" is no tmux flag)."""
    s.wait_for(r"give you " + quantity)
    s.send("Y")
    s.wait_for(r"Enter the value of your " + quantity)
    s.send_bytes(typed.encode())
    s.send("Enter")


def not_given(s, quantity):
    s.wait_for(r"give you " + quantity)
    s.send("N")


def equation_3_then_answer(s):
    """Picks V = U + (A x T) and leaves the working pad for the answer prompt."""
    s.wait_for(r"PICKING an EQUATION")
    s.send("Down", "Down", "Enter")
    s.wait_for(r"press ESC", what="the working pad")
    s.send("Escape")


def practice_question():
    """torva --practice --seed 3 with a bank of one question: the student's name, a wrong unknown,
    a given with the wrong sign, one not given, the right answer, the tally and the record file."""
    w = work(extra={"TORVA.PRQ": STOP_BANK})
    with Session(TORVA, w, args=["--practice", "--seed", "3"]) as s, case(s):
        s.wait_for(r"Press SPACEBAR to proceed")
        s.send("Space")
        s.wait_for(r"What is your name\? It goes on the record of your practice\.")
        s.type("Ann Lee")
        s.send("Enter")
        s.wait_for(r"A car at 20\.0 m/s brakes steadily")
        s.wait_for(r"Your Unknown")
        s.send("Down", "Enter")
        s.wait_for(r"The question asks for the car's acceleration\.")
        s.send("Space")
        s.wait_for(r"Your Unknown")
        s.send("Enter")
        s.wait_for(r"exponential numbers \(Y/N\)")
        s.send("N")
        s.wait_for(r"decimal places")
        s.send("2")
        give(s, "Initial Velocity", "-20.0")
        s.wait_for(r"Check the sign: the question takes its direction of motion as positive\.")
        s.send("Space")
        give(s, "Initial Velocity", "20.0")
        give(s, "Final Velocity", "0")
        give(s, "Displacement", "5")
        s.wait_for(r"The question does not give the displacement\.")
        s.send("Space")
        give(s, "Time", "4.0")
        not_given(s, "Average Velocity")
        equation_3_then_answer(s)
        s.wait_for(r"Your Answer")
        s.send_bytes(b"-5.00")
        s.send("Enter")
        s.wait_for(r"Right: it agrees with mine to the 3 figures you gave\.")
        s.send("Space")
        s.wait_for(r"Have you finished all your questions\?")
        s.send("Y")
        s.wait_for(r"1 question, 0 right first time")
        s.send("Space")
        end = s.wait_end()
        expect(end == "exit 0", "end after a practice question: %s" % end)
        record = open(os.path.join(w, "PRACTICE.CSV"), "rb").read()
        expect(record.startswith(b"date,question,numbers,second tries,verdict,name,seed,answers,"
                                 b"hints,graph answers,left with Esc\r\n"),
               "record header: %r" % record)
        expect(b",stop,U=20.0 V=0 T=4.0,unknown; given U; given S,right,Ann Lee,3," in record,
               "record line: %r" % record)
        expect(open(os.path.join(w, "STUDENT.TXT"), "rb").read() == b"Ann Lee\r\n",
               "the name kept for the next session")


def practice_left_with_esc():
    """torva --practice --name Zoë: Esc then Y at the first step keeps the question's line (the
    name in code page 437, marked as left with Esc), shows the tally and ends with 0; then
    torva --summary sums the record up, the name in UTF-8."""
    w = work(extra={"TORVA.PRQ": STOP_BANK})
    with Session(TORVA, w, args=["--practice", "--seed", "3", "--name", "Zo\u00eb"]) as s, \
            case(s):
        s.wait_for(r"Press SPACEBAR to proceed")
        s.send("Space")
        s.wait_for(r"Your Unknown")
        expect("What is your name" not in s.screen(), "a name given is not asked for")
        s.send("Escape")
        s.wait_for(r"Are you sure you want to exit\?")
        s.send("Y")
        s.wait_for(r"1 question, 0 right first time")
        s.send("Space")
        end = s.wait_end()
        expect(end == "exit 0", "end after Esc and Y: %s" % end)
        record = open(os.path.join(w, "PRACTICE.CSV"), "rb").read()
        expect(record.endswith(b",stop,U=20.0 V=0 T=4.0,,,Zo\x89,3,,0,,yes\r\n"),
               "the line of the question left: %r" % record)
        r = subprocess.run([TORVA, "--summary", "PRACTICE.CSV"], cwd=w, capture_output=True,
                           stdin=subprocess.DEVNULL)
        expect(r.returncode == 0 and r.stderr == b"", "the summary's end: %r" % (r,))
        rows = r.stdout.decode("utf-8").splitlines()
        expect(len(rows) == 6 and re.match(r"^Zo\u00eb +1 +0 +0 +1$", rows[1]) is not None,
               "the summary: %r" % rows)


def practice_hint_and_second_try():
    """torva --practice: at the answer prompt F4 gives the climbing hints in a window over the
    answer typed so far; a wrong answer gets its verdict and a second try before the tutor's
    values."""
    w = work(extra={"TORVA.PRQ": STOP_BANK})
    with Session(TORVA, w, args=["--practice", "--seed", "3", "--name", "Ann Lee"]) as s, case(s):
        s.wait_for(r"Press SPACEBAR to proceed")
        s.send("Space")
        s.wait_for(r"Your Unknown")
        s.send("Enter")
        s.wait_for(r"exponential numbers \(Y/N\)")
        s.send("N")
        s.wait_for(r"decimal places")
        s.send("2")
        give(s, "Initial Velocity", "20.0")
        give(s, "Final Velocity", "0")
        not_given(s, "Displacement")
        give(s, "Time", "4.0")
        not_given(s, "Average Velocity")
        equation_3_then_answer(s)
        s.wait_for(r"Your Answer :  F4: a hint", what="the hint key named at the prompt")
        s.type("5")
        s.send("F4")
        hint = s.wait_for(r"V = U \+ \(A x T\) links U, V and T, which", what="the first hint")
        expect("Press SPACEBAR to go on." in hint, "the hint's window waits for Space")
        s.send("Space")
        s.send("F4")
        s.wait_for(r"With your numbers: 0 = 20\.0 \+ \(A x 4\.0\)", what="the second hint")
        s.send("Space")
        s.wait_for(r"Acceleration = 5 ", what="the answer typed before the hints")
        s.send("Enter")
        verdict = s.wait_for(r"wrong sign: which way did you take as positive\? Try once more,",
                             what="the second try")
        expect("or press the hint key (F4)." in verdict, "the second try names the hint key")
        expect("MY ANSWERS" not in verdict, "the tutor's values came before the second try")
        s.send("Space")
        s.send_bytes(b"-5.00")  # typed text that begins with "-" is no tmux flag
        s.send("Enter")
        s.wait_for(r"Right: it agrees with mine to the 3 figures you gave\.")
        s.wait_for(r"MY ANSWERS")
        s.send("Space")
        s.wait_for(r"Have you finished all your questions\?")
        s.send("Y")
        s.wait_for(r"1 question, 0 right first time")
        s.send("Space")
        end = s.wait_end()
        expect(end == "exit 0", "end after a practice question with hints: %s" % end)
        record = open(os.path.join(w, "PRACTICE.CSV"), "rb").read()
        expect(b",stop,U=20.0 V=0 T=4.0,answer,right,Ann Lee,3,5; -5.00,2,,no\r\n" in record,
               "record line: %r" % record)

def ctrl_c_during_a_long_draw():
    """torva --practice on a bank of 1 MiB of questions that no draw can answer: Ctrl+C while the
    tutor is still trying them ends it with 130, before it has tried them all."""
    bank = bytearray()
    i = 0
    while len(bank) < (1 << 20) - 200:
        bank += (b"QUESTION q%d\r\nTEXT Go {U}.\r\nGIVE U 1.0 2.0\r\nASK A how fast\r\n"
                 b"POSITIVE up\r\nEND\r\n" % i)
        i += 1
    w = work(extra={"TORVA.PRQ": bytes(bank)})
    with Session(TORVA, w, args=["--practice", "--seed", "5"]) as s, case(s):
        s.wait_for(r"Press SPACEBAR to proceed")
        s.send("Space")
        time.sleep(1)
        expect("TORVA.PRQ, line" not in s.screen(),
               "the draws ended before Ctrl+C: the test shows nothing")
        s.send("C-c")
        end = s.wait_end(timeout=5)
        expect(end == "exit 130", "Ctrl+C during the draws: %s" % end)
        s.check_restored()


if __name__ == "__main__":
    sys.exit(1 if run_cases({
        "keys, glyphs and colours": keys_glyphs_and_colours,
        "resize and Ctrl+C": resize_and_ctrl_c,
        "Ctrl+C from a shell": ctrl_c_from_a_shell,
        "missing ScreenNo.TXT": missing_configuration,
        "a whole problem": whole_problem,
        "the pad's check and hint": pad_check_and_hint,
        "a whole problem at 80 x 24": whole_problem_at_80_by_24,
        "a whole problem at 80 x 23": whole_problem_at_80_by_23,
        "the notice of a small window": small_window_notice,
        "a practice question": practice_question,
        "a hint and a second try in practice": practice_hint_and_second_try,
        "a practice question left with Esc": practice_left_with_esc,
        "Ctrl+C during a long draw": ctrl_c_during_a_long_draw,
    }) else 0)
