#!/usr/bin/env python3
"""Fails when the folders under src/ include each other in a cycle, or when
the creator's folders include across their layers.

Each first-level folder of src/ is one layer; a quoted include of
"other/..." from a file in "folder/" makes folder depend on other. Any
cycle among those dependencies is reported with one include per step, so
that the line to move is plain.

The creator (creator_ui/) is layered by its second level: common below
inform, tads and gamebook, which never include each other, and hub above
them all. Every include of "creator_ui/..." that leaves its folder's
allowance is reported, and so is a creator file outside those folders.

Usage: check_folder_cycles.py [SRC_DIR]
"""
import re
import sys
from pathlib import Path

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"/]+)/[^"]*"', re.MULTILINE)
CREATOR_INCLUDE = re.compile(r'^\s*#\s*include\s*"creator_ui/([^"/]+)/[^"]*"', re.MULTILINE)
CREATOR = "creator_ui"
# Which of the creator's folders each of them may include, besides itself.
CREATOR_LAYERS = {
    "common": set(),
    "inform": {"common"},
    "tads": {"common"},
    "gamebook": {"common"},
    "hub": {"common", "inform", "tads", "gamebook"},
}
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


def creator_breaches(src):
    """The creator's includes across its layers, one sentence each, in file order."""
    creator = src / CREATOR
    if not creator.is_dir():
        return []
    breaches = []
    for path in sorted(creator.rglob("*")):
        if path.suffix not in SUFFIXES or not path.is_file():
            continue
        shown_path = path.relative_to(src)
        parts = path.relative_to(creator).parts
        folder = parts[0] if len(parts) > 1 else None
        if folder not in CREATOR_LAYERS:
            breaches.append(f"{shown_path} lies outside the creator's folders ({', '.join(CREATOR_LAYERS)}).")
            continue
        text = path.read_text(encoding="utf-8", errors="replace")
        allowed = CREATOR_LAYERS[folder] | {folder}
        for match in CREATOR_INCLUDE.finditer(text):
            target = match.group(1)
            if target in allowed:
                continue
            if target not in CREATOR_LAYERS:
                breaches.append(f"{shown_path} includes \"creator_ui/{target}/...\", which is none of the creator's folders.")
                continue
            may = ", ".join(sorted(CREATOR_LAYERS[folder])) or "nothing of the creator"
            breaches.append(f"{shown_path} includes \"creator_ui/{target}/...\": {folder} may include only {may}.")
    return breaches


def main(argv):
    src = Path(argv[1]) if len(argv) > 1 else Path(__file__).resolve().parent.parent / "src"
    if not src.is_dir():
        print(f"No source folder at {src}.")
        return 2
    edges = folder_edges(src)
    groups = cycles(edges)
    breaches = creator_breaches(src)
    if not groups and not breaches:
        print(f"No include cycle between the folders of {src}, and the creator's folders keep their layers.")
        return 0
    if breaches:
        print("The creator's folders include across their layers (common below inform, tads and gamebook, "
              "which never include each other, below hub):")
        for breach in breaches:
            print("  " + breach)
    if not groups:
        return 1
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
