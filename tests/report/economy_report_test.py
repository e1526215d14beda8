"""tools/economy_report on two short autoplay series: the picture has ink in every plot, the
PDF's text has each plot's title where that plot stands and names both tables, and input that
is not a series is refused with a message.

    economy_report_test.py PAWNROLL TOOL
"""

import html
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

SKIP = 77
# Title -> (row, column) in the 3 x 2 grid of the report.
PLACES = {
    "Cash balance by day": (0, 0),
    "Gold balance by day": (0, 1),
    "Days to each cash tier": (1, 0),
    "Videos shown per day": (1, 1),
    "Landings per kind": (2, 0),
    "Rolls per day": (2, 1),
}


def run(args, **kw):
    return subprocess.run(args, capture_output=True, text=True, timeout=120, **kw)


def words_of(pdf):
    """Every word of the PDF with its box, in page fractions: (text, x0, y0, x1, y1)."""
    out = run(["pdftotext", "-bbox", pdf, "-"]).stdout
    page = re.search(r'<page width="([\d.]+)" height="([\d.]+)"', out)
    w, h = float(page.group(1)), float(page.group(2))
    words = []
    for m in re.finditer(r'<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" '
                         r'yMax="([\d.]+)">([^<]*)</word>', out):
        x0, y0, x1, y1 = (float(v) for v in m.groups()[:4])
        words.append((html.unescape(m.group(5)), x0 / w, y0 / h, x1 / w, y1 / h))
    return words


def find_phrase(words, phrase):
    """The box of the first run of consecutive words that spells `phrase`."""
    parts = phrase.split()
    for i in range(len(words) - len(parts) + 1):
        if [wd[0] for wd in words[i:i + len(parts)]] == parts:
            run_ = words[i:i + len(parts)]
            return (min(r[1] for r in run_), min(r[2] for r in run_),
                    max(r[3] for r in run_), max(r[4] for r in run_))
    return None


def main():
    pawnroll, tool = sys.argv[1], sys.argv[2]
    try:
        import matplotlib.image
        import numpy as np
    except ImportError as e:
        print("skipped: %s (scripts/install-deps.sh installs python3-matplotlib)" % e)
        return SKIP
    if not shutil.which("pdftotext"):
        print("skipped: no pdftotext (scripts/install-deps.sh installs poppler-utils)")
        return SKIP

    failures = []

    def check(ok, what):
        if not ok:
            failures.append(what)

    with tempfile.TemporaryDirectory(prefix="pawnroll-report-") as tmp:
        # A second table that pays more cash per tile and per gift box.
        shown = run([pawnroll, "config", "show"])
        table = json.loads(shown.stdout)
        for row in table["ExtraBonusConfigs"]:
            row["maxCashBonus"] *= 2
        rich = os.path.join(tmp, "rich.json")
        with open(rich, "w") as f:
            json.dump(table, f)
        play = [pawnroll, "--headless", "--autoplay", "40", "--runs", "2",
                "--policy", "session=10,away=43200"]
        a, b = os.path.join(tmp, "a.csv"), os.path.join(tmp, "b.csv")
        for args in (["--series", a], ["--config", rich, "--series", b]):
            played = run(play + args)
            if played.returncode != 0:
                print("autoplay failed: %s\n%s" % (played.stdout, played.stderr))
                return 1

        png = os.path.join(tmp, "report.png")
        drawn = run([sys.executable, tool, a, "--compare", b, "-o", png])
        if drawn.returncode != 0:
            print("economy_report failed: %s\n%s" % (drawn.stdout, drawn.stderr))
            return 1

        image = matplotlib.image.imread(png)[:, :, :3]
        height, width = image.shape[:2]
        ink = image.min(axis=2) < 0.9
        check(ink.mean() > 0.03, "the picture is nearly blank (%.3f ink)" % ink.mean())
        # Each cell of the grid, below the heading, holds a plot's lines, bars and labels.
        top = int(height * 0.07)
        for title, (row, col) in PLACES.items():
            rows = slice(top + row * (height - top) // 3, top + (row + 1) * (height - top) // 3)
            cols = slice(col * width // 2, (col + 1) * width // 2)
            share = ink[rows, cols].mean()
            check(share > 0.02, "%s: its part of the picture is blank (%.3f ink)" % (title, share))

        words = words_of(os.path.splitext(png)[0] + ".pdf")
        for title, (row, col) in PLACES.items():
            box = find_phrase(words, title)
            if box is None:
                failures.append("%s: not in the PDF's text" % title)
                continue
            x = (box[0] + box[2]) / 2
            y = (box[1] + box[3]) / 2
            check(col / 2 < x < (col + 1) / 2 and 0.05 + row * 0.31 < y < 0.05 + (row + 1) * 0.32,
                  "%s: at (%.2f, %.2f), not in row %d column %d" % (title, x, y, row, col))
        text = " ".join(wd[0] for wd in words)
        for name in ("built-in", "rich.json"):
            check(name + ": median" in text, "the legend does not name %s" % name)

        # Refused input names what is wrong and draws nothing.
        notseries = os.path.join(tmp, "other.csv")
        with open(notseries, "w") as f:
            f.write("run,seed,day\n1,1,1\n")
        twice = os.path.join(tmp, "twice.csv")
        with open(twice, "w") as f:
            f.write(open(a).read() + open(a).read())
        for path, says in ((notseries, "not a series: no column table"),
                           (twice, "has a day twice")):
            out = os.path.join(tmp, "refused.png")
            refused = run([sys.executable, tool, path, "-o", out])
            check(refused.returncode == 2 and says in refused.stderr and not os.path.exists(out),
                  "%s: exit %d, %r" % (os.path.basename(path), refused.returncode,
                                       refused.stderr))

    for f in failures:
        print("FAILED: " + f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
