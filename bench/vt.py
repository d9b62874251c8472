"""A terminal for the whole-process benchmarks: pyte's screen, told a few things that xterm does
and pyte 0.8 does not, and the cost of painting one screen over another as an ideal painter
would.

Screens are compared as they look: a blank (or a glyph in its background colour) shows only its
background, reverse video is folded into the colours, and bold and blink matter only on a
glyph.
"""

import pyte

ESC = b"\x1b"
ST = b"\x1b\\"
# APC (the kitty graphics query and commands), DCS (sixel images), PM and SOS: strings pyte
# would show as text.
STRING_INTRODUCERS = (b"_", b"P", b"^", b"X")
LEAVE_ALTERNATE_SCREEN = b"\x1b[?1049l"


class Screen(pyte.Screen):
    """pyte's screen with colours kept as ANSI numbers (0 to 255, or "default"; pyte 0.8 folds
    the bright colours 90-97 and 100-107 into the dark ones), blink kept (in the italics slot:
    the programs never use italics), REP (CSI n b, repeat the last glyph) understood and ED
    filling the whole screen."""

    def __init__(self, columns, lines):
        super().__init__(columns, lines)
        self.last_glyph = None

    def draw(self, data):
        super().draw(data)
        if data:
            self.last_glyph = data[-1]

    def repeat_last(self, *params, private=False):
        if self.last_glyph is not None:
            super().draw(self.last_glyph * max(params[0] if params else 1, 1))

    def select_graphic_rendition(self, *attrs, private=False):
        if private:
            return
        attrs = list(attrs) or [0]
        change = {}
        i = 0
        while i < len(attrs):
            a = attrs[i]
            i += 1
            if a == 0:
                change.update(fg="default", bg="default", bold=False, italics=False,
                              underscore=False, strikethrough=False, reverse=False)
            elif a == 1:
                change["bold"] = True
            elif a == 22:
                change["bold"] = False
            elif a in (5, 6):
                change["italics"] = True  # blink
            elif a == 25:
                change["italics"] = False
            elif a == 7:
                change["reverse"] = True
            elif a == 27:
                change["reverse"] = False
            elif a == 4:
                change["underscore"] = True
            elif a == 24:
                change["underscore"] = False
            elif 30 <= a <= 37:
                change["fg"] = a - 30
            elif 90 <= a <= 97:
                change["fg"] = a - 90 + 8
            elif a == 39:
                change["fg"] = "default"
            elif 40 <= a <= 47:
                change["bg"] = a - 40
            elif 100 <= a <= 107:
                change["bg"] = a - 100 + 8
            elif a == 49:
                change["bg"] = "default"
            elif a in (38, 48) and i < len(attrs):
                key = "fg" if a == 38 else "bg"
                if attrs[i] == 5 and i + 1 < len(attrs):
                    change[key] = attrs[i + 1]
                    i += 2
                elif attrs[i] == 2 and i + 3 < len(attrs):
                    change[key] = "%02x%02x%02x" % tuple(attrs[i + 1:i + 4])
                    i += 4
                else:
                    i = len(attrs)
        self.cursor.attrs = self.cursor.attrs._replace(**change)

    def erase_in_display(self, how=0, private=False):
        # pyte 0.8 erases only the cells written before; a terminal with back-colour erase
        # fills every cell with the current background.
        super().erase_in_display(how, private)
        rows = {0: range(self.cursor.y + 1, self.lines), 1: range(self.cursor.y),
                2: range(self.lines), 3: range(self.lines)}.get(how, ())
        for y in rows:
            line = self.buffer[y]
            for x in range(self.columns):
                line[x] = self.cursor.attrs

    def report_device_attributes(self, *args, **kwargs):
        pass  # the benchmark answers the programs' queries itself

    def snapshot(self):
        """The screen as it looks: 25 rows of cells, each cell (glyph, fg, bg, bold, blink)
        with None where an attribute cannot be seen, and the cursor (x, y, hidden)."""
        rows = []
        for y in range(self.lines):
            line = self.buffer[y]
            row = []
            for x in range(self.columns):
                c = line[x]
                fg, bg = (c.bg, c.fg) if c.reverse else (c.fg, c.bg)
                if (c.data in (" ", "") or (fg == bg and fg != "default")) and not c.underscore:
                    row.append((" ", None, bg, None, None))
                else:
                    row.append((c.data, fg, bg, c.bold, c.italics))
            rows.append(tuple(row))
        return (tuple(rows), (self.cursor.x, self.cursor.y, self.cursor.hidden))


class Stream(pyte.ByteStream):
    csi = dict(pyte.ByteStream.csi, b="repeat_last")
    events = pyte.ByteStream.events | {"repeat_last"}


class Terminal:
    """Bytes in, screens out. Control strings (APC, DCS, PM, SOS) are dropped, also when they
    span two feeds; leaving the alternate screen shows a blank normal screen (as if the shell
    had cleared it) with the cursor at home."""

    def __init__(self, columns=80, lines=25):
        self.screen = Screen(columns, lines)
        self.stream = Stream(self.screen)
        self.in_string = False
        self.pending = b""

    def feed(self, data):
        """Feeds `data`; returns whether it left the alternate screen on the way."""
        data = self.pending + data
        self.pending = b""
        left = False
        out = bytearray()
        i = 0
        while i < len(data):
            if self.in_string:
                end = data.find(ST, i)
                if end < 0:
                    if data.endswith(ESC):
                        self.pending = ESC
                    break
                self.in_string = False
                i = end + len(ST)
                continue
            esc = data.find(ESC, i)
            if esc < 0:
                out += data[i:]
                break
            out += data[i:esc]
            rest = data[esc:esc + len(LEAVE_ALTERNATE_SCREEN)]
            if len(rest) < 2 or (len(rest) < len(LEAVE_ALTERNATE_SCREEN) and
                                 LEAVE_ALTERNATE_SCREEN.startswith(rest)):
                self.pending = data[esc:]  # finished by the next feed
                break
            if rest[1:2] in STRING_INTRODUCERS:
                self.in_string = True
                i = esc + 2
            elif rest == LEAVE_ALTERNATE_SCREEN:
                self.stream.feed(bytes(out))
                out = bytearray()
                self.screen.reset()
                self.screen.last_glyph = None
                left = True
                i = esc + len(LEAVE_ALTERNATE_SCREEN)
            else:
                out += ESC
                i = esc + 1
        self.stream.feed(bytes(out))
        return left

    def snapshot(self):
        return self.screen.snapshot()


def blank_snapshot(columns=80, lines=25):
    return Terminal(columns, lines).snapshot()


# The cost of painting, in bytes, as the shortest sequences of xterm (and terminfo's
# xterm-256color) would do it: cursor movement (CUP, HPA/CHA, VPA, CUF, CUB, CUD, CUU, CR, LF
# with the tty's output processing turning it into CR LF, BS), SGR with the 16 colours, glyphs
# in UTF-8, REP for a repeated glyph, ECH and EL (with back-colour erase) for blanks.

def digits(n):
    return len(str(n))


def csi_cost(n, final_default=1):
    """Bytes of CSI n F, the parameter left out where it is the default."""
    return 3 if n == final_default else 3 + digits(n)


def horizontal_cost(cx, x):
    if cx == x:
        return 0
    best = 3 + (digits(x + 1) if x > 0 else 0)  # CHA / HPA
    if x == 0:
        best = min(best, 1)  # CR
    else:
        best = min(best, 1 + csi_cost(x))  # CR, CUF
    if x > cx:
        best = min(best, csi_cost(x - cx))  # CUF
    else:
        best = min(best, cx - x, csi_cost(cx - x))  # BS, CUB
    return best


def move_cost(cx, cy, x, y):
    """From the cursor at (cx, cy) (cx may be 80: a wrap pending after the last column) to
    (x, y)."""
    pending = cx >= 80
    if pending:
        cx = 79
    if (cx, cy) == (x, y):
        return 3 + digits(x + 1) if pending else 0  # CHA clears the pending wrap
    # CUP, with the parameters that are 1 left out.
    cup = 3 + (digits(y + 1) if y > 0 else 0) + (1 + digits(x + 1) if x > 0 else 0)
    if y == cy:
        return min(cup, horizontal_cost(cx, x))
    best = min(cup, 3 + digits(y + 1) + horizontal_cost(cx, x))  # VPA keeps the column
    if y > cy:
        best = min(best, csi_cost(y - cy) + horizontal_cost(cx, x))  # CUD
        best = min(best, (y - cy) + horizontal_cost(0, x))  # LF, which the tty makes CR LF
    else:
        best = min(best, csi_cost(cy - y) + horizontal_cost(cx, x))  # CUU
    return best


def colour_code(value, background):
    if value == "default":
        return "49" if background else "39"
    if isinstance(value, int) and value < 8:
        return ("4" if background else "3") + str(value)
    if isinstance(value, int) and value < 16:
        return ("10" if background else "9") + str(value - 8)
    if isinstance(value, int):
        return ("48;5;" if background else "38;5;") + str(value)
    return ("48;2;" if background else "38;2;") + ";".join(
        str(int(value[i:i + 2], 16)) for i in (0, 2, 4))


DEFAULT_PEN = ("default", "default", False, False)  # fg, bg, bold, blink


def sgr_cost(pen, want):
    """Bytes to go from `pen` to `want` (fg, bg, bold, blink; None: any) and the new pen."""
    fg, bg, bold, blink = want
    codes = []
    new = list(pen)
    for i, (have, need) in enumerate(zip(pen, want)):
        if need is None or have == need:
            continue
        new[i] = need
        if i == 0:
            codes.append(colour_code(need, False))
        elif i == 1:
            codes.append(colour_code(need, True))
        elif i == 2:
            codes.append("1" if need else "22")
        else:
            codes.append("5" if need else "25")
    incremental = 0 if not codes else 3 + len(";".join(codes))
    # A reset first, then what is not the default.
    reset_pen = list(DEFAULT_PEN)
    reset_codes = [""]
    for i, need in enumerate(want):
        if need is None or need == DEFAULT_PEN[i]:
            continue
        reset_pen[i] = need
        reset_codes.append(colour_code(need, False) if i == 0 else colour_code(need, True)
                           if i == 1 else "1" if i == 2 else "5")
    reset = 3 if len(reset_codes) == 1 else 3 + len(";".join(reset_codes))
    if incremental <= reset:
        return incremental, tuple(new)
    return reset, tuple(reset_pen)


def is_blank(cell):
    return cell[0] == " "


def pen_of(cell):
    return (cell[1], cell[2], cell[3], cell[4])


def glyph_bytes(cell):
    return len(cell[0].encode("utf-8")) if cell[0] else 0


class Painter:
    """A painter that knows the screen shown and turns it into the next with the fewest bytes:
    each changed cell's glyph, the shortest cursor movement between runs of changed cells (a
    control sequence, or the unchanged cells between written again) and the shortest colour
    change. With `erase_and_repeat`, runs of one glyph may be written with REP and runs of
    blanks erased with ECH or EL, as an ideal painter would; without, every changed cell costs
    its glyph. Between screens it keeps the SGR pen."""

    def __init__(self, erase_and_repeat=False):
        self.pen = DEFAULT_PEN
        self.erase_and_repeat = erase_and_repeat

    def paint_cost(self, before, after):
        """Bytes needed to turn screen `before` into `after` (snapshots); with
        `erase_and_repeat` also by erasing the whole screen (ED) in the background most blanks
        of `after` have, then painting."""
        start = self.pen
        cost, pen = self._diff_cost(before, after, start)
        if self.erase_and_repeat:
            blanks = [c[2] for row in after[0] for c in row if is_blank(c)]
            if blanks:
                bg = max(set(blanks), key=blanks.count)
                erase, erase_pen = sgr_cost(start, (None, bg, None, None))
                cleared = (tuple(tuple((" ", None, bg, None, None) for _ in row)
                                 for row in after[0]), before[1])
                rest, rest_pen = self._diff_cost(cleared, after, erase_pen)
                if erase + 4 + rest < cost:
                    cost, pen = erase + 4 + rest, rest_pen
        self.pen = pen
        return cost

    def _diff_cost(self, before, after, pen):
        rows0, (cx, cy, hidden0) = before
        rows1, (tx, ty, hidden1) = after
        total = 0
        for y in range(len(rows1)):
            old, new = rows0[y], rows1[y]
            changed = [x for x in range(len(new)) if old[x] != new[x]]
            if not changed:
                continue
            plans = [self._row_plan(new, old, changed, y, cx, cy, pen, None)]
            # Erase to the end of the line when the row ends in blanks of one background.
            tail = len(new)
            while tail > 0 and is_blank(new[tail - 1]) and new[tail - 1][2] == new[-1][2]:
                tail -= 1
            if (self.erase_and_repeat and tail < len(new) and is_blank(new[-1]) and
                    changed[-1] >= tail):
                plans.append(self._row_plan(new, old, changed, y, cx, cy, pen, tail))
            cost, cx, cy, pen = min(plans, key=lambda p: p[0])
            total += cost
        if not hidden1:
            total += move_cost(cx, cy, tx, ty)
        if hidden0 != hidden1:
            total += 6  # DECTCEM
        return total, pen

    def _row_plan(self, new, old, changed, y, cx, cy, pen, erase_from):
        cost = 0
        xs = [x for x in changed if erase_from is None or x < erase_from]
        runs = []
        for x in xs:
            if runs and x == runs[-1][1]:
                runs[-1][1] = x + 1
            else:
                runs.append([x, x + 1])
        for start, end in runs:
            # Reach the run: move, or write the unchanged cells between when that is cheaper.
            move = move_cost(cx, cy, start, y)
            if cy == y and cx < start:
                through = 0
                through_pen = pen
                for x in range(cx, start):
                    c, through_pen = self._cell_cost(new[x], through_pen)
                    through += c
                if through < move:
                    cost += through
                    pen = through_pen
                    cx = start
                    move = 0
            cost += move
            cx, cy = start, y
            x = start
            while x < end:
                cell = new[x]
                n = 1
                while x + n < end and new[x + n] == cell:
                    n += 1
                c, pen = sgr_cost(pen, pen_of(cell))
                cost += c
                g = glyph_bytes(cell)
                options = [g * n]
                if n > 1 and self.erase_and_repeat:
                    options.append(g + csi_cost(n - 1))  # REP
                    if is_blank(cell) and x + n < end:
                        options.append(csi_cost(n) + csi_cost(n))  # ECH, CUF
                    elif is_blank(cell):
                        options.append(csi_cost(n))  # ECH, the cursor stays
                cost += min(options)
                x += n
            cx = end
        if erase_from is not None:
            first = max(erase_from, next(x for x in changed if x >= erase_from))
            cost += move_cost(cx, cy, first, y)
            c, pen = sgr_cost(pen, (None, new[-1][2], None, None))
            cost += c + 3  # EL
            cx, cy = first, y
        return cost, cx, cy, pen

    def _cell_cost(self, cell, pen):
        c, pen = sgr_cost(pen, pen_of(cell))
        return c + glyph_bytes(cell), pen
