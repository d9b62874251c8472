#!/usr/bin/python3
"""Prints the benchmark table: each figure beside its reference, their ratio and its aim.

Usage: report.py SIXEL_JSON TERMINAL_JSON [WEB_JSON]
  SIXEL_JSON     Google Benchmark's JSON output of sixel_bench
  TERMINAL_JSON  the output of terminal_bench.py
  WEB_JSON       the output of web_bench.js (the browser page's rows)
"""

import json
import sys


def load_sixel(path):
    """{(name, page): (microseconds, bytes)} from Google Benchmark's JSON: the medians of
    repeated runs where there are repetitions."""
    scale = {"ns": 1e-3, "us": 1.0, "ms": 1e3, "s": 1e6}
    figures = {}
    medians = set()
    with open(path) as f:
        for b in json.load(f)["benchmarks"]:
            median = b.get("run_type") == "aggregate" and b.get("aggregate_name") == "median"
            if b.get("run_type") == "aggregate" and not median:
                continue
            name, _, page = b.get("run_name", b["name"]).partition("/page:")
            key = (name, int(page))
            if key in medians:
                continue
            if median:
                medians.add(key)
            figures[key] = (b["real_time"] * scale[b["time_unit"]], b["bytes"])
    return figures


NA = "n/a"  # a figure the measurement could not take


def row(figure, ours, reference, ratio, aim, met):
    return [figure, ours, reference, ratio, aim, met]


def yes(ok):
    return "yes" if ok else "NO"


def shown(form, value):
    """`value` in `form`, or n/a when it was not measured."""
    return NA if value is None else form % value


def compared(ours, reference, form, aim, met):
    """The ratio of two figures in `form` and whether it meets the aim (`met` of the ratio),
    or n/a for both when either figure is missing or the reference is zero."""
    if ours is None or not reference:
        return NA, aim, NA
    ratio = ours / reference
    return form % ratio, aim, yes(met(ratio))


def web_rows(w):
    """The browser page's rows: download (gzip and brotli), the first screen against a
    static picture page, key to canvas."""
    d = w["download"]
    f = w["firstScreen"]
    k = w["keys"]
    ours = d["ours"] or {}
    native = d["native"] or {}
    frames = k["frames_max"]
    rows = []
    for method, label in (("gzip", "gzip -9"), ("brotli", "brotli -q 11")):
        rows.append(row("Browser: bytes downloaded, %s (%s files)" % (label, shown("%d", d["files"])),
                        shown("%d B", ours.get(method)),
                        shown("%d B", native.get(method)) +
                        "  both programs installed, stripped, %s" % label,
                        *compared(ours.get(method), native.get(method), "%.2f", "<= 1.5",
                                  lambda r: r <= 1.5)))
    site = d.get("site") or {}
    rows.append(row("  the whole site, gzip -9 (both modules; a visit fetches one)",
                    shown("%d B", site.get("gzip")), "-", "-", "-", "-"))
    for kind, what in (("cold", "cold: a browser started afresh"), ("warm", "warm: visited again")):
        p = f[kind]
        ratio = p["ratio_median"]
        spread = ("%.2f to %.2f" % (p["ratio_low"], p["ratio_high"])
                  if p["ratio_low"] is not None else NA)
        rows.append(row("Browser: first complete frame, %s (median of %d pairs)" % (what, p["runs"]),
                        shown("%.1f ms", p["ours_ms"]),
                        shown("%.1f ms", p["picture_ms"]) + "  static page, picture of that screen",
                        NA if ratio is None else "%.2f" % ratio, "<= 1.5",
                        NA if ratio is None else yes(ratio <= 1.5)))
        rows.append(row("  the same, spread of the pairs' ratios", "-", "-", spread, "-", "-"))
        if p.get("from_kept_picture") is not None:
            rows.append(row("  of these, the kept picture of the program's frame",
                            "%d of %d" % (p["from_kept_picture"], p["runs"]), "-", "-", "-", "-"))
            own = p.get("program_ratio_median")
            rows.append(row("  the program's own first frame, %s" % kind, shown("%.1f ms", p.get("program_ms")),
                            shown("%.1f ms", p["picture_ms"]) + "  the same picture page",
                            NA if own is None else "%.2f" % own, "-", "-"))
    rows.append(row("Browser: key event to changed canvas (worst of %d)" % k["count"],
                    shown("%d frames", frames), "-", "-", "<= 1 frame",
                    NA if frames is None else yes(frames <= 1)))
    rows.append(row("  the same, median time", shown("%.1f ms", k["ms_median"]), "-", "-", "-", "-"))
    return rows


def main():
    if len(sys.argv) not in (3, 4):
        sys.exit(__doc__)
    sixel = load_sixel(sys.argv[1])
    with open(sys.argv[2]) as f:
        t = json.load(f)
    rows = []

    b = t["bytes"]
    rows.append(row("Bytes to the terminal, whole problem (%s screens)" % shown("%d", b["screens"]),
                    shown("%d B", b["ours"]),
                    shown("%d B", b["bound"]) + "  bound: changed cells + moves + colours",
                    *compared(b["ours"], b["bound"], "%.2f", "<= 1.5", lambda r: r <= 1.5)))
    rows.append(row("  the same against an ideal painter", shown("%d B", b["ours"]),
                    shown("%d B", b["ideal"]) + "  also REP, ECH and EL",
                    compared(b["ours"], b["ideal"], "%.2f", "-", lambda r: True)[0], "-", "-"))

    s = t["startup"]
    rows.append(row("Start-up: exec to first complete screen", shown("%.2f ms", s["torva_ms"]),
                    shown("%.2f ms", s["bare_ms"]) + "  bare ncursesw program",
                    *compared(s["torva_ms"], s["bare_ms"], "%.2f", "<= 1.15", lambda r: r <= 1.15)))
    rows.append(row("Peak memory (resident) at the first screen",
                    shown("%d kB", s["torva_rss_kb"]),
                    shown("%d kB", s["bare_rss_kb"]) + "  bare ncursesw program",
                    *compared(s["torva_rss_kb"], s["bare_rss_kb"], "%.2f", "<= 1.15",
                              lambda r: r <= 1.15)))

    k = t["keys"]
    rows.append(row("Key to screen: menu move", shown("%.2f ms", k["menu_move_ms"]), "-", "-",
                    "-", "-"))
    rows.append(row("Key to screen: reference page opens", shown("%.2f ms", k["page_open_ms"]),
                    "-", "-", "-", "-"))
    esc = k["esc_ms"]
    rows.append(row("Key to screen: lone Esc", shown("%.2f ms", esc), "-", "-", "< 50 ms",
                    NA if esc is None else yes(esc < 50)))

    for reference, label in (("LibsixelAsImg2sixel", "libsixel as img2sixel -q full -E size"),
                             ("LibsixelFromPalette", "libsixel from the 16-colour palette")):
        for page in (1, 2):
            ours_us, ours_bytes = sixel.get(("Ours", page), (None, None))
            ref_us, ref_bytes = sixel.get((reference, page), (None, None))
            rows.append(row("Graph page %d sixel bytes" % page, shown("%d B", ours_bytes),
                            shown("%d B", ref_bytes) + "  " + label,
                            *compared(ours_bytes, ref_bytes, "%.3f", "< 1", lambda r: r < 1)))
            rows.append(row("Graph page %d sixel time" % page, shown("%.0f us", ours_us),
                            shown("%.0f us", ref_us) + "  " + label,
                            *compared(ours_us, ref_us, "%.3f", "<= 0.1", lambda r: r <= 0.1)))

    web = None
    if len(sys.argv) == 4:
        with open(sys.argv[3]) as f:
            web = json.load(f)
        rows.extend(web_rows(web))

    header = ["Figure", "Ours", "Reference", "Ratio", "Aim", "Met?"]
    widths = [max(len(str(r[i])) for r in rows + [header]) for i in range(len(header))]
    line = "  ".join("%-*s" % (w, h) for w, h in zip(widths, header))
    print(line)
    print("  ".join("-" * w for w in widths))
    for r in rows:
        print("  ".join("%-*s" % (w, c) for w, c in zip(widths, r)))
    if b["exit"] is not None and b["exit"] != 0:
        print("\nNote: the scripted problem ended with exit code %d, not 0." % b["exit"])
    if b["missed"]:
        print("\nNote: the scripted problem never showed: %s." % ", ".join(b["missed"]))
    if s["same_screen"] is False:
        print("\nNote: the bare program's screen differed from torva's first screen.")
    if web is not None and web.get("reason"):
        print("\nNote: the browser figures were not taken: %s." % web["reason"])


if __name__ == "__main__":
    main()
