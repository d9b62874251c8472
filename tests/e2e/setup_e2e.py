#!/usr/bin/env python3
"""End-to-end test of the real setup in tmux: the framed question, Y, the adapter menu (in
graphics mode, shown as character art in tmux), an ignored key, then 3; "ScreenNo.TXT" replaced
by the single byte "3" and the terminal given back.

Usage: setup_e2e.py PATH_TO_setup DATA_DIR
"""

import os
import re
import sys

sys.dont_write_bytecode = True  # nothing written into the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from tmux_harness import Failure, Session, case, make_workdir, run_cases  # noqa: E402

SETUP, DATA = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])


def expect(condition, message):
    if not condition:
        raise Failure(message)


def screen_file(work):
    with open(os.path.join(work, "ScreenNo.TXT"), "rb") as f:
        return f.read()


def yes_then_ega():
    # An old file of other content is replaced whole.
    w = make_workdir(DATA, screen_no="4\r\n0 old\r\n")
    with Session(SETUP, w) as s, case(s):
        question = s.wait_for(r"Decision :")
        for text in ("SETUP", "Do you have a graphics", "card in your computer?",
                     "Y - Yes        N - No"):
            expect(text in question, "question lacks %r" % text)
        expect(re.search(r"╔═{26}╗", question) and re.search(r"╚═{26}╝", question),
               "the question's double-line frame")
        coloured = s.screen(escapes=True)
        expect("\x1b[95mSETUP" in coloured, "SETUP not light magenta")
        expect("\x1b[93mDecision :" in coloured, "Decision not yellow")
        # Keys other than Y and N leave the question standing.
        s.send("x")
        s.send("Enter")
        s.wait_stable()
        expect(screen_file(w) == b"4\r\n0 old\r\n", "file written before an answer")
        s.send("Y")
        menu = s.wait_for(r"Select by number")
        for text in ("1. Hercules Screen", "2. CGA Screen", "3. EGA Screen", "4. VGA Screen"):
            expect(text in menu, "menu lacks %r" % text)
        expect("Decision :" not in menu, "the question is still shown under the menu")
        expect(screen_file(w) == b"1", "file after Y: %r" % screen_file(w))
        s.send("7")
        s.wait_stable()
        expect("Select by number" in s.screen() and s.ended() is None, "7 was not ignored")
        s.send("3")
        end = s.wait_end()
        expect(end == "exit 0", "setup ended with %s" % end)
        s.check_restored()
        expect(screen_file(w) == b"3", "file after 3: %r" % screen_file(w))


if __name__ == "__main__":
    sys.exit(1 if run_cases({"Y then 3": yes_then_ega}) else 0)
