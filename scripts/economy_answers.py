#!/usr/bin/python3
"""Answers the balance lab's three questions with the README's commands and writes the answers,
word for word as the tools print them, into docs/economy.md (between its "answers" markers),
with the example report docs/economy-report.png, and the table of watching every video against
every other one (between its "watch" markers), so that the documents say what the code does.

    scripts/economy_answers.py [PAWNROLL]     (default: build/release/app/pawnroll)

About two minutes on a machine with a dozen free cores.
"""

import json
import os
import re
import shlex
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.realpath(__file__)))
DOC = os.path.join(ROOT, "docs", "economy.md")
PICTURE = os.path.join(ROOT, "docs", "economy-report.png")
GOLD_EDITS = ["SpecialPropsConfigs[*].minGoldReward*=1,2", "SpecialPropsConfigs[*].maxGoldReward*=1,2",
              "ExtraBonusConfigs[*].minGoldBonus*=1,2", "ExtraBonusConfigs[*].maxGoldBonus*=1,2"]
BOX_EDITS = ["ExtraBonusConfigs[*].maxCashBonus*=1,2"]
PLAY = ["--autoplay", "9600", "--runs", "16", "--player", "regular"]


def run(cmd, shown, cwd):
    started = time.monotonic()
    done = subprocess.run(cmd, cwd=cwd, capture_output=True, text=True)
    if done.returncode != 0:
        sys.exit("economy_answers: %s failed (exit %d):\n%s" % (shown, done.returncode,
                                                              done.stderr))
    return done.stdout, time.monotonic() - started


def section(text, first, last):
    """The lines of `text` from the one starting with `first` to the one starting with `last`."""
    lines = text.splitlines()
    start = next(i for i, l in enumerate(lines) if l.lstrip().startswith(first))
    end = next(i for i in range(start, len(lines)) if lines[i].lstrip().startswith(last))
    return "\n".join(lines[start:end + 1])


WATCH_SEEDS = 8
WATCH_PLAY = ["--autoplay", "9600", "--runs", str(WATCH_SEEDS), "--player", "regular", "--json"]


def money(hundredths):
    return "%d.%02d" % (hundredths // 100, hundredths % 100)


def days(spread):
    """A reachedAtDay figure of the --runs summary as the table shows it."""
    if not spread["reached"]:
        return None
    text = "%.1f (%.1f-%.1f)" % (spread["median"], spread["min"], spread["max"])
    if spread["reached"] < spread["runs"]:
        text += ", %d of %d runs" % (spread["reached"], spread["runs"])
    return text


def watch_table(pawnroll, cwd):
    """Median days to each cash level for a regular player watching every video against one
    watching every other, on the same seeds."""
    table, _ = run([pawnroll, "config", "show"], "config show", cwd)
    levels = json.loads(table)["Range"]
    results = {}
    for watch in ("1", "0.5"):
        out, _ = run([pawnroll, "--headless"] + WATCH_PLAY + ["--policy", "watch=" + watch],
                     "watch=" + watch, cwd)
        results[watch] = json.loads(out)
    runs = results["1"]["runs"][0]
    target = runs["target"]["cash"]
    rolls = runs["rolls"]
    lines = ["| cash reached | watch=1 | watch=0.5 |", "|---|---|---|"]
    rows = [("%s (tier %d)" % (money(levels[k]), k), "tiers.%d.reachedAtDay" % k)
            for k in range(1, len(levels))]
    rows.append(("%s (target)" % money(target), "target.reachedAtDay"))
    for label, key in rows:
        cells = []
        for watch in ("1", "0.5"):
            r = results[watch]
            shown = days(r["spread"][key])
            if shown is None:
                final = r["spread"]["cash.final"]["median"]
                last = r["spread"]["daysPlayed"]["median"]
                shown = "not within %.0f days (median %s on day %.0f)" % (
                    last, money(int(round(final))), last)
            cells.append(shown)
        lines.append("| %s | %s |" % (label, " | ".join(cells)))
    head = ("Measured with this table on %d seeds of %d rolls (`pawnroll --headless %s "
            "--policy watch=W`: natural energy only), median days (and range) to reach each "
            "cash level:" % (WATCH_SEEDS, rolls, " ".join(WATCH_PLAY[:-1])))
    return head + "\n\n" + "\n".join(lines) + "\n"


def replace_between(text, name, body):
    begin, end = "<!-- %s: begin -->" % name, "<!-- %s: end -->" % name
    if begin not in text or end not in text:
        sys.exit("economy_answers: %s has no %s ... %s markers" % (DOC, begin, end))
    return re.sub(re.escape(begin) + ".*?" + re.escape(end),
                  lambda _: begin + "\n" + body + end, text, flags=re.S)


def main(argv):
    pawnroll = os.path.abspath(argv[0] if argv else os.path.join(ROOT, "build/release/app/pawnroll"))
    report = os.path.join(ROOT, "tools", "economy_report")
    q = lambda words: " ".join(shlex.quote(w) for w in words)  # noqa: E731
    with tempfile.TemporaryDirectory(prefix="pawnroll-answers-") as tmp:
        one = PLAY + ["--series", "regular.csv"]
        out1, t1 = run([pawnroll, "--headless"] + one, "question 1", tmp)
        gold = GOLD_EDITS + ["--zip"] + PLAY + ["--series", "gold.csv"]
        out2, t2 = run([pawnroll, "sweep"] + gold, "question 2", tmp)
        box = BOX_EDITS + PLAY + ["--series", "boxes.csv"]
        out4, t4 = run([pawnroll, "sweep"] + box, "the example", tmp)
        pic, t5 = run([sys.executable, report, "boxes.csv", "-o", PICTURE, "--dpi", "60"],
                      "the report", tmp)
        os.remove(os.path.splitext(PICTURE)[0] + ".pdf")
        watch = watch_table(pawnroll, tmp)

    block = []
    block.append("Question 1, how many days a typical player needs for each cash tier "
                 "(%.0f s here):\n" % t1)
    block.append("    pawnroll --headless %s\n" % q(one))
    block.append("\n".join("    " + l for l in section(out1, "headline", "energy bought")
                           .splitlines()) + "\n")
    block.append("Question 2, what doubling the gold rewards (tiles and gift boxes) does to that "
                 "(%.0f s):\n" % t2)
    block.append("    pawnroll sweep %s\n" % q(gold))
    block.append("\n".join("    " + l for l in out2.strip().splitlines()) + "\n")
    block.append("Question 3, which landing kind pays the most per roll (the same run as "
                 "question 1):\n")
    block.append("\n".join("    " + l for l in section(out1, "pays per landing", "lap_end")
                           .splitlines()) + "\n")
    block.append("The picture above (%.0f s for the sweep, %.0f s for the report):\n" % (t4, t5))
    block.append("    pawnroll sweep %s\n    tools/economy_report boxes.csv\n" % q(box))
    block.append("\n".join("    " + l for l in pic.strip().splitlines()
                           if not l.startswith("economy_report: wrote")) + "\n")
    text = open(DOC).read()
    new = replace_between(text, "answers", "\n".join(block))
    new = replace_between(new, "watch", watch)
    with open(DOC, "w") as f:
        f.write(new)
    print("economy_answers: wrote %s and %s" % (DOC, PICTURE))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
