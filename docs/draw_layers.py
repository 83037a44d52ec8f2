#!/usr/bin/env python3
"""Draws the layers and game's folders from the includes between them.

    docs/draw_layers.py          writes docs/layers.dot and, with Graphviz's
                                 dot (apt-get install graphviz), docs/layers.svg
    docs/draw_layers.py --check  fails when docs/layers.dot is not what the
                                 code draws now

Each arrow is "files here include headers there", labelled with the number
of includes. Layers: app, game (one box per folder), platform, engine and
engine/render; arrows into and out of game are summed at its box. An arrow
that runs up the order of game's folders (the one the configure step checks,
read from the top CMakeLists.txt) is drawn red.
"""
import argparse
import collections
import os
import re
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
DOCS = os.path.join(ROOT, "docs")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
SOURCES = (".cpp", ".h")



def game_order():
    """Game's folders from the bottom up, as the configure step checks them
    (talgrove_check_folder_order in the top CMakeLists.txt)."""
    text = open(os.path.join(ROOT, "CMakeLists.txt"), encoding="utf-8").read()
    found = re.search(r"talgrove_check_folder_order\(PREFIX game\s+ORDER([\w ]+)\n", text)
    if not found:
        sys.exit("draw_layers.py: no game folder order in CMakeLists.txt")
    return found.group(1).split()


GAME_ORDER = game_order()


def node_of_file(rel):
    """The box a source file belongs to."""
    parts = rel.split(os.sep)
    if parts[0] == "engine":
        return "engine/render" if len(parts) > 1 and parts[1] == "render" else "engine"
    if parts[0] == "game" and len(parts) > 2:
        return "game/" + parts[1]
    return parts[0] if parts[0] in ("platform", "app") else None


def node_of_include(header, source_node):
    """The box an include names; None for the including file's own folder in app."""
    first = header.split("/")[0]
    if first == "engine":
        return "engine"
    if first == "render":
        return "engine/render"
    if first == "platform":
        return "platform"
    if first == "game":
        parts = header.split("/")
        return "game/" + parts[1] if len(parts) > 2 else None
    return source_node if source_node in ("app", "engine/render") else None


def edges():
    counts = collections.Counter()
    for top in ("engine", "platform", "game", "app"):
        for base, dirs, files in os.walk(os.path.join(ROOT, top)):
            dirs.sort()
            for file in sorted(files):
                if not file.endswith(SOURCES):
                    continue
                rel = os.path.relpath(os.path.join(base, file), ROOT)
                source = node_of_file(rel)
                if not source:
                    continue
                text = open(os.path.join(ROOT, rel), encoding="utf-8", errors="replace").read()
                for header in INCLUDE.findall(text):
                    target = node_of_include(header, source)
                    if target and target != source:
                        counts[(source, target)] += 1
    return counts


def upward(source, target):
    if source.startswith("game/") and target.startswith("game/"):
        a, b = source[5:], target[5:]
        if a in GAME_ORDER and b in GAME_ORDER:
            return GAME_ORDER.index(b) > GAME_ORDER.index(a)
    return False


def dot_text(counts):
    """Arrows between game's folders one by one; those into or out of game as one
    arrow each to or from its box, so the layers read at a glance."""
    folders = sorted({n for pair in counts for n in pair if n.startswith("game/")},
                     key=lambda n: GAME_ORDER.index(n[5:]) if n[5:] in GAME_ORDER else 99)
    inner, outer = {}, collections.Counter()
    for (source, target), count in counts.items():
        if source.startswith("game/") and target.startswith("game/"):
            inner[(source, target)] = count
        else:
            outer[(("game" if source.startswith("game/") else source),
                   ("game" if target.startswith("game/") else target))] += count
    lines = [
        "// Drawn by docs/draw_layers.py from the includes; do not edit by hand.",
        "digraph layers {",
        '  graph [rankdir=TB, compound=true, fontname="DejaVu Sans", fontsize=11, nodesep=0.3,',
        "         ranksep=0.45];",
        '  node [shape=box, style="rounded,filled", fillcolor="#f3f3f3", fontname="DejaVu Sans",',
        "        fontsize=11];",
        '  edge [fontname="DejaVu Sans", fontsize=9, color="#555555", fontcolor="#555555"];',
        '  "app" [fillcolor="#dfe9f7"];',
        "  subgraph cluster_game {",
        '    label="game"; style="rounded"; color="#999999";',
    ]
    for folder in folders:
        lines.append(f'    "{folder}" [label="{folder[5:]}", fillcolor="#e6f2e1"];')
    lines += [
        "  }",
        '  "platform" [fillcolor="#f7eedb"];',
        '  "engine" [fillcolor="#f7e1e1"];',
        '  "engine/render" [fillcolor="#f7e1e1"];',
    ]
    top, bottom = folders[-1], folders[0]  # where arrows into and out of the box attach
    for (source, target), count in sorted(outer.items()):
        if target == "game":
            lines.append(f'  "{source}" -> "{top}" [label="{count}", lhead=cluster_game];')
        elif source == "game":
            lines.append(f'  "{bottom}" -> "{target}" [label="{count}", ltail=cluster_game];')
        else:
            lines.append(f'  "{source}" -> "{target}" [label="{count}"];')
    for (source, target), count in sorted(inner.items()):
        style = ', color="#cc0000", fontcolor="#cc0000", penwidth=2' if upward(source, target) else ""
        lines.append(f'  "{source}" -> "{target}" [label="{count}"{style}];')
    lines.append("}")
    return "\n".join(lines) + "\n"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--check", action="store_true")
    args = parser.parse_args()
    counts = edges()
    text = dot_text(counts)
    dot_file = os.path.join(DOCS, "layers.dot")
    if args.check:
        current = open(dot_file, encoding="utf-8").read() if os.path.exists(dot_file) else ""
        if current != text:
            print("docs/layers.dot is out of date: run docs/draw_layers.py", file=sys.stderr)
            return 1
        return 0
    with open(dot_file, "w", encoding="utf-8") as out:
        out.write(text)
    up = [f"{s} -> {t}" for (s, t) in counts if upward(s, t)]
    print(f"docs/layers.dot: {len(counts)} arrows" + (f", upward: {', '.join(up)}" if up else ""))
    try:
        subprocess.run(["dot", "-Tsvg", dot_file, "-o", os.path.join(DOCS, "layers.svg")],
                       check=True)
        print("docs/layers.svg")
    except FileNotFoundError:
        print("no dot (apt-get install graphviz): docs/layers.svg not drawn", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
