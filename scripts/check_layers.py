#!/usr/bin/env python3
"""Checks the layers the build keeps, by the includes of src/.

Usage: scripts/check_layers.py

Each folder of src/ may include only the folders its row of LAYERS names (and itself, and the
standard library): text under everything; the tutor's core on text alone; the tutor's ui on the
core, the platform and the window stack; the tutor's screens on those and each other, but never on
a front end, the launcher or a program's entry; the front ends included only by the entries in
src/apps/. Among the tutor's folders no include may close a circle. Prints every include that
breaks a rule and every circle, and exits 1 when there is any.
"""

import re
import sys
from pathlib import Path

TOP = Path(__file__).resolve().parent.parent
SRC = TOP / "src"
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)

# The folders a folder may include, by prefix. A screen folder is any other folder of src/tutor/.
BASE = ["text/"]
PC = BASE + ["platform/", "windows/"]
LAYERS = {
    "text": BASE,
    "platform": PC,
    "windows": PC,
    "frontend/headless": PC + ["frontend/headless/"],
    "frontend/terminal": PC + ["frontend/terminal/"],
    "frontend/web": PC + ["frontend/web/"],
    "tutor/core": BASE + ["tutor/core/"],
    "tutor/ui": PC + ["tutor/core/", "tutor/ui/"],
    "screens": PC + ["tutor/"],
    "setup": PC + ["setup/"],
    "launcher": BASE + ["launcher/", "tutor/core/"],
    "apps": None,  # an entry wires a program to a front end: anything
}


def folder_of(path: Path) -> str:
    """The folder of a source file, relative to src/ (src/tutor/driver/x.cpp gives tutor/driver)."""
    return path.parent.relative_to(SRC).as_posix()


def rule_of(folder: str):
    if folder in LAYERS:
        return LAYERS[folder]
    if folder.startswith("tutor/"):
        return LAYERS["screens"]
    return None


def includes(path: Path):
    return INCLUDE.findall(path.read_text(encoding="utf-8", errors="replace"))


def circles(edges):
    """Every circle of the folder graph, each once, as a list of folders."""
    found = []
    seen = set()

    def visit(node, stack):
        for target in sorted(edges.get(node, ())):
            if target in stack:
                circle = stack[stack.index(target):]
                key = frozenset(circle)
                if key not in seen:
                    seen.add(key)
                    found.append(circle + [target])
            elif len(stack) < len(edges) + 1:
                visit(target, stack + [target])

    for start in sorted(edges):
        visit(start, [start])
    return found


def main() -> int:
    faults = []
    edges = {}
    sources = sorted(p for p in SRC.rglob("*") if p.suffix in (".cpp", ".h"))
    for path in sources:
        folder = folder_of(path)
        allowed = rule_of(folder)
        for included in includes(path):
            target = str(Path(included).parent.as_posix())
            if not (SRC / included).is_file():
                continue  # a header beside the source, found by its own folder
            if allowed is not None and not any(included.startswith(p) for p in allowed):
                if not included.startswith(folder + "/"):
                    faults.append(f"{path.relative_to(TOP)}: includes {included}")
            if folder.startswith("tutor/") and target.startswith("tutor/") and target != folder:
                edges.setdefault(folder, set()).add(target)
    for circle in circles(edges):
        faults.append("a circle between the tutor's folders: " + " -> ".join(circle))
    for fault in faults:
        print(fault)
    if faults:
        return 1
    print(f"check_layers: {len(sources)} files of src/: the layers hold, no circle")
    return 0


if __name__ == "__main__":
    sys.exit(main())
