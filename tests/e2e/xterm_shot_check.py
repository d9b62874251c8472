"""Checks a screenshot of torva's xterm window (a binary PPM of the whole window).

Usage: xterm_shot_check.py SHOT.ppm CHECK CELL_WIDTH CELL_HEIGHT [BORDER]
CHECK is one of:
  title  the first text screen: the title bar on a blue background, the double-line frame below
         it drawn as lines (the code page 437 box glyphs found in the font)
  page1  graph page 1 as a sixel image of the braking car: both frames (red axes, light blue
         edges and grid), the constant acceleration as a yellow horizontal line half way up,
         the velocity as a falling line (and not a rising one)
  page2  graph page 2: both frames, the falling velocity line above, the displacement curve
         rising and flattening out below
  text   the text screen after the graphs: no pixel of the image's colours left, the screen
         cleared except for the prompt window on the bottom rows
BORDER is xterm's internal border in pixels (default 2).
Exits 0 when the screenshot passes, 1 with the reasons otherwise.

The page is checked where the front end puts it: centred on whole cells in the text area's 80
columns by 24 rows, at its own 640 x 480 shape, a whole multiple of its size where they (at
most 1000 pixels a side) hold it, else as large as they allow, so that a scrolled screen, an
image left in the corner or a wrongly fitted image fails. The image's colours are the DOS palette as sixel percentages
(light blue 33/33/100 % is 84,84,255), which xterm's own 16 colours (for example 5c5cff) do
not match: only the image can produce them.
"""

import sys

BORDER = 2  # xterm's internal border, pixels (set from the command line)
TOLERANCE = 4  # per channel

RED = (171, 0, 0)
LIGHT_BLUE = (84, 84, 255)
YELLOW = (255, 255, 84)
WHITE = (255, 255, 255)

# The VGA page's geometry (640 x 480): frames with their origin at (100, y), edges 37 and 187
# rows below it, 400 columns wide, grid every 80 columns and 30 rows.
UPPER_Y, LOWER_Y = 2, 212
FRAME_TOP, FRAME_BOTTOM, FRAME_LEFT, FRAME_RIGHT = 37, 187, 100, 500
GRID_X, GRID_Y = 80, 30


def read_ppm(path):
    with open(path, "rb") as f:
        data = f.read()
    fields = []
    pos = 0
    while len(fields) < 4:
        while data[pos:pos + 1].isspace():
            pos += 1
        if data[pos:pos + 1] == b"#":
            pos = data.index(b"\n", pos) + 1
            continue
        start = pos
        while not data[pos:pos + 1].isspace():
            pos += 1
        fields.append(data[start:pos])
    if fields[0] != b"P6" or int(fields[3]) != 255:
        raise SystemExit("not an 8-bit binary PPM: %s" % path)
    width, height = int(fields[1]), int(fields[2])
    pixels = data[pos + 1:pos + 1 + width * height * 3]
    return width, height, pixels


class Shot:
    def __init__(self, path):
        self.width, self.height, self.pixels = read_ppm(path)

    def at(self, x, y):
        if x < 0 or y < 0 or x >= self.width or y >= self.height:
            return (0, 0, 0)
        i = (y * self.width + x) * 3
        return tuple(self.pixels[i:i + 3])

    def count(self, colour, x0=0, y0=0, x1=None, y1=None):
        """Pixels like `colour` in [x0, x1) x [y0, y1)."""
        x0, y0 = max(x0, 0), max(y0, 0)
        x1 = self.width if x1 is None else min(x1, self.width)
        y1 = self.height if y1 is None else min(y1, self.height)
        if x1 <= x0 or y1 <= y0:
            return 0
        lows = [max(c - TOLERANCE, 0) for c in colour]
        highs = [min(c + TOLERANCE, 255) for c in colour]
        n = 0
        for y in range(y0, y1):
            row = self.pixels[(y * self.width + x0) * 3:(y * self.width + x1) * 3]
            channels = [row[k::3] for k in range(3)]
            for r, g, b in zip(*channels):
                if lows[0] <= r <= highs[0] and lows[1] <= g <= highs[1] and lows[2] <= b <= highs[2]:
                    n += 1
        return n


def like(pixel, colour):
    return all(abs(a - b) <= TOLERANCE for a, b in zip(pixel, colour))


def fit_four_by_three(avail_width, avail_height):
    # Whole multiples of the 640 x 480 page where they fit, else the largest 4:3 size.
    factor = min(avail_width // 640, avail_height // 480)
    if factor >= 1:
        return 640 * factor, 480 * factor
    width = min(avail_width, avail_height * 4 // 3)
    return max(width, 1), max(width * 3 // 4, 1)


class Page:
    """Maps the 640 x 480 page's coordinates to the screenshot's pixels."""

    def __init__(self, shot, cell_width, cell_height):
        self.shot = shot
        self.width, self.height = fit_four_by_three(min(80 * cell_width, 1000),
                                                    min(24 * cell_height, 1000))
        # Centred on whole cells: the columns and rows left over are shared out, the odd one
        # going right and below.
        used_columns = -(-self.width // cell_width)
        used_rows = -(-self.height // cell_height)
        self.left = BORDER + (80 - used_columns) // 2 * cell_width
        self.top = BORDER + (24 - used_rows) // 2 * cell_height

    def point(self, x, y):
        # The middle of the screenshot pixels that show page pixel (x, y).
        return (self.left + int((x + 0.5) * self.width / 640),
                self.top + int((y + 0.5) * self.height / 480))

    def near(self, x, y, colour, reach=2):
        """Whether page pixel (x, y) shows in `colour` within `reach` screenshot pixels."""
        px, py = self.point(x, y)
        return any(like(self.shot.at(px + dx, py + dy), colour)
                   for dy in range(-reach, reach + 1) for dx in range(-reach, reach + 1))

    def share(self, points, colour):
        points = list(points)
        return sum(1 for x, y in points if self.near(x, y, colour)) / len(points)


def check_frame(page, y, name, problems):
    top, bottom = y + FRAME_TOP, y + FRAME_BOTTOM
    rows = range(top + 4, bottom - 3)
    columns = range(FRAME_LEFT + 4, FRAME_RIGHT - 3)
    share = page.share([(FRAME_LEFT, r) for r in rows], RED)
    if share < 0.95:
        problems.append("%s frame: red vertical axis at %.0f%% of its rows" % (name, 100 * share))
    share = page.share([(c, bottom) for c in columns], RED)
    if share < 0.95:
        problems.append("%s frame: red time axis at %.0f%% of its columns" % (name, 100 * share))
    # Texts clear the grid behind them: at least a quarter of each line must show (the longest
    # caption covers 293 of the 400 columns). The top edge
    # of a frame whose values all lie below zero is the red zero level.
    for k in range(0, 5):
        points = [(c, top + k * GRID_Y) for c in columns]
        share = page.share(points, LIGHT_BLUE)
        if k == 0:
            share = max(share, page.share(points, RED))
        if share < 0.25:
            problems.append("%s frame: light blue grid row %d at %.0f%%" % (name, k, 100 * share))
    for k in range(1, 6):
        share = page.share([(FRAME_LEFT + k * GRID_X, r) for r in rows], LIGHT_BLUE)
        if share < 0.6:
            problems.append("%s frame: light blue grid column %d at %.0f%%" % (name, k, 100 * share))


# The problem is a car braking to rest: U = 20, A = -5, T = 4, so V = 0 and S = 40. Each frame's
# vertical axis holds zero and runs in five round steps: the velocity, on 0 to 25, falls from
# 20 at the left to 0 at the bottom right corner; the displacement s = 20 t - 2.5 t^2, on 0 to
# 50, rises from 0 to 40, flattening out; the constant acceleration, on -10 to 0, lies half way
# up, its zero level at the frame's top.


def falling(y):
    rise = FRAME_BOTTOM - FRAME_TOP
    return [(x, y + FRAME_BOTTOM - round(rise * 20 / 25 * (1 - (x - FRAME_LEFT) / 400)))
            for x in range(104, 497, 2)]


def rising(y):
    rise = FRAME_BOTTOM - FRAME_TOP
    return [(x, y + FRAME_BOTTOM - round(rise * 20 / 25 * (x - FRAME_LEFT) / 400))
            for x in range(104, 497, 2)]


def horizontal(y):
    return [(x, y + (FRAME_TOP + FRAME_BOTTOM + 1) // 2) for x in range(104, 497, 2)]


def braking_curve(y):
    rise = FRAME_BOTTOM - FRAME_TOP
    points = []
    for i in range(1, 101):
        f = i / 100
        points.append((100 + 4 * i, y + FRAME_BOTTOM - round(rise * 40 / 50 * (2 * f - f * f))))
    return points


def check_line(page, points, name, problems, expected=True):
    share = page.share(points, YELLOW)
    if expected and share < 0.85:
        problems.append("%s: yellow at %.0f%% of its points" % (name, 100 * share))
    if not expected and share > 0.3:
        problems.append("%s: yellow at %.0f%% of its points, where the other page has it" %
                        (name, 100 * share))


def check_page(shot, number, cell_width, cell_height):
    page = Page(shot, cell_width, cell_height)
    problems = []
    check_frame(page, UPPER_Y, "upper", problems)
    check_frame(page, LOWER_Y, "lower", problems)
    if number == 1:
        check_line(page, horizontal(UPPER_Y), "constant acceleration", problems)
        check_line(page, falling(LOWER_Y), "falling velocity line below", problems)
        check_line(page, rising(LOWER_Y), "a rising velocity line below", problems,
                   expected=False)
        check_line(page, braking_curve(LOWER_Y), "displacement curve", problems, expected=False)
    else:
        check_line(page, falling(UPPER_Y), "falling velocity line above", problems)
        check_line(page, rising(UPPER_Y), "a rising velocity line above", problems,
                   expected=False)
        check_line(page, braking_curve(LOWER_Y), "displacement curve", problems)
        check_line(page, horizontal(UPPER_Y), "constant acceleration", problems, expected=False)
    # Titles, labels and notes: yellow titles above each frame, white texts.
    x0, y0 = page.left, page.top
    x1, y1 = page.left + page.width, page.top + page.height
    white = shot.count(WHITE, x0, y0, x1, y1)
    scale = page.width / 640
    if white < 1500 * scale * scale:
        problems.append("only %d white pixels of texts in the page" % white)
    titles = shot.count(YELLOW, x0, y0, x1, page.point(0, 30)[1])
    if titles < 300 * scale * scale:
        problems.append("only %d yellow pixels in the upper title's rows" % titles)
    # Nothing of the page outside the image: it is not drawn twice nor shifted.
    outside = (shot.count(LIGHT_BLUE, x1 + 2, 0) + shot.count(LIGHT_BLUE, 0, y1 + 2) +
               shot.count(LIGHT_BLUE, 0, 0, x0 - 2) + shot.count(LIGHT_BLUE, 0, 0, None, y0 - 2))
    if outside > 0:
        problems.append("%d light blue pixels outside the page's place" % outside)
    return problems


def longest_run(shot, y, x0, x1):
    best = run = 0
    previous = None
    for x in range(x0, x1):
        p = shot.at(x, y)
        run = run + 1 if p == previous and p != (0, 0, 0) else (1 if p != (0, 0, 0) else 0)
        previous = p
        best = max(best, run)
    return best


def check_title(shot, cell_width, cell_height):
    problems = []
    x0, x1 = BORDER, BORDER + 80 * cell_width
    # Row 1: the title bar, white and yellow texts on blue.
    top = BORDER
    blue = sum(1 for y in range(top, top + cell_height) for x in range(x0, x1)
               if shot.at(x, y)[2] >= 150 and max(shot.at(x, y)[:2]) <= 60)
    if blue < 0.6 * 80 * cell_width * cell_height:
        problems.append("the title bar is not on blue (%d blue pixels)" % blue)
    # Row 2: "╔═══...═══╗", two long lines across the row.
    runs = [longest_run(shot, y, x0, x1) for y in range(top + cell_height, top + 2 * cell_height)]
    lines = sum(1 for r in runs if r >= 76 * cell_width)
    if lines < 2:
        problems.append("the frame's double line is not drawn (longest runs %s)" % sorted(runs)[-3:])
    return problems


def check_text(shot, cell_width, cell_height):
    problems = []
    for colour, name in ((RED, "red"), (LIGHT_BLUE, "light blue"), (YELLOW, "yellow")):
        n = shot.count(colour)
        if n > 0:
            problems.append("%d %s pixels of the image are left" % (n, name))
    # The screen was cleared: everything above the prompt window (rows 23 to 25) is black.
    above = BORDER + 22 * cell_height
    lit = sum(1 for y in range(BORDER, above) for x in range(BORDER, BORDER + 80 * cell_width)
              if shot.at(x, y) != (0, 0, 0))
    if lit > 0:
        problems.append("%d lit pixels above the prompt window" % lit)
    prompt = shot.count(WHITE, BORDER, above, BORDER + 80 * cell_width, BORDER + 25 * cell_height)
    if prompt < 20 * cell_width:
        problems.append("no prompt window on the bottom rows (%d white pixels)" % prompt)
    return problems


def main():
    global BORDER
    if len(sys.argv) not in (5, 6):
        raise SystemExit(__doc__)
    if len(sys.argv) == 6:
        BORDER = int(sys.argv[5])
    shot = Shot(sys.argv[1])
    check = sys.argv[2]
    cell_width, cell_height = int(sys.argv[3]), int(sys.argv[4])
    if check == "title":
        problems = check_title(shot, cell_width, cell_height)
    elif check in ("page1", "page2"):
        problems = check_page(shot, int(check[-1]), cell_width, cell_height)
    elif check == "text":
        problems = check_text(shot, cell_width, cell_height)
    else:
        raise SystemExit("unknown check %s" % check)
    for p in problems:
        print(p)
    sys.exit(1 if problems else 0)


if __name__ == "__main__":
    main()
