#!/usr/bin/env python3
"""Fails when the folders of src/ include each other in a loop, or the files of src/library do.

Every #include "..." line of src/ that names a file of src/ is an arrow from the including file's
folder to the included file's folder (a folder and its subfolders are separate folders). The arrows
must form no loop: for each set of folders that reach each other, its arrows are printed (with the
include lines of the thin ones) and the exit code is 1.
Inside src/library (FILE_LEVEL) the same holds for files, a source and its header counted as one:
the sets of files that reach each other are printed with every include between them.
Usage: scripts/check_layers.py
"""
import collections
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from include_map import includes  # noqa: E402


def loops(nodes, edges):
    """The strongly connected components of more than one folder (Tarjan, iterative)."""
    index, low, on_stack, stack, found = {}, {}, set(), [], []
    counter = [0]
    for start in sorted(nodes):
        if start in index:
            continue
        work = [(start, iter(sorted(edges[start])))]
        index[start] = low[start] = counter[0]
        counter[0] += 1
        stack.append(start)
        on_stack.add(start)
        while work:
            node, children = work[-1]
            child = next(children, None)
            if child is not None:
                if child not in index:
                    index[child] = low[child] = counter[0]
                    counter[0] += 1
                    stack.append(child)
                    on_stack.add(child)
                    work.append((child, iter(sorted(edges[child]))))
                elif child in on_stack:
                    low[node] = min(low[node], index[child])
                continue
            work.pop()
            if work:
                low[work[-1][0]] = min(low[work[-1][0]], low[node])
            if low[node] == index[node]:
                component = []
                while True:
                    member = stack.pop()
                    on_stack.discard(member)
                    component.append(member)
                    if member == node:
                        break
                if len(component) > 1:
                    found.append(sorted(component))
    return found


# The folders whose files must include each other without a loop, subfolders included.
FILE_LEVEL = ("src/library",)


def include_graph(found_includes, node_of):
    """The nodes, arrows and include lines of the includes between distinct nodes; node_of
    gives a path's node, or None for a path left out."""
    edges = collections.defaultdict(set)
    lines = collections.defaultdict(list)
    for rel, number, include, target in found_includes:
        a, b = node_of(rel), node_of(target)
        if a is not None and b is not None and a != b:
            edges[a].add(b)
            lines[(a, b)].append("%s:%d: %s" % (rel, number, include))
    nodes = set(edges) | {b for targets in edges.values() for b in targets}
    return nodes, edges, lines


def file_loops(found_includes):
    """The loops among the files of FILE_LEVEL; prints each and gives how many there are."""
    inside = tuple(folder + "/" for folder in FILE_LEVEL)
    nodes, edges, lines = include_graph(
        found_includes,
        lambda path: os.path.splitext(path)[0] if path.startswith(inside) else None)
    found = loops(nodes, edges)
    for component in found:
        members = set(component)
        print("files that include each other: " + ", ".join(component))
        for a in component:
            for b in sorted(edges[a] & members):
                for where in lines[(a, b)]:
                    print("    " + where)
    return len(found), len(nodes)


def main():
    found_includes = list(includes(("src",)))
    nodes, edges, lines = include_graph(found_includes, os.path.dirname)
    found = loops(nodes, edges)
    for component in found:
        members = set(component)
        print("folders that include each other: " + ", ".join(component))
        # The arrows of few includes come first: the wrong way round is usually the thin one.
        arrows = sorted((len(lines[(a, b)]), a, b) for a in component for b in edges[a] & members)
        for count, a, b in arrows:
            print("  %s -> %s: %d include%s" % (a, b, count, "" if count == 1 else "s"))
            if count <= 3:
                for where in lines[(a, b)]:
                    print("    " + where)
    file_loop_count, files = file_loops(found_includes)
    if found or file_loop_count:
        return 1
    print("layers: %d folders of src/, no loop; %d files of %s, no loop"
          % (len(nodes), files, ", ".join(FILE_LEVEL)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
