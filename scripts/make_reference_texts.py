#!/usr/bin/env python3
"""Writes the tutor's four reference texts and its practice questions into data/.

The files are DOS text files in code page 437 with CR LF line ends. The
texts below are written with the Unicode forms of the few code page 437
characters they use; Δ (the "change in" sign) becomes byte 7Fh, which
the tutor draws as Δ and Python's cp437 codec does not map.

Layout rules checked here (and again by tests/reference_files_test.cpp):
  TORVA.HLP  15 lines of at most 72 characters
  TORVA.DEF  15 lines of at most 72 characters
  TORVA.EQN  16 lines of at most 70 characters; line 16 at most 13, since
             the spacebar prompt covers it from its 14th character on
  TORVA.PRQ  the practice questions (scripts/practice_bank.py), lines of
             at most 72 characters; the program reads it itself
  TORVA.DER  112 lines (seven screens of 16) of at most 72 characters,
             with blanks where the program draws a formula in yellow:
             screen 4 line 7 characters 24-33, screens 6 and 7 line 4
             characters 18-30; no spacebar prompt, which the program
             draws below every screen's 16 lines.

Run from anywhere: python3 scripts/make_reference_texts.py
"""

from pathlib import Path

import practice_bank

DATA = Path(__file__).resolve().parent.parent / "data"

# Where the program draws its formulas over the derivation screens:
# (screen, line, first character, width), all 1-based.
FORMULA_GAPS = [(4, 7, 24, 10), (6, 4, 18, 13), (7, 4, 18, 13)]

# The program draws the spacebar prompt of every derivation screen in the
# row below the screen's 16 lines, so the texts carry none.


def beside(left, right, column=30):
    """Two columns: `right` starts at character `column`."""
    assert len(left) == len(right)
    lines = []
    for a, b in zip(left, right):
        assert len(a) <= column - 3, a
        lines.append((a.ljust(column - 1) + b).rstrip())
    return lines


def gap(left, first, width, right=""):
    """A line with `width` blanks from character `first` on, for a formula
    that the program writes there."""
    assert len(left) <= first - 2, left
    assert right == "" or right.startswith(" "), right
    return left.ljust(first - 1) + " " * width + right


HELP = [
    " Work each question in steps: choose your unknown, type the values the",
    " question gives, pick an equation, use the pad; I judge your answer.",
    " KEYS while I wait (or CTRL+G, E, T, R, N for F1 to F5; CTRL+K is F10):",
    "   F1  this help      F2  equations      F3  definitions",
    "   F4  derivations    F5  notice         ESC leave (asks to confirm)",
    " MENUS: move the red bar with the up and down arrows, then ENTER.",
    " Y/N QUESTIONS: Y for yes, N or SPACEBAR for no.  When I ask whether",
    "   you want to leave or have finished: Y for yes, N or ENTER for no.",
    " VALUES and ANSWERS: a number, a unit if you like, then ENTER: 9.8  -3",
    "   4.53E2  4.53E-2  80 km/h  5 min  20 cm  3 m/s2  0.5 g; a bare number",
    "   is SI (m, s, m/s, m/s²).  A - sign for the negative way; ESC clears.",
    " WORKING PAD: type your working; arrows, HOME, END, PgUp, PgDn move,",
    "   ENTER starts a new entry, F10 clears one, F3 checks it, F4 gives a",
    "   hint (the next each time), F1 lists the keys; ESC to answer.",
    " If I refuse the data, I say why; you start again with the unknown.",
]

DEFINITIONS = [
    " VELOCITY is speed in a stated direction.  On a straight line one",
    " direction is taken as positive; a velocity, displacement or",
    " acceleration pointing the other way is then a negative number.",
    "",
    " A    ACCELERATION: the rate of change of velocity, A = ΔV / T, where",
    "      ΔV = V - U is the change in velocity.  Unit: m/s² (metres per",
    "      second per second).",
    " U    INITIAL VELOCITY: the velocity at the start of the time T (m/s).",
    " V    FINAL VELOCITY: the velocity at the end of the time T (m/s).",
    " S    DISPLACEMENT: how far, and in which direction, the body ends up",
    "      from its starting point.  Unit: metres (m).",
    " T    TIME: how long the motion being studied lasts, in seconds (s).",
    " av V AVERAGE VELOCITY: displacement divided by time, S / T (m/s).",
    " UNIFORM ACCELERATION: the velocity changes by equal amounts in equal",
    " times, however short; A keeps the same value throughout the motion.",
]

PLAN = [
    "For every question in your textbook I will lead you through these",
    "steps:",
    "",
    " 1. Choose the quantity the question asks for: your UNKNOWN.",
    " 2. Choose how numbers are shown: exponential form or a fixed number",
    "    of decimal places.",
    " 3. Answer Y or N for each quantity the question may give, and type",
    "    the value of each one it does give (in m, s, m/s or m/s²).",
    " 4. Pick the equation that links your unknown to the given values.",
    " 5. Work the problem out on the WORKING PAD; press ESC when done.",
    " 6. Type your answer and compare it with MY ANSWERS.",
    " 7. For an equation with A in it I can draw graphs of A, V and S",
    "    against time, if a graphics adapter has been chosen with SETUP.",
    "F1 to F5 on the bottom line show help and reference pages whenever",
    "I wait for a key press.  ESC lets you leave the tutor.",
    "P: practice",
]

F = " " * 17  # formulas stand from character 18 on

DERIVATION_SCREENS = [
    [  # 1: the starting points
        " The five equations of motion all follow from two definitions and",
        " one assumption.  U is the velocity at the start, V the velocity at",
        " the end, S the displacement and T the time taken.",
        "",
        " Definition of acceleration, the rate of change of velocity:",
        "",
        F + "A = ΔV / T = (V - U) / T                     (a)",
        F + "(ΔV, the change in velocity, is V - U.)",
        "",
        " Definition of average velocity, the displacement per unit time:",
        "",
        F + "av V = S / T                                 (b)",
        "",
        " Assumption: the acceleration is UNIFORM.  A does not change, so the",
        " velocity changes by the same amount in every second of the motion.",
        "",
    ],
    [  # 2: equation 1
        " EQUATION 1 :   av V = ½(V + U)",
        " ----------",
        " With uniform acceleration the velocity changes steadily from U to V,",
        " so a graph of velocity against time is a straight line:",
        "",
    ]
    + beside(
        [
            "   velocity",
            "       V │         /",
            "         │       /",
            "         │     /",
            "         │   /",
            "       U │ /",
            "         │",
            "         └────────── time",
            "         0         T",
        ],
        [
            "",
            "Half-way through the time the velocity is",
            "half-way between U and V.  Each moment",
            "before then, when the velocity is below",
            "that value, is matched by a moment after,",
            "when it is above it by the same amount.",
            "So the average velocity is the half-way",
            "value:",
            "            av V = ½(V + U)",
        ],
    )
    + [
        " Uniform acceleration is enough for this, though not needed: it can",
        " hold by chance in other motions, but then it is not to be relied on.",
    ],
    [  # 3: equation 2
        " EQUATION 2 :   av V = S / T",
        " ----------",
        " This is definition (b) itself: the average velocity is the",
        " displacement divided by the time taken.  Unlike equation 1 it holds",
        " for ANY motion, whether the acceleration is uniform or not.",
        "",
        " Multiplying both sides by T gives the displacement:",
        "",
        F + "S = av V x T                                 (c)",
        "",
        " With uniform acceleration, equation 1 may be put in place of av V:",
        "",
        F + "S = ½(V + U) x T                             (d)",
        "",
        " On the velocity-time graph, S is the area between the sloping line",
        " and the zero line, counted negative where the line is below zero.",
    ],
    [  # 4: equation 3
        " EQUATION 3 :   V = U + (A x T)",
        " ----------",
        " Rearrange definition (a) step by step:",
        " Definition (a):       A = (V - U) / T",
        " Multiply by T:        A x T = V - U",
        " Add U to both sides:  U + (A x T) = V",
        gap(" Swap the two sides:", 24, 10),
        "",
        " Here AT means A x T.  In words: the final velocity is the initial",
        " velocity plus the velocity gained, which is A metres per second in",
        " each of the T seconds.  If A is negative, V is less than U: a body",
        " moving in the positive direction is then slowing down.",
        "",
        " Equation 3 does not contain S, so it can be used without knowing",
        " the displacement.",
        "",
    ],
    [  # 5: equation 4, first part
        " EQUATION 4 :   V² = U² + 2AS",
        " ----------",
        " This equation links V, U, A and S without the time T.  Start from",
        " (d) of screen 3:",
        "",
        F + "S = ½(V + U) x T",
        "",
        " From equation 3, V - U = A x T, so the time is  T = (V - U) / A.",
        " Put this in place of T:",
        F + "S = ½(V + U) x (V - U) / A",
        "",
        " Multiplying out the brackets, (V + U) x (V - U) = V² - U², so",
        F + "S = (V² - U²) / (2A)",
        "",
        "",
        "",
    ],
    [  # 6: equation 4 ends, equation 5 begins
        " Multiply both sides by 2A:",
        F + "2AS = V² - U²",
        " then add U² to both sides, which gives",
        gap("", 18, 13),
        "",
        " (Dividing by A needs A to be non-zero.  When A = 0 the velocity",
        " stays the same, V = U, and equation 4 still holds: V² = U².)",
        " Equation 4 does not contain T: it can be used without the time.",
        "",
        " EQUATION 5 :   S = UT + ½AT²",
        " ----------",
        " This equation links S, U, A and T without the final velocity V.",
        " Start again from (d), and put U + AT (equation 3) in place of V:",
        "",
        F + "S = ½(U + AT + U) x T",
        "",
    ],
    [  # 7: equation 5 ends; summary
        " Collect the two U terms in the bracket, U + U = 2U:",
        F + "S = ½(2U + AT) x T",
        " Multiply out: ½ x 2U x T = UT and ½ x AT x T = ½AT², which gives",
        gap("", 18, 13),
        "",
        " Equation 5 does not contain V: it can be used without the final",
        " velocity.",
        "",
        " SUMMARY  (equations 1, 3, 4 and 5 need uniform acceleration)",
        "   1   av V = ½(V + U)        links av V, U and V",
        "   2   av V = S / T           links av V, S and T",
        "   3   V = U + (A x T)        links V, U, A and T",
        "   4   V² = U² + 2AS          links V, U, A and S",
        "   5   S = UT + ½AT²          links S, U, A and T",
        " Pick one whose quantities, apart from your unknown, are all given.",
        "",
    ],
]


def encode(lines):
    out = bytearray()
    for line in lines:
        out += line.replace("Δ", "\x7f").encode("cp437") + b"\r\n"
    return bytes(out)


def check(name, lines, count, width):
    assert len(lines) == count, (name, len(lines))
    for number, line in enumerate(lines, 1):
        assert len(line) <= width, (name, number, len(line), line)
        assert line == line.rstrip(), (name, number, "trailing blanks")


def main():
    check("TORVA.HLP", HELP, 15, 72)
    check("TORVA.DEF", DEFINITIONS, 15, 72)
    check("TORVA.EQN", PLAN, 16, 70)
    assert len(PLAN[15]) <= 13
    for screen in DERIVATION_SCREENS:
        assert len(screen) == 16, screen[0]
    derivations = [line for screen in DERIVATION_SCREENS for line in screen]
    # The formula lines keep their blanks only up to where the line ends.
    derivations = [line.rstrip() for line in derivations]
    check("TORVA.DER", derivations, 112, 72)
    assert not any("SPACEBAR" in line for line in derivations)
    for screen, line, first, width in FORMULA_GAPS:
        text = derivations[(screen - 1) * 16 + line - 1].ljust(first + width)
        assert text[first - 2 : first + width] == " " * (width + 2), (screen, line)

    bank = practice_bank.lines()
    for number, line in enumerate(bank, 1):
        assert len(line) <= 72, ("TORVA.PRQ", number, line)
    for name, lines in [
        ("TORVA.HLP", HELP),
        ("TORVA.DEF", DEFINITIONS),
        ("TORVA.EQN", PLAN),
        ("TORVA.DER", derivations),
        ("TORVA.PRQ", bank),
    ]:
        (DATA / name).write_bytes(encode(lines))


if __name__ == "__main__":
    main()
