#!/usr/bin/env python3
"""Finds file-local names of the program's sources that would clash in a unity batch.

The program's sources compile eight at a time as one (CMake's unity build), and which sources
share a batch moves whenever a source is added, and differs between the Linux and the Windows
build. So a type or constant of a source's anonymous namespace must not be named like one of
another batched source, nor a function with the same parameters, nor an alias for another type.
Sources compiled alone in every build (the first `_alone` list of src/CMakeLists.txt) are left
out; those alone only on Windows are batched on Linux and stay in.
"""
import collections
import os
import re
import sys

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "src")


def alone_sources():
    text = open(os.path.join(ROOT, "CMakeLists.txt"), encoding="utf-8").read()
    found = set()
    for block in re.findall(r"set\(_alone([^)]*)\)", text):
        found.update(block.split())
    return found


def code_of(line):
    line = re.sub(r"'(\\.|[^'\\])*'", "''", line)
    line = re.sub(r'"(\\.|[^"\\])*"', '""', line)
    return line.split("//")[0]


TYPE = re.compile(r"^(?:template\s*<.*>\s*)?(?:struct|class|enum class|enum|union)\s+(\w+)")
CONSTANT = re.compile(
    r"^(?:static\s+)?(?:inline\s+)?(?:constexpr|const)\s+[\w:<>, ]+?(?:\s*\*\s*const)?\s*\b(\w+)\s*(?:=|\[|\{)")
ALIAS = re.compile(r"^using\s+(\w+)\s*=\s*(.*?);")
FUNCTION = re.compile(
    r"^(?:template\s*<.*>\s*)?(?:\[\[\w+\]\]\s*)?(?:static\s+|inline\s+|constexpr\s+)*"
    r"(?:const\s+)?[\w:<>,\*& ]+?[\s\*&](\w+)\s*\(")


def names_of(path):
    """(kind, name, signature) of each name declared at the top of an anonymous namespace."""
    lines = open(path, encoding="utf-8", errors="replace").read().split("\n")
    depth = 0
    anon = []
    result = []
    for i, line in enumerate(lines):
        code = code_of(line)
        if re.match(r"^\s*namespace\s*\{", code):
            anon.append(depth)
        top = bool(anon) and depth == anon[-1] + 1
        if top and line[:1] not in (" ", "}", "#", "/", "\t", ""):
            m = TYPE.match(code)
            if m and not code.rstrip().endswith(";"):
                result.append(("type", m.group(1), ""))
            elif CONSTANT.match(code) and "(" not in code.split("=")[0]:
                result.append(("constant", CONSTANT.match(code).group(1), ""))
            elif ALIAS.match(code):
                # The same alias of the same type twice is allowed.
                m = ALIAS.match(code)
                result.append(("alias", m.group(1), m.group(2).strip()))
            elif FUNCTION.match(code) and not code.rstrip().endswith(";"):
                m = FUNCTION.match(code)
                # The parameters, up to their closing parenthesis, maybe over several lines.
                rest = code[m.end():]
                j = i
                while rest.count("(") + 1 > rest.count(")") and j + 1 < len(lines):
                    j += 1
                    rest += " " + code_of(lines[j])
                level, end = 1, 0
                for end, ch in enumerate(rest):
                    level += ch == "("
                    level -= ch == ")"
                    if level == 0:
                        break
                params = re.sub(r"\s+", " ", rest[:end]).strip()
                # Parameter names do not make an overload.
                types = ",".join(re.sub(r"\s*\b\w+\s*(=.*)?$", "", p.strip()) or p.strip()
                                 for p in params.split(","))
                result.append(("function", m.group(1), types))
        for ch in code:
            if ch == "{":
                depth += 1
            elif ch == "}":
                depth -= 1
                if anon and depth == anon[-1]:
                    anon.pop()
    return result


def main():
    alone = alone_sources()
    seen = collections.defaultdict(set)
    aliases = set()
    for folder, _, files in os.walk(ROOT):
        for name in files:
            path = os.path.join(folder, name)
            rel = os.path.relpath(path, ROOT)
            if not name.endswith(".cpp") or rel in alone:
                continue
            for kind, local, signature in names_of(path):
                key = (local, signature) if kind in ("function", "alias") else (local, "")
                if kind == "alias":
                    aliases.add(key)
                seen[key].add(rel)
    clashes = [(key, files) for key, files in seen.items() if len(files) > 1 and key not in aliases]
    # An alias clashes with another of its name only when it names another type.
    targets = collections.defaultdict(set)
    for local, target in aliases:
        targets[local].add(target)
    for local, found in targets.items():
        if len(found) > 1:
            clashes.append(((local, ""), set().union(*(seen[(local, t)] for t in found))))
    clashes = sorted(clashes)
    for (local, signature), files in clashes:
        shown = f"{local}({signature})" if signature else local
        print(f"unity: {shown} in {', '.join(sorted(files))}")
    if clashes:
        print(f"unity: {len(clashes)} file-local names clash across the program's sources; "
              "rename them, or list a source in src/CMakeLists.txt's _alone")
        return 1
    print("unity: no file-local name of the program's batched sources clashes")
    return 0


if __name__ == "__main__":
    sys.exit(main())
