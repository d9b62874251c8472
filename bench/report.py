#!/usr/bin/python3
"""Prints the benchmark table: each figure beside its reference, their ratio and its aim.

Usage: report.py SIXEL_JSON TERMINAL_JSON
  SIXEL_JSON     Google Benchmark's JSON output of sixel_bench
  TERMINAL_JSON  the output of terminal_bench.py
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


def row(figure, ours, reference, ratio, aim, met):
    return [figure, ours, reference, ratio, aim, met]


def yes(ok):
    return "yes" if ok else "NO"


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    sixel = load_sixel(sys.argv[1])
    with open(sys.argv[2]) as f:
        t = json.load(f)
    rows = []

    b = t["bytes"]
    ratio = b["ours"] / b["bound"]
    rows.append(row("Bytes to the terminal, whole problem (%d screens)" % b["screens"],
                    "%d B" % b["ours"], "%d B  bound: changed cells + moves + colours" % b["bound"],
                    "%.2f" % ratio, "<= 1.5", yes(ratio <= 1.5)))
    ratio = b["ours"] / b["ideal"]
    rows.append(row("  the same against an ideal painter", "%d B" % b["ours"],
                    "%d B  also REP, ECH and EL" % b["ideal"], "%.2f" % ratio, "-", "-"))

    s = t["startup"]
    ratio = s["torva_ms"] / s["bare_ms"]
    rows.append(row("Start-up: exec to first complete screen", "%.2f ms" % s["torva_ms"],
                    "%.2f ms  bare ncursesw program" % s["bare_ms"], "%.2f" % ratio, "<= 1.2",
                    yes(ratio <= 1.2)))
    ratio = s["torva_rss_kb"] / s["bare_rss_kb"]
    rows.append(row("Peak memory (resident) at the first screen", "%d kB" % s["torva_rss_kb"],
                    "%d kB  bare ncursesw program" % s["bare_rss_kb"], "%.2f" % ratio, "<= 1.2",
                    yes(ratio <= 1.2)))

    k = t["keys"]
    rows.append(row("Key to screen: menu move", "%.2f ms" % k["menu_move_ms"], "-", "-", "-", "-"))
    rows.append(row("Key to screen: reference page opens", "%.2f ms" % k["page_open_ms"], "-",
                    "-", "-", "-"))
    rows.append(row("Key to screen: lone Esc", "%.2f ms" % k["esc_ms"], "-", "-", "< 50 ms",
                    yes(k["esc_ms"] < 50)))

    for reference, label in (("LibsixelAsImg2sixel", "libsixel as img2sixel -q full -E size"),
                             ("LibsixelFromPalette", "libsixel from the 16-colour palette")):
        for page in (1, 2):
            ours_us, ours_bytes = sixel[("Ours", page)]
            ref_us, ref_bytes = sixel[(reference, page)]
            ratio = ours_bytes / ref_bytes
            rows.append(row("Graph page %d sixel bytes" % page, "%d B" % ours_bytes,
                            "%d B  %s" % (ref_bytes, label), "%.3f" % ratio, "< 1",
                            yes(ratio < 1)))
            ratio = ours_us / ref_us
            rows.append(row("Graph page %d sixel time" % page, "%.0f us" % ours_us,
                            "%.0f us  %s" % (ref_us, label), "%.3f" % ratio, "<= 0.1",
                            yes(ratio <= 0.1)))

    header = ["Figure", "Ours", "Reference", "Ratio", "Aim", "Met?"]
    widths = [max(len(str(r[i])) for r in rows + [header]) for i in range(len(header))]
    line = "  ".join("%-*s" % (w, h) for w, h in zip(widths, header))
    print(line)
    print("  ".join("-" * w for w in widths))
    for r in rows:
        print("  ".join("%-*s" % (w, c) for w, c in zip(widths, r)))
    if b["exit"] != 0:
        print("\nNote: the scripted problem ended with exit code %d, not 0." % b["exit"])
    if b["missed"]:
        print("\nNote: the scripted problem never showed: %s." % ", ".join(b["missed"]))
    if not s["same_screen"]:
        print("\nNote: the bare program's screen differed from torva's first screen.")


if __name__ == "__main__":
    main()
