#!/usr/bin/env python3
"""Fails when the folders under src/ include each other in a cycle.

Each first-level folder of src/ is one layer; a quoted include of
"other/..." from a file in "folder/" makes folder depend on other. Any
cycle among those dependencies is reported with one include per step, so
that the line to move is plain.

Usage: check_folder_cycles.py [SRC_DIR]
"""
import re
import sys
from pathlib import Path

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"/]+)/[^"]*"', re.MULTILINE)
SUFFIXES = {".h", ".hpp", ".cpp", ".cc"}


def folder_edges(src):
    """{folder: {included folder: first "file: include" that shows it}}."""
    folders = {p.name for p in src.iterdir() if p.is_dir()}
    edges = {name: {} for name in folders}
    for path in sorted(src.rglob("*")):
        if path.suffix not in SUFFIXES or not path.is_file():
            continue
        folder = path.relative_to(src).parts[0]
        if folder not in folders:
            continue
        text = path.read_text(encoding="utf-8", errors="replace")
        for match in INCLUDE.finditer(text):
            target = match.group(1)
            if target != folder and target in folders:
                shown = f"{path.relative_to(src)} includes \"{target}/...\""
                edges[folder].setdefault(target, shown)
    return edges


def cycles(edges):
    """The strongly connected groups of more than one folder (Tarjan)."""
    index, low, on_stack, stack, groups = {}, {}, set(), [], []

    def visit(node):
        index[node] = low[node] = len(index)
        stack.append(node)
        on_stack.add(node)
        for nxt in sorted(edges[node]):
            if nxt not in index:
                visit(nxt)
                low[node] = min(low[node], low[nxt])
            elif nxt in on_stack:
                low[node] = min(low[node], index[nxt])
        if low[node] == index[node]:
            group = []
            while True:
                member = stack.pop()
                on_stack.discard(member)
                group.append(member)
                if member == node:
                    break
            if len(group) > 1:
                groups.append(sorted(group))

    for node in sorted(edges):
        if node not in index:
            visit(node)
    return groups


def main(argv):
    src = Path(argv[1]) if len(argv) > 1 else Path(__file__).resolve().parent.parent / "src"
    if not src.is_dir():
        print(f"No source folder at {src}.")
        return 2
    edges = folder_edges(src)
    groups = cycles(edges)
    if not groups:
        print(f"No include cycle between the folders of {src}.")
        return 0
    for group in groups:
        print("These folders include each other in a cycle: " + ", ".join(group) + ".")
        members = set(group)
        for folder in group:
            for target, shown in sorted(edges[folder].items()):
                if target in members:
                    print(f"  {folder} -> {target}: {shown}")
    print("Move the shared names into a folder that both may include, so that includes run one way only.")
    return 1


if __name__ == "__main__":
    sys.exit(main(sys.argv))
