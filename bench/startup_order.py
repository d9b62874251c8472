#!/usr/bin/python3
"""Writes cmake/first_screen.ld, the linker script fragment that places the code and the read-only
data torva uses up to its first screen at the front of their segments, so that the pages the
first screen touches are few and together (the kernel maps the pages around each one touched:
scattered, the start-up code brought in nearly the whole program's, and one constant of the C++
run time read at the start brought in 64 KB of data).

What is used comes from valgrind's lackey, which records every instruction and load while torva
runs in a pseudo-terminal of 80 x 25 (as terminal_bench.py runs it, its queries answered) until
it has been quiet at its first screen; the link map of the build (torva.map beside the program)
tells which input section each address belongs to. A section of its own name (each function's
and object's: -ffunction-sections, -fdata-sections) is listed by its name, the common ones
(.text, .rodata, merged constants and strings) with the file they come from. What the link no
longer has is passed over by the linker, so a stale list costs pages, never a build. Run it again
after the start-up code changed: scripts/bench.sh shows the figures.

Usage: startup_order.py --torva BIN --data DIR --out FILE     (valgrind; the map BIN.map)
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

def traced_addresses(torva, data):
    """The offsets in torva's file image of the instructions run and of the data read up to the
    first screen."""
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
        used = set()
        with open(log) as trace:
            for line in trace:
                if line.startswith(("I ", " L", " M")):
                    address = int(line[3:].split(",")[0], 16)
                    if base <= address < end:
                        used.add(address - base)
        return used
    finally:
        shutil.rmtree(folder, ignore_errors=True)
        shutil.rmtree(scratch, ignore_errors=True)


def input_sections(link_map):
    """(address, size, section, file) of every input section of the code and read-only data in
    a GNU ld link map, by address."""
    found = []
    pending = None
    started = False
    with open(link_map) as lines:
        for line in lines:
            if not started:
                started = line.startswith("Linker script and memory map")
                continue
            whole = re.match(r"^ (\.(?:text|rodata)\S*)\s+0x([0-9a-f]+)\s+0x([0-9a-f]+)\s+(\S.*)$",
                             line)
            rest = re.match(r"^\s+0x([0-9a-f]+)\s+0x([0-9a-f]+)\s+(\S.*)$", line)
            if whole:
                name, address, size, source = whole.groups()
            elif pending and rest:
                name, (address, size, source) = pending, rest.groups()
            else:
                named = re.match(r"^ (\.(?:text|rodata)\S*)$", line)
                pending = named.group(1) if named else None
                continue
            pending = None
            if int(size, 16) > 0 and int(address, 16) > 0:
                found.append((int(address, 16), int(size, 16), name, source.strip()))
    return sorted(found)


# Section names many files share: listed with the file they come from.
COMMON = re.compile(r"^\.(text|rodata)(\.(startup|unlikely|hot|exit|cst\d+|str\d\.\d+))?$")


def pattern(section, source):
    """The linker script's input section pattern for `section` of the file `source`."""
    if not COMMON.match(section):
        return "*(%s)" % section
    member = re.match(r"^(.*/)?([^/(]+)\((.+)\)$", source)
    if member:  # a member of an archive
        return "*%s:%s(%s)" % (member.group(2), member.group(3), section)
    return "*%s(%s)" % (os.path.basename(source), section)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--torva", required=True)
    parser.add_argument("--data", required=True)
    parser.add_argument("--out", required=True)
    args = parser.parse_args()
    torva = os.path.abspath(args.torva)
    sections = input_sections(torva + ".map")
    if not sections:
        raise SystemExit("no link map at %s.map (a Release build writes it)" % torva)
    used = traced_addresses(torva, os.path.abspath(args.data))
    starts = [entry[0] for entry in sections]
    chosen = {".text": [], ".rodata": []}
    for address in sorted(used):
        i = bisect.bisect_right(starts, address) - 1
        if i >= 0 and address < sections[i][0] + sections[i][1]:
            _, _, section, source = sections[i]
            kind = ".text" if section.startswith(".text") else ".rodata"
            chosen[kind].append(pattern(section, source))
    with open(args.out, "w") as out:
        out.write("/* The code and the read-only data torva uses up to its first screen, at the front\n"
                  "   of their segments. Written by bench/startup_order.py; the rest follows as\n"
                  "   ever. */\n")
        # The code before the rest of the text; the data on a page of its own at the start of
        # the read-only data's segment (without the alignment it would end the text's).
        for kind, align in ((".text", ""), (".rodata", "  . = ALIGN(CONSTANT (MAXPAGESIZE));\n")):
            out.write("SECTIONS {\n%s  %s.first_screen : {\n" % (align, kind))
            for entry in dict.fromkeys(chosen[kind]):
                out.write("    %s\n" % entry)
            out.write("  }\n} INSERT BEFORE %s;\n" % kind)
    print("%d code and %d read-only data sections used before the first screen" %
          (len(dict.fromkeys(chosen[".text"])), len(dict.fromkeys(chosen[".rodata"]))))


if __name__ == "__main__":
    main()
