#!/usr/bin/env python3
"""Which folders of ours each folder includes: the table behind docs/architecture.md's map.

Reads every #include "..." line of src/, runner/, tools/, bench/, tests/ and fuzz/, resolves it
against src/, the including file's folder, the repository's root, tests/ and tools/, and prints one line per
folder with the folders it reaches and how many includes go there.
Usage: scripts/include_map.py [--files FROM>TO ...]   (--files lists the includes of those edges,
e.g. --files 'src/ui/common/kit>src/app')
"""
import collections
import os
import re
import sys

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
TOP = ("src", "runner", "tools", "bench", "tests", "fuzz")
SUBFOLDERS = {"actions", "handle", "panels", "scroll", "settings", "add", "library", "common", "kit"}
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


def folder_of(path):
    parts = path.split("/")
    if parts[0] != "src":
        return parts[0]
    if len(parts) == 2:
        return "src (main.cpp)"
    area = parts[1]
    if area == "ui" and len(parts) > 3:
        if len(parts) > 4 and parts[3] in SUBFOLDERS:
            return "src/ui/%s/%s" % (parts[2], parts[3])
        return "src/ui/%s" % parts[2]
    if area == "formats":
        return "src/formats/%s" % parts[2] if len(parts) > 3 else "src/formats (shared)"
    if area in ("reader", "core", "library") and len(parts) > 3:
        return "src/%s/%s" % (area, parts[2])
    return "src/" + area


def sources(tops=TOP):
    found = {}
    for top in tops:
        for folder, _, names in os.walk(os.path.join(ROOT, top)):
            for name in names:
                if name.endswith((".h", ".cpp")):
                    path = os.path.join(folder, name)
                    found[os.path.relpath(path, ROOT)] = path
    return found


def resolve(rel, include, known):
    here = os.path.dirname(rel)
    for base in ("src", here, "", os.path.dirname(here), "tests", "tools"):
        candidate = os.path.normpath(os.path.join(base, include))
        if candidate in known:
            return candidate
    return None


def includes(tops=TOP):
    """Every include of ours under `tops`: (file, line number, include text, included file)."""
    known = sources(tops)
    for rel, path in sorted(known.items()):
        with open(path, encoding="utf-8", errors="replace") as f:
            for number, line in enumerate(f, 1):
                m = INCLUDE.match(line)
                if not m:
                    continue
                target = resolve(rel, m.group(1), known)
                if target is not None:
                    yield rel, number, m.group(1), target


def main(argv):
    wanted = set(argv[argv.index("--files") + 1:]) if "--files" in argv else None
    edges = collections.defaultdict(collections.Counter)
    for rel, _, include, target in includes():
        a, b = folder_of(rel), folder_of(target)
        if a == b:
            continue
        edges[a][b] += 1
        if wanted is not None and "%s>%s" % (a, b) in wanted:
            print("%s: %s" % (rel, include))
    if wanted is None:
        for a in sorted(edges):
            print("%s: %s" % (a, ", ".join("%s (%d)" % kv for kv in sorted(edges[a].items()))))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
