"""tools/economy_report on short autoplay series: every panel is drawn where its title stands,
the legend names each series, shards given together or joined with cat are one series keyed by
seed, many tables are compared, a comparison of different players or an older series is
warned about, and hostile files are refused with file:line, never a traceback.

    economy_report_test.py PAWNROLL TOOL
"""

import csv
import html
import io
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

SKIP = 77
TITLES = ["Cash balance by day", "Gold balance by day", "Days to each cash tier",
          "Where the cash comes from", "Where the gold comes from", "Videos by placement",
          "Rolls and energy bought per day", "Landings per kind", "Cash: difference from",
          "Days to each goal: change"]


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
        import numpy as np  # noqa: F401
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

    def report(*args):
        return run([sys.executable, tool] + list(args))

    with tempfile.TemporaryDirectory(prefix="pawnroll-report-") as tmp:
        path = lambda name: os.path.join(tmp, name)  # noqa: E731
        # A second table that pays more cash per gift box.
        table = json.loads(run([pawnroll, "config", "show"]).stdout)
        for row in table["ExtraBonusConfigs"]:
            row["maxCashBonus"] *= 2
        with open(path("rich.json"), "w") as f:
            json.dump(table, f)
        play = [pawnroll, "--headless", "--autoplay", "40", "--policy", "session=10,away=43200"]
        for args in (["--runs", "2", "--series", path("a.csv")],
                     ["--runs", "2", "--config", path("rich.json"), "--series", path("b.csv")],
                     ["--runs", "2", "--seed", "3", "--series", path("a2.csv")],
                     ["--player", "casual", "--series", path("casual.csv")]):
            played = run(play + args)
            if played.returncode != 0:
                print("autoplay failed: %s\n%s" % (played.stdout, played.stderr))
                return 1
        swept = run([pawnroll, "sweep", "ExtraBonusConfigs[*].maxCashBonus=150,300",
                     "--autoplay", "30", "--runs", "2", "--series", path("sweep.csv")])
        if swept.returncode != 0:
            print("sweep failed: %s\n%s" % (swept.stdout, swept.stderr))
            return 1

        png = path("report.png")
        drawn = report(path("a.csv"), "--compare", path("b.csv"), "-o", png)
        if drawn.returncode != 0:
            print("economy_report failed: %s\n%s" % (drawn.stdout, drawn.stderr))
            return 1
        check("Traceback" not in drawn.stderr and not drawn.stderr.strip(),
              "a plain comparison warns: %r" % drawn.stderr)
        image = matplotlib.image.imread(png)[:, :, :3]
        height, width = image.shape[:2]
        ink = image.min(axis=2) < 0.9
        words = words_of(os.path.splitext(png)[0] + ".pdf")
        for title in TITLES:
            box = find_phrase(words, title)
            if box is None:
                failures.append("%s: not in the PDF's text" % title)
                continue
            # The plot under its title holds lines, bars and labels.
            x = (box[0] + box[2]) / 2
            rows = slice(int(box[3] * height) + 5, int((box[3] + 0.14) * height))
            cols = slice(int(max(0, x - 0.2) * width), int(min(1, x + 0.2) * width))
            share = ink[rows, cols].mean()
            check(share > 0.02, "%s: the plot under it is blank (%.3f ink)" % (title, share))
        text = " ".join(wd[0] for wd in words)
        for says in ("built-in", "rich.json", "Headline", "player default+policy",
                     "2 runs x 40 rolls", "elapsed days"):
            check(says in text, "the report does not say %r" % says)
        # Every tier of the table has its place, reached or not.
        check("days to tier 4" in text, "a tier no run reached is left out")

        # Shards given together, or joined with cat, are one series of four seeds.
        with open(path("a.csv")) as f1, open(path("a2.csv")) as f2, \
                open(path("cat.csv"), "w") as out:
            out.write(f1.read() + f2.read())
        for args in ([path("a.csv"), path("a2.csv")], [path("cat.csv")]):
            joined = report(*(args + ["-o", path("joined.png")]))
            check(joined.returncode == 0 and "built-in: tier 1" in joined.stdout
                  and "/4" in joined.stdout and "/2" not in joined.stdout,
                  "shards %s: %r %r" % (args, joined.stdout, joined.stderr))

        # Many tables, each in the legend; the sweep's variants drawn against their value.
        many = report(path("a.csv"), "--compare", path("b.csv"), "--compare", path("sweep.csv"),
                      "-o", path("many.png"))
        check(many.returncode == 0, "many tables: %r" % many.stderr)
        text = " ".join(wd[0] for wd in words_of(path("many.pdf")))
        for name in ("built-in", "rich.json", "ExtraBonusConfigs[*].maxCashBonus=150",
                     "ExtraBonusConfigs[*].maxCashBonus=300", "against the swept value"):
            check(name in text, "many tables: %r is not on the page" % name)

        # Different players are warned about; so is a series without provenance.
        mixed = report(path("a.csv"), "--compare", path("casual.csv"), "-o", path("mixed.png"))
        check(mixed.returncode == 0 and "different players" in mixed.stderr,
              "mixed players: %r" % mixed.stderr)
        with open(path("a.csv")) as f:
            rows = list(csv.reader(f))
        keep = rows[0].index("slot_wins_cash") + 1
        with open(path("old.csv"), "w", newline="") as f:
            csv.writer(f).writerows(r[:keep] for r in rows)
        old = report(path("old.csv"), "-o", path("old.png"))
        check(old.returncode == 0 and "without provenance" in old.stderr,
              "old series: %r" % old.stderr)

        # Refused input names the file and line, draws nothing and shows no traceback.
        good = open(path("a.csv")).read().splitlines()
        header = good[0].split(",")

        def with_field(column, value):
            fields = good[1].split(",")
            fields[header.index(column)] = value
            return "\n".join([good[0], ",".join(fields)] + good[2:]) + "\n"

        hostile = {
            "other.csv": ("run,seed,day\n1,1,1\n", "not a series: no column table"),
            "twice.csv": ("\n".join(good + good[1:]) + "\n", "has day 1 twice"),
            "far-day.csv": (with_field("day", "10000000"), ".csv:2: day: 10000000 is out of"),
            "huge-day.csv": (with_field("day", "2000000000"), ".csv:2: day: 2000000000 is out"),
            "digits.csv": (with_field("gold", "9" * 400), ".csv:2: gold: '999"),
            "bytes.csv": (with_field("table", "bad@"), ".csv:2: byte 0xff is not UTF-8"),
            "field.csv": (with_field("table", "x" * 10_000_000), ".csv:2: field larger"),
        }
        for name, (content, says) in hostile.items():
            data = content.encode().replace(b"bad@", b"bad\xff")
            with open(path(name), "wb") as f:
                f.write(data)
            out = path("refused.png")
            refused = report(path(name), "-o", out)
            check(refused.returncode == 2 and says in refused.stderr
                  and "Traceback" not in refused.stderr and not os.path.exists(out),
                  "%s: exit %d, %r" % (name, refused.returncode, refused.stderr[:300]))

    for f in failures:
        print("FAILED: " + f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
