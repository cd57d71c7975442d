"""Fails when the subsystem folders include each other in a cycle.

Each folder may use the folders below it; a cycle means two subsystems can
no longer be built, read or replaced one without the other.
    include_cycles.py SOURCE-DIR
"""
import pathlib
import re
import sys

FOLDERS = ["app", "workbench", "i18n", "adbanner", "commlog", "common"]

root = pathlib.Path(sys.argv[1])
uses = {folder: set() for folder in FOLDERS}
for folder in FOLDERS:
    for path in (root / folder).iterdir():
        if path.suffix not in (".h", ".cpp", ".in"):
            continue
        for used in re.findall(r'#include "(\w+)/', path.read_text(encoding="utf-8")):
            if used != folder and used in uses:
                uses[folder].add(used)


def cycle_from(folder, path):
    for used in sorted(uses[folder]):
        if used in path:
            return path[path.index(used):] + [used]
        found = cycle_from(used, path + [used])
        if found:
            return found
    return None


for folder in FOLDERS:
    cycle = cycle_from(folder, [folder])
    if cycle:
        print("include cycle: " + " -> ".join(cycle))
        sys.exit(1)
for folder in FOLDERS:
    print(f"{folder} -> {', '.join(sorted(uses[folder])) or '(nothing of ours)'}")
