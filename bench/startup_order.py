#!/usr/bin/python3
"""Writes cmake/first_screen.ld, the linker script fragment that places the code torva runs up
to its first screen at the front of its text, so that the pages the first screen touches are few
and together (the kernel maps the pages around each one touched: scattered, the start-up code
brought in nearly the whole program's).

What runs comes from valgrind's lackey, which records every instruction while torva runs in a
pseudo-terminal of 80 x 25 (as terminal_bench.py runs it, its queries answered) until it has been
quiet at its first screen. Each function's section (-ffunction-sections: .text.NAME) is listed; a
name the link no longer has is passed over by the linker, so a stale list costs pages, never a
build. Run it again after the start-up code changed: scripts/bench.sh shows the figures. (The
read-only data is not ordered: most of what the start reads is string literals, which the
compiler merges into sections of their own files, and ordering the rest saved nothing.)

Usage: startup_order.py --torva BIN --data DIR --out FILE     (valgrind, nm)
"""

import argparse
import bisect
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import terminal_bench  # noqa: E402

# The constructors and destructors the profile names by their complete-object symbol (C1, D1,
# D0) live in the section of the base-object one (C2, D2) where the compiler made them aliases.
ALIASES = (("C1E", "C2E"), ("C1I", "C2I"), ("D1E", "D2E"), ("D0E", "D2E"))


def traced_addresses(torva, data):
    """The offsets in torva's file image of the instructions run up to the first screen."""
    folder = terminal_bench.working_folder(data)
    scratch = tempfile.mkdtemp(prefix="torva-order-")
    log = os.path.join(scratch, "lackey.log")
    try:
        session = terminal_bench.Session(
            ["valgrind", "--tool=lackey", "--trace-mem=yes", "--log-file=" + log, torva], folder)
        # Under lackey the start is far slower: quiet for long enough first.
        session.settle(minimum=20, limit=300)
        if session.ended:
            raise SystemExit("torva ended under valgrind: %r" %
                             b"".join(c for _, c in session.chunks)[-500:])
        with open("/proc/%d/maps" % session.process.pid) as maps:
            image = [line for line in maps if line.rstrip().endswith(torva)]
        os.kill(session.process.pid, signal.SIGKILL)
        session.finish(terminate=True)
        base = int(image[0].split("-")[0], 16)
        end = int(image[-1].split()[0].split("-")[1], 16)
        run = set()
        with open(log) as trace:
            for line in trace:
                if line.startswith("I "):
                    address = int(line[3:].split(",")[0], 16)
                    if base <= address < end:
                        run.add(address - base)
        return run
    finally:
        shutil.rmtree(folder, ignore_errors=True)
        shutil.rmtree(scratch, ignore_errors=True)


def symbols(torva, types):
    """(address, size, name) of torva's symbols of the nm `types`, by address."""
    listing = subprocess.run(["nm", "-n", "-S", "--defined-only", torva], capture_output=True,
                             text=True, check=True).stdout
    found = []
    for line in listing.splitlines():
        fields = line.split()
        if len(fields) == 4 and fields[2] in types:
            found.append((int(fields[0], 16), int(fields[1], 16), fields[3]))
    return found


def used(table, addresses):
    """The names of `table` (by address) that hold any of `addresses`, in the table's order."""
    starts = [entry[0] for entry in table]
    hit = set()
    for address in addresses:
        i = bisect.bisect_right(starts, address) - 1
        if i >= 0 and address < table[i][0] + max(table[i][1], 1):
            hit.add(i)
    return [table[i][2] for i in sorted(hit)]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--torva", required=True)
    parser.add_argument("--data", required=True)
    parser.add_argument("--out", required=True)
    args = parser.parse_args()
    torva = os.path.abspath(args.torva)
    run = traced_addresses(torva, os.path.abspath(args.data))
    # In the program's own order, which keeps callers and callees of one file near each other;
    # only names a linker script can hold.
    functions = []
    for name in used(symbols(torva, "TtWw"), run):
        if re.fullmatch(r"[A-Za-z0-9_.$]+", name):
            functions.append(name)
            functions.extend(name.replace(a, b, 1) for a, b in ALIASES if a in name)
    functions = list(dict.fromkeys(functions))
    with open(args.out, "w") as out:
        out.write("/* The code torva runs up to its first screen, placed at the front of its text.\n"
                  "   Written by bench/startup_order.py; the rest of the text follows as ever. */\n"
                  "SECTIONS {\n  .text.first_screen : {\n")
        for name in functions:
            out.write("    *(.text.%s)\n" % name)
        out.write("  }\n} INSERT BEFORE .text;\n")
    print("%d functions run before the first screen" % len(functions))


if __name__ == "__main__":
    main()
