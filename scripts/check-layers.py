#!/usr/bin/env python3
"""Checks that the source files include each other the way docs/ARCHITECTURE.md says.

Every file belongs to a room; a room may include its own files and those of the rooms below it, never one
above. Across the whole tree no two units (a .h with its .cpp) may need each other, directly or through
others. Prints each offending include and exits with 1; prints a one-line summary and exits with 0 otherwise.
"""
import os
import re
import sys

# Rooms from the bottom up: (room, path prefixes). A file takes the first room whose prefix matches.
ROOMS = [
    ("instrument", ["engine/", "effects/", "presets/"]),
    ("editor base", ["gui/EditorGlobals", "gui/EditorLook", "gui/KnobLookAndFeel", "gui/MySlider",
                     "gui/attachments/"]),
    ("displays", ["gui/displays/"]),
    ("analysers", ["gui/analysers/"]),
    ("groups and panels", ["gui/SlidersGroup", "gui/effectpanels/"]),
    ("pages, routing window, bank browser", ["gui/pages/", "gui/routing/", "gui/presetbrowser/"]),
    ("strips", ["gui/strips/"]),
    ("editor", ["gui/PluginEditor", "gui/testhooks/"]),
    ("plug-in entry", ["gui/PluginEntry"]),
    ("tools, tests and benchmarks", ["tools/", "tests/", "bench/"]),
]
SOURCE_FOLDERS = ["engine", "effects", "presets", "gui", "tools", "tests", "bench"]
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def room_of(path):
    for level, (_, prefixes) in enumerate(ROOMS):
        if any(path.startswith(prefix) for prefix in prefixes):
            return level
    return None


def unit_of(path):
    return os.path.splitext(path)[0]


def main():
    # The source tree to check: the one this script lives in, or the folder given.
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    os.chdir(root)
    files = []
    for folder in SOURCE_FOLDERS:
        for directory, _, names in os.walk(folder):
            files += [os.path.join(directory, n) for n in names if n.endswith((".h", ".cpp"))]
    known = set(files)
    problems = []
    edges = {}
    for path in sorted(files):
        level = room_of(path)
        with open(path, encoding="utf-8", errors="replace") as source:
            for number, line in enumerate(source, 1):
                match = INCLUDE.match(line)
                if not match:
                    continue
                candidates = [os.path.normpath(match.group(1)),
                              os.path.normpath(os.path.join(os.path.dirname(path), match.group(1)))]
                target = next((c for c in candidates if c in known), None)
                if target is None:
                    continue
                target_level = room_of(target)
                if level is not None and target_level is not None and target_level > level:
                    problems.append(f"{path}:{number}: includes {target}: the {ROOMS[level][0]} may not include "
                                    f"the {ROOMS[target_level][0]}")
                if unit_of(target) != unit_of(path):
                    edges.setdefault(unit_of(path), set()).add(unit_of(target))

    # Units that need each other: the strongly connected components of the unit graph (Tarjan, iterative).
    index, low, on_stack, stack, cycles, counter = {}, {}, set(), [], [], [0]
    for start in sorted(edges):
        if start in index:
            continue
        work = [(start, iter(sorted(edges.get(start, ()))))]
        index[start] = low[start] = counter[0]
        counter[0] += 1
        stack.append(start)
        on_stack.add(start)
        while work:
            node, successors = work[-1]
            advanced = False
            for successor in successors:
                if successor not in index:
                    index[successor] = low[successor] = counter[0]
                    counter[0] += 1
                    stack.append(successor)
                    on_stack.add(successor)
                    work.append((successor, iter(sorted(edges.get(successor, ())))))
                    advanced = True
                    break
                if successor in on_stack:
                    low[node] = min(low[node], index[successor])
            if advanced:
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
                    cycles.append(sorted(component))
    for component in cycles:
        members = set(component)
        links = [f"{a} -> {b}" for a in component for b in sorted(edges.get(a, ())) if b in members]
        problems.append("units that need each other: " + "; ".join(links))

    for problem in problems:
        print(problem)
    if problems:
        print(f"Layer check: {len(problems)} problem(s); see docs/ARCHITECTURE.md")
        return 1
    print(f"Layer check: {len(files)} files, {len(ROOMS)} rooms, no include upwards, no units that need each other")
    return 0


if __name__ == "__main__":
    sys.exit(main())
