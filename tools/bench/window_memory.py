#!/usr/bin/env python3
"""The window game's peak memory (VmHWM) through a short session, as a figure (asserts nothing).

Each run plays the window game through the automation driver (`pawnroll --drive`) from a fresh
data folder: the loading screen, the welcome gift opened and collected, a roll and its walk, the
settings panel, up to 900 frames, with the sound really mixed (SDL's disk driver). It prints each
run's peak and the median, and for the last run what the resident memory is made of: private
memory, mapped files (shared libraries, the GL driver's among them) and the largest mappings.

Usage: window_memory.py PAWNROLL [--runs N] [--size WxH]
Without a display it runs under SDL_VIDEODRIVER=offscreen; under xvfb-run it uses the X server.
"""
import argparse
import collections
import os
import statistics
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts"))
from screens import Game, panel, roll, to_hud  # noqa: E402

FRAMES = 900


def status(pid):
    fields = {}
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            key, _, value = line.partition(":")
            fields[key] = value.split()[0] if value.split() else ""
    return {k: int(fields[k]) for k in ("VmHWM", "VmRSS", "RssAnon", "RssFile", "RssShmem")}


def largest_mappings(pid, count=8):
    sizes = collections.Counter()
    name = None
    with open("/proc/%d/smaps" % pid) as f:
        for line in f:
            parts = line.split()
            if parts and "-" in parts[0] and not parts[0].endswith(":"):
                name = parts[5] if len(parts) > 5 else "[anonymous]"
            elif parts and parts[0] == "Rss:":
                sizes[name] += int(parts[1])
    return sizes.most_common(count)


def one_run(exe, detail):
    with Game(exe, tempfile.gettempdir()) as g:
        pid = g.proc.pid
        g.until_top("Reward", 20)
        g.wait(1)
        g.tap(panel("Reward") + "/bounusNoticeCG/btn_adOpen")
        g.wait(1)
        g.tap(panel("Reward") + "/rewardCG/btn_get")
        g.until_top("Game")
        g.wait(1)
        to_hud(g)
        roll(g)
        g.wait(2)
        if g.top() == "Game":
            g.tap("btn_Setting")
            g.until_top("Setting")
        left = FRAMES - g.state()["frame"]
        if left > 0:
            g.frames(left)
        figures = status(pid)
        mappings = largest_mappings(pid) if detail else []
    return figures, mappings


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("pawnroll")
    ap.add_argument("--runs", type=int, default=5)
    ap.add_argument("--size", default="540x960")
    args = ap.parse_args()
    Game.size = args.size
    if not os.environ.get("DISPLAY") and not os.environ.get("SDL_VIDEODRIVER"):
        os.environ["SDL_VIDEODRIVER"] = "offscreen"
    audio = tempfile.NamedTemporaryFile(prefix="pawnroll-audio-", suffix=".raw", delete=False)
    audio.close()
    os.environ["SDL_AUDIODRIVER"] = "disk"
    os.environ["SDL_DISKAUDIOFILE"] = audio.name
    peaks = []
    try:
        for run in range(args.runs):
            figures, mappings = one_run(args.pawnroll, run == args.runs - 1)
            peaks.append(figures["VmHWM"])
            print("run %d: peak %.1f MB (resident at the end %.1f MB: private %.1f, files %.1f)" %
                  (run + 1, figures["VmHWM"] / 1024, figures["VmRSS"] / 1024,
                   figures["RssAnon"] / 1024, figures["RssFile"] / 1024), flush=True)
    finally:
        os.unlink(audio.name)
    print("median peak over %d runs: %.1f MB" % (len(peaks), statistics.median(peaks) / 1024))
    print("largest mappings of the last run (resident MB):")
    for name, kb in mappings:
        print("  %7.1f  %s" % (kb / 1024, name))


if __name__ == "__main__":
    main()
