#!/usr/bin/env python3
"""The house's ladder, measured from the include lines and drawn.

usage: python3 scripts/ladder.py [ROOT] [--svg FILE]

Reads every include line of our folders (both forms, "x/y.h" and <x/y.h>), prints the
figures (arrows between folders, arrows that run back up the ladder, files in an include
circle between folders) and, with --svg, draws the folders as rungs with the arrows between
them: down in grey, any that climbs in red.
"""
import argparse
import re
import sys
from pathlib import Path

# The ladder, bottom first; folders on one rung include nothing of each other.
RUNGS = [["platform"], ["engine", "shared"], ["core"], ["fx"], ["ads"], ["panels"],
         ["content"], ["app"], ["tools"]]
RANK = {f: i for i, rung in enumerate(RUNGS) for f in rung}
# What each rung holds, written beside it in the picture.
NOTES = {
    "tools": "benchmarks, asset makers, report tools",
    "app": "the binary: runner, backends, driver/, autoplay",
    "content": "builds the scene, plugs the ports; templates, art",
    "panels": "the screens; PanelManager, the HUD (ports)",
    "ads": "ads, tracking, deep links (tracking port)",
    "fx": "sound and effects (sound, landing ports)",
    "core": "the rules, GameManager, core/ports/",
    "shared": "plain types: the panel list, rewards, money",
    "platform": "services: interfaces, pure/, doubles/, desktop/, web/",
    "engine": "objects, frames, UI, routines",
}
SOURCES = (".h", ".cpp", ".cc")
INCLUDE = re.compile(r'^\s*#\s*include\s*["<]([A-Za-z_]+)/([^">]+)[">]', re.M)


def include_graph(root):
    """(file, folder it names) for every include of one of our folders, from another one."""
    lines = []
    for folder in RANK:
        for path in sorted((root / folder).rglob("*")):
            if path.suffix not in SOURCES or not path.is_file():
                continue
            rel = path.relative_to(root).as_posix()
            for to, rest in INCLUDE.findall(path.read_text(errors="replace")):
                if to in RANK and to != folder:
                    lines.append((rel, folder, to, f"{to}/{rest}"))
    return lines


def reach(arrows, start):
    seen, todo = set(), [start]
    while todo:
        f = todo.pop()
        for a, b in arrows:
            if a == f and b not in seen:
                seen.add(b)
                todo.append(b)
    return seen


def figures(root):
    lines = include_graph(root)
    arrows = sorted({(a, b) for _, a, b, _ in lines})
    up = [(a, b) for a, b in arrows if RANK[b] >= RANK[a]]
    # A file is in a circle when a folder it includes leads back to its own folder.
    circle = sorted({f for f, a, b, _ in lines if a in reach(arrows, b)})
    return arrows, up, circle


def reduction(arrows):
    """The arrows no chain of other arrows already gives: the ladder's own rungs."""
    keep = []
    for a, b in arrows:
        others = [x for x in arrows if x != (a, b)]
        if b not in reach(others, a):
            keep.append((a, b))
    return keep


def svg(arrows, up):
    rung_h, box_w, box_h, width = 70, 130, 34, 760
    height = rung_h * len(RUNGS) + 60
    pos = {}
    for i, rung in enumerate(RUNGS):
        y = height - 30 - i * rung_h
        for k, f in enumerate(rung):
            pos[f] = (180 + k * (box_w + 250), y)
    direct = reduction(arrows)
    skips = len(arrows) - len(direct)
    out = [f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{height}" '
           f'viewBox="0 0 {width} {height}" font-family="sans-serif" font-size="15">',
           '<rect width="100%" height="100%" fill="white"/>']
    for name, colour in (("down", "#557"), ("up", "#c00")):
        out.append(f'<defs><marker id="{name}" viewBox="0 0 10 10" refX="9" refY="5" '
                   f'markerWidth="7" markerHeight="7" orient="auto">'
                   f'<path d="M0,0 L10,5 L0,10 z" fill="{colour}"/></marker></defs>')
    out.append(f'<text x="12" y="24" font-size="13" fill="#333">{len(arrows)} arrows between '
               f'folders ({skips} skip rungs, not drawn); {len(up)} climb</text>')
    for a, b in sorted(set(direct) | set(up)):
        (x1, y1), (x2, y2) = pos[a], pos[b]
        climbs = (a, b) in up
        sy, ey = (y1 - box_h, y2) if climbs else (y1, y2 - box_h)
        name, colour = ("up", "#c00") if climbs else ("down", "#557")
        if abs(RANK[a] - RANK[b]) <= 1 and not climbs:
            d = f"M{x1:.0f},{sy:.0f} L{x2:.0f},{ey:.0f}"
        else:
            # A longer arrow bows out to the left, further the more rungs it spans.
            side = x1 - box_w / 2
            bow = side - 20 * abs(RANK[a] - RANK[b])
            d = f"M{side + 10:.0f},{y1 - box_h / 2:.0f} C{bow:.0f},{y1:.0f} " \
                f"{bow:.0f},{y2 - box_h:.0f} {x2 - box_w / 2:.0f},{y2 - box_h / 2:.0f}"
        out.append(f'<path d="{d}" fill="none" stroke="{colour}" stroke-width="1.5" '
                   f'marker-end="url(#{name})"/>')
    for f, (x, y) in pos.items():
        out.append(f'<rect x="{x - box_w / 2:.0f}" y="{y - box_h:.0f}" width="{box_w}" '
                   f'height="{box_h}" rx="6" fill="#eef3fb" stroke="#456"/>')
        out.append(f'<text x="{x:.0f}" y="{y - box_h / 2 + 5:.0f}" '
                   f'text-anchor="middle">{f}/</text>')
        note = NOTES.get(f, "")
        if f == "shared":
            out.append(f'<text x="{x - box_w / 2:.0f}" y="{y + 16:.0f}" font-size="11" '
                       f'fill="#555">{note}</text>')
        elif note:
            out.append(f'<text x="{x + box_w / 2 + 14:.0f}" y="{y - box_h / 2 + 5:.0f}" '
                       f'font-size="12" fill="#555">{note}</text>')
    out.append("</svg>")
    return "\n".join(out) + "\n"


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("root", nargs="?", default=Path(__file__).resolve().parent.parent, type=Path)
    ap.add_argument("--svg", type=Path, help="write the picture here")
    args = ap.parse_args()
    arrows, up, circle = figures(args.root)
    print(f"arrows between folders: {len(arrows)}")
    print(f"arrows running back up: {len(up)}" + "".join(f"\n  {a} -> {b}" for a, b in up))
    print(f"files in an include circle: {len(circle)}" + "".join(f"\n  {f}" for f in circle))
    if args.svg:
        args.svg.write_text(svg(arrows, up))
    return 0


if __name__ == "__main__":
    sys.exit(main())
