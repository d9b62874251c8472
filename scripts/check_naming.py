#!/usr/bin/env python3
"""Checks the naming rule of .clang-tidy on the lines a change touches.

Usage: scripts/check_naming.py [BASE]

The change is everything between BASE and the working tree (uncommitted edits included). Without
BASE: TORVA_NAMING_BASE when set; else the merge base with main (or origin/main) when HEAD is not
on that branch; else HEAD's first parent, the last commit (or merge). A clone holding one commit
has nothing to compare with and is not checked.

Only the touched lines are checked, so names older than the rule do not fail a change that merely
passes by them. The translation units come from the compile databases of build/test (programs and
tests), build/fuzz (fuzz targets) and build/bench when it is there; a header is checked through its own .cpp or a file including
it. clang-tidy 14 rejects a few constructs g++ accepts (lambdas capturing structured bindings):
such parse errors are not the rule's business and are ignored. Exits 1 when the rule is broken.
"""

import concurrent.futures
import json
import os
import re
import shutil
import subprocess
import sys
from pathlib import Path

TOP = Path(__file__).resolve().parent.parent
DATABASES = [TOP / "build" / "test", TOP / "build" / "fuzz", TOP / "build" / "bench"]
CHECKED = re.compile(r"^(src|tests|fuzz|bench)/.*\.(cpp|h)$")
WARNING = re.compile(r"^(/[^:]+):(\d+):(\d+): warning: (.*) \[readability-identifier-naming\]$")


def git(*args):
    result = subprocess.run(["git", *args], cwd=TOP, capture_output=True, text=True,
                            errors="replace")
    return result.stdout.strip() if result.returncode == 0 else None


def choose_base(argv):
    if len(argv) > 1:
        return argv[1]
    if os.environ.get("TORVA_NAMING_BASE"):
        return os.environ["TORVA_NAMING_BASE"]
    head = git("rev-parse", "HEAD")
    for branch in ("main", "origin/main"):
        if git("rev-parse", "--verify", "-q", branch) is None:
            continue
        base = git("merge-base", "HEAD", branch)
        if base and base != head:
            return base
        break
    return git("rev-parse", "--verify", "-q", "HEAD~1")


def touched_lines(base):
    """{path relative to TOP: [[first, last], ...]} of the lines added or changed since base."""
    diff = git("diff", "-U0", "--no-color", "-M", "--diff-filter=AMR", base, "--")
    if diff is None:
        sys.exit(f"check_naming: cannot compare with {base}")
    lines = {}
    path = None
    for line in diff.splitlines():
        if line.startswith("+++ "):
            path = line[6:] if line.startswith("+++ b/") else None
            if path and not CHECKED.match(path):
                path = None
        elif path and line.startswith("@@"):
            match = re.match(r"@@ -\S+ \+(\d+)(?:,(\d+))? @@", line)
            first, count = int(match.group(1)), int(match.group(2) or "1")
            if count > 0:
                lines.setdefault(path, []).append([first, first + count - 1])
    return lines


def compile_databases():
    """{absolute source path: build folder} of every compile database present."""
    sources = {}
    for folder in DATABASES:
        database = folder / "compile_commands.json"
        if not database.exists():
            continue
        for entry in json.loads(database.read_text()):
            source = str(Path(entry["directory"], entry["file"]).resolve())
            sources.setdefault(source, folder)
    return sources


def unit_for(path, sources):
    """The translation unit (absolute path) through which `path` is checked, or None."""
    absolute = TOP / path
    if path.endswith(".cpp"):
        return str(absolute) if str(absolute) in sources else None
    own = str(absolute.with_suffix(".cpp"))
    if own in sources:
        return own
    include = re.compile(r'#include\s+"([^"]*/)?' + re.escape(absolute.name) + '"')
    for source in sorted(sources):
        try:
            if include.search(Path(source).read_text(errors="replace")):
                return source
        except OSError:
            continue
    return None


def main(argv):
    tidy = shutil.which("clang-tidy") or shutil.which("clang-tidy-14")
    if tidy is None:
        sys.exit("check_naming: clang-tidy is not installed (scripts/install-deps.sh test)")
    base = choose_base(argv)
    if base is None:
        print("check_naming: no earlier commit to compare with; naming not checked")
        return 0
    lines = touched_lines(base)
    if not lines:
        print("check_naming: no touched lines in source files")
        return 0
    sources = compile_databases()
    units = {}
    for path in sorted(lines):
        unit = unit_for(path, sources)
        if unit is None:
            print(f"check_naming: {path} is in no compile database; not checked")
        else:
            units[unit] = sources[unit]
    line_filter = json.dumps([{"name": str(TOP / p), "lines": r} for p, r in lines.items()])
    header_filter = "^" + re.escape(str(TOP)) + "/(src|tests|fuzz|bench)/"

    def run(unit):
        result = subprocess.run(
            [tidy, "--quiet", "-p", str(units[unit]), f"--line-filter={line_filter}",
             f"--header-filter={header_filter}", unit],
            cwd=TOP, capture_output=True, text=True)
        return result.stdout.splitlines()

    found = set()
    with concurrent.futures.ThreadPoolExecutor(max_workers=min(8, os.cpu_count() or 1)) as pool:
        for output in pool.map(run, sorted(units)):
            for line in output:
                match = WARNING.match(line)
                if match:
                    where = os.path.relpath(match.group(1), TOP)
                    found.add((where, int(match.group(2)), int(match.group(3)), match.group(4)))
    for where, row, column, message in sorted(found):
        print(f"{where}:{row}:{column}: {message}")
    print(f"check_naming: {len(units)} files against {base[:12]}: "
          f"{len(found) or 'no'} names breaking the rule (.clang-tidy)")
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
