#!/usr/bin/python3
"""Answers the balance lab's three questions with the README's commands and writes the answers,
word for word as the tools print them, into docs/economy.md (between its "answers" markers),
with the example report docs/economy-report.png, so that the documents say what the code does.

    scripts/economy_answers.py [PAWNROLL]     (default: build/release/app/pawnroll)

About two minutes on a machine with a dozen free cores.
"""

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
    begin, end = "<!-- answers: begin -->", "<!-- answers: end -->"
    if begin not in text or end not in text:
        sys.exit("economy_answers: %s has no %s ... %s markers" % (DOC, begin, end))
    new = re.sub(re.escape(begin) + ".*?" + re.escape(end),
                 lambda _: begin + "\n" + "\n".join(block) + end, text, flags=re.S)
    with open(DOC, "w") as f:
        f.write(new)
    print("economy_answers: wrote %s and %s" % (DOC, PICTURE))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
