#!/usr/bin/env python3
"""Plays the window game through every screen a player meets and writes one PNG of each.

Each scene starts the game from a save file written with `pawnroll save write`, then plays
it through the automation driver (`pawnroll --drive`) as a player would: taps are refused
where a finger could not reach, and the outside world (ads, clock) is the driver's.
Usage: screens.py PAWNROLL OUT_DIR [--only NAME,...] [--size WxH]  (scripts/screens.sh finds
the binary and a display)
"""
import argparse
import json
import os
import shutil
import subprocess
import sys
import tempfile

CLOCK = "2026-12-24T10:00:00"


class DriveError(Exception):
    pass


class Game:
    """One run of the window game under the driver, on its own data folder."""

    size = "540x960"  # every window of a run, from --size

    def __init__(self, exe, out, record=None, seed=3, clock=CLOCK):
        self.exe, self.out = exe, out
        self.dir = tempfile.mkdtemp(prefix="pawnroll-screens-")
        if record is not None:
            subprocess.run([exe, "save", "write", os.path.join(self.dir, "data")],
                           input=json.dumps(record), text=True, check=True,
                           stdout=subprocess.DEVNULL)
        env = dict(os.environ)
        if not env.get("DISPLAY") and not env.get("SDL_VIDEODRIVER"):
            env["SDL_VIDEODRIVER"] = "offscreen"
        env.setdefault("SDL_AUDIODRIVER", "dummy")
        self.proc = subprocess.Popen(
            [exe, "--drive", "--data-dir", self.dir, "--clock", clock, "--seed", str(seed),
             "--size", Game.size], stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True, env=env)

    def ask(self, **request):
        self.proc.stdin.write(json.dumps(request) + "\n")
        self.proc.stdin.flush()
        line = self.proc.stdout.readline()
        if not line:
            raise DriveError("the game ended during %s" % json.dumps(request))
        answer = json.loads(line)
        if not answer.get("ok"):
            raise DriveError("%s -> %s" % (json.dumps(request), answer.get("error")))
        return answer

    def state(self):
        return self.ask(cmd="state")

    def find(self, path):
        return self.ask(cmd="find", path=path)["object"]

    def tap(self, path):
        return self.ask(cmd="tap", path=path)

    def locate(self, panel_name, name):
        """The path of the first object called `name` inside a panel, breadth first."""
        queue = ["Canvas/panelRoot/Panel_" + panel_name]
        while queue:
            path = queue.pop(0)
            if path.rsplit("/", 1)[-1] == name:
                return path
            queue += [path + "/" + c for c in self.find(path)["children"]]
        raise DriveError("no %s in Panel_%s" % (name, panel_name))

    def tap_in(self, panel_name, name):
        return self.tap(self.locate(panel_name, name))

    def wait(self, seconds):
        self.ask(cmd="wait", seconds=seconds)

    def frames(self, n):
        self.ask(cmd="frames", n=n)

    def until(self, test, what, seconds=30, step=5):
        for _ in range(int(seconds * 60 / step)):
            s = self.state()
            if test(s):
                return s
            self.frames(step)
        raise DriveError("no %s within %s s" % (what, seconds))

    def top(self):
        panels = self.state()["panels"]
        return panels[-1] if panels else None

    def until_top(self, panel, seconds=30):
        return self.until(lambda s: s["panels"] and s["panels"][-1] == panel,
                          "%s on top" % panel, seconds)

    def shot(self, name):
        self.ask(cmd="screenshot", file=os.path.join(self.out, name + ".png"))

    def close(self):
        try:
            self.ask(cmd="quit")
        except (DriveError, BrokenPipeError, ValueError):
            pass
        self.proc.stdin.close()
        self.proc.wait(timeout=60)
        shutil.rmtree(self.dir, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()


# ---- records and moves -------------------------------------------------------------------

def tiles(base=None, **kinds):
    """A layout: `gold=[1, 2]` puts gold on tiles 1 and 2 (jackpot 1, cash 2, gold 3)."""
    layout = list(base) if base else [0] * 28
    for name, where in kinds.items():
        for t in where:
            layout[t % 28] = {"jackpot": 1, "cash": 2, "gold": 3}[name]
    return layout


def record(**changes):
    """A returning player's save at CLOCK: signed in today, full energy, props only on the
    far side of the board (a board with no props at all is dealt afresh)."""
    r = {
        "firstLogin": False, "gold": 1250, "cash": 345, "energy": 50, "totalWasteEnergy": 0,
        "gameTimes": 3, "step": 0, "sceneIndex": 0, "stepToGetExtraBonus": 10,
        "nextsigninDay": 1, "lastSigninDate": CLOCK + ".0000000",
        "lastRevertEnergyDate": CLOCK + ".0000000",
        "brickReward": tiles(jackpot=[14], cash=[17], gold=[12, 16, 19]),
        "brickRewardGet": [False] * 28, "soundOn": True, "musicOn": True,
        "showExchange": False, "hasRateUs": False,
    }
    r.update(changes)
    return r


AHEAD = range(1, 7)  # every value of the die from the start tile


def to_hud(g):
    """Through loading to the HUD, free to roll."""
    g.until(lambda s: s["game"]["loadEnd"] and s["panels"] and s["panels"][-1] == "Game"
            and s["game"]["canRollDice"], "HUD free to roll", seconds=20)


def roll(g):
    """Taps ROLL and plays until the pawn has stopped (a panel may be coming)."""
    g.tap("btn_Roll")
    g.until(lambda s: s["timeScale"] == 5, "the throw", 5, 1)
    g.until(lambda s: s["die"]["resting"] and s["timeScale"] == 2, "walk's end", seconds=30)


def panel(name):
    return "Canvas/panelRoot/Panel_" + name


# ---- the scenes --------------------------------------------------------------------------

def scene_first_run(exe, out):
    with Game(exe, out) as g:
        g.frames(3)
        g.shot("loading_1_start")
        g.wait(1.5)
        g.shot("loading_2_filling")
        g.until(lambda s: "Loading" not in s["panels"][-1:] or
                g.find(panel("Loading") + "/bg")["scale"][0] < 0.999, "loading's end", 20)
        g.shot("loading_3_end")
        g.until_top("Reward")
        g.wait(1)
        g.shot("hud_welcome_gift")
        g.tap(panel("Reward") + "/bounusNoticeCG/btn_adOpen")
        g.wait(1)
        g.shot("reward_welcome_opened")
        g.tap(panel("Reward") + "/rewardCG/btn_get")
        g.until_top("Game")
        g.wait(2)
        g.shot("hud_after_gift")


def scene_board(exe, out):
    layout = tiles(jackpot=[14, 23], cash=[16, 20, 26], gold=[13, 15, 18, 21, 24, 27])
    with Game(exe, out, record(brickReward=layout, step=0)) as g:
        to_hud(g)
        g.tap("btn_Roll")
        g.until(lambda s: s["timeScale"] == 5, "the throw", 5, 1)
        g.wait(0.3)
        g.shot("board_roll_in_flight")
        # The die's value pops over it as it comes to rest.
        g.until(lambda s: s["die"]["resting"], "the die's rest", 20, 1)
        g.frames(8)
        g.shot("board_die_value")
        g.until(lambda s: s["die"]["resting"] and s["timeScale"] == 2, "walk's end")
        to_hud(g)
        roll(g)
        to_hud(g)
        g.wait(1)
        g.shot("board_after_rolls")


def scene_board_crowded(exe, out):
    # The pawn on a side of the board with a slot cabinet on the tile in front of it, a coin
    # on its own tile and more around: it shows through, and the props make way.
    layout = tiles(jackpot=[17, 10], cash=[15], gold=[16, 18, 3, 5, 22])
    with Game(exe, out, record(brickReward=layout, step=16)) as g:
        to_hud(g)
        g.wait(1)
        g.shot("board_pawn_behind_props")
    with Game(exe, out, record(brickReward=layout, step=0, showExchange=True)) as g:
        to_hud(g)
        g.wait(1)
        g.shot("board_exchange_look")


def scene_rewards(exe, out):
    with Game(exe, out, record(brickReward=tiles(gold=AHEAD))) as g:
        g.ask(cmd="ads", rewarded=True, interstitial=True)
        to_hud(g)
        roll(g)
        g.until_top("Reward")
        g.wait(1)
        g.shot("reward_gold")
        g.tap(panel("Reward") + "/rewardCG/btn_adGet")
        open_ad(g, "ShowRewardedVideo")
        g.wait(2)
        g.shot("ad_rewarded")
        g.wait(3.5)
        g.ask(cmd="ads", play="rewarded")
        g.ask(cmd="ads", play="closed")
        g.wait(0.6)
        g.shot("reward_slider_spinning")
        handle = panel("Reward") + "/rewardCG/slider/trans_handle"
        seen = []
        # The handle steps every 0.2 game seconds while it runs.
        g.until(lambda s: seen.append(g.find(handle)["localPosition"][0]) or
                len(seen) > 3 and seen[-1] == seen[-2] == seen[-3], "the slider's stop", 20, 6)
        g.shot("reward_slider_stopped")
    # Cash tiles are only aimed at below a small balance.
    with Game(exe, out, record(cash=5, brickReward=tiles(cash=AHEAD))) as g:
        g.ask(cmd="ads", rewarded=True, interstitial=True)
        to_hud(g)
        roll(g)
        g.until_top("Reward")
        g.wait(1)
        g.shot("reward_cash")
        # Interstitials come 30 s apart, counted from the start.
        g.until(lambda s: s["realtime"] > 31, "the interstitials' gap", 40)
        g.tap(panel("Reward") + "/rewardCG/text_nothanks1")
        open_ad(g, "ShowInterstitial")
        g.wait(1.5)
        g.shot("ad_interstitial")
        g.ask(cmd="ads", play="closed")


def scene_gift_box(exe, out):
    with Game(exe, out, record(stepToGetExtraBonus=1)) as g:
        to_hud(g)
        roll(g)
        g.until_top("Reward")
        g.wait(1)
        g.shot("reward_gift_box")
        # This box plays a video to open (its button says so); then the amount shows.
        g.ask(cmd="ads", rewarded=True)
        g.tap_in("Reward", "btn_adOpen")
        play_video(g)
        g.wait(0.5)
        g.shot("reward_gift_opened")


def open_ad(g, show_call):
    """Puts up the ad the game has just asked for: "ShowRewardedVideo" or "ShowInterstitial"."""
    calls = g.ask(cmd="ads")["calls"]
    if not any(c.startswith(show_call + "(") for c in calls):
        raise DriveError("the game did not call %s (calls: %s)" % (show_call, calls))
    g.ask(cmd="ads", play="opened")


def play_video(g):
    """The rewarded video asked for is watched to its end."""
    open_ad(g, "ShowRewardedVideo")
    g.wait(0.2)
    for outcome in ("rewarded", "closed"):
        g.ask(cmd="ads", play=outcome)
    g.frames(2)


def scene_jackpot(exe, out):
    # The draw is the seed's: runs go on until a loss and a win are both on file.
    wanted = {"jackpot_loss", "jackpot_win"}
    for seed in range(1, 9):
        if not wanted:
            return
        with Game(exe, out, record(brickReward=tiles(jackpot=AHEAD)), seed=seed) as g:
            g.ask(cmd="ads", rewarded=True, interstitial=True)
            to_hud(g)
            roll(g)
            g.until_top("Jackpot")
            g.wait(1)
            if seed == 1:
                g.shot("jackpot_idle")
            for spin in range(4):
                g.tap_in("Jackpot", "btn_Spin")
                if spin > 0:
                    play_video(g)
                g.wait(0.5)
                if seed == 1 and spin == 0:
                    g.shot("jackpot_spinning")
                s = g.until(lambda s: all(r["line"] == i for r, i in
                                          zip(s["jackpot"]["reels"],
                                              s["jackpot"]["rewardIndex"])),
                            "the reels' stop", 20)
                if s["jackpot"]["rewardType"] != "Null":
                    if "jackpot_win" in wanted:
                        g.wait(0.5)
                        g.shot("jackpot_win")
                        g.until_top("Reward")
                        g.wait(1)
                        g.shot("reward_jackpot_win")
                        wanted.discard("jackpot_win")
                    break
                g.until(lambda s: s["jackpot"]["nothanksAlpha"] >= 0.99, "no thanks", 20)
                if "jackpot_loss" in wanted:
                    g.shot("jackpot_loss")
                    wanted.discard("jackpot_loss")
                if not wanted:
                    break
    if wanted:
        raise DriveError("no " + " or ".join(sorted(wanted)) + " in eight runs")


def scene_signin(exe, out):
    yesterday = "2026-12-23T10:00:00.0000000"
    for name, day in (("signin_fresh", 0), ("signin_midweek", 3)):
        with Game(exe, out, record(nextsigninDay=day, lastSigninDate=yesterday)) as g:
            g.until(lambda s: s["game"]["loadEnd"] and s["panels"][-1] in ("Game", "Signin"),
                    "the HUD", 20)
            if g.top() == "Game":
                g.until(lambda s: s["game"]["canRollDice"], "HUD free to roll")
                g.tap("btn_Signin")
            g.until_top("Signin")
            g.wait(1)
            g.shot(name)
            if day == 3:
                # Claimed without a video: the reward panel shows the day's amount.
                g.tap_in("Signin", "btn_nothanks")
                g.until_top("Reward")
                g.wait(0.5)
                g.shot("reward_signin")


def scene_exchange(exe, out):
    with Game(exe, out, record(showExchange=True, gold=48250, cash=1234)) as g:
        to_hud(g)
        g.tap("btn_Cash")
        g.until_top("Exchange")
        g.wait(1)
        g.shot("exchange_cash")
        g.tap_in("Exchange", "tog_gold")
        g.wait(0.5)
        g.shot("exchange_gold")
        g.tap_in("Exchange", "btn_redeem0")
        g.wait(0.5)
        g.shot("exchange_tip")


def scene_dialogs(exe, out):
    with Game(exe, out, record()) as g:
        to_hud(g)
        g.tap("btn_Setting")
        g.until_top("Setting")
        g.wait(1)
        g.shot("settings")
    with Game(exe, out, record(energy=0)) as g:
        to_hud(g)
        g.tap("btn_Roll")
        g.until_top("BuyEnergy")
        g.wait(1)
        g.shot("buy_energy")
    # A lap by an install with the exchange open invites a rating once, after its bonus.
    with Game(exe, out, record(step=22, showExchange=True)) as g:
        g.ask(cmd="ads", rewarded=True, interstitial=True)
        to_hud(g)
        roll(g)
        for _ in range(6):
            top = g.until(lambda s: s["panels"][-1] in ("Reward", "RateUs") or
                          s["game"]["canRollDice"], "a panel", 20)["panels"][-1]
            if top == "RateUs":
                g.wait(1)
                g.shot("rate_us")
                break
            if top == "Game":
                roll(g)
                continue
            g.until(lambda s: g.find(g.locate("Reward", "text_nothanks2"))["tappable"],
                    "no thanks", 10)
            g.tap_in("Reward", "text_nothanks2")
            calls = g.ask(cmd="ads")["calls"]
            if any(c.startswith("ShowInterstitial(") for c in calls):
                g.ask(cmd="ads", play="opened")
                g.ask(cmd="ads", play="closed")
            g.frames(2)


SCENES = {
    "first_run": scene_first_run,
    "board": scene_board,
    "board_crowded": scene_board_crowded,
    "rewards": scene_rewards,
    "gift_box": scene_gift_box,
    "jackpot": scene_jackpot,
    "signin": scene_signin,
    "exchange": scene_exchange,
    "dialogs": scene_dialogs,
}


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("pawnroll", help="the game binary")
    parser.add_argument("out", help="folder for the pictures")
    parser.add_argument("--only", help="scenes to play, comma-separated: " + ",".join(SCENES))
    parser.add_argument("--size", default=Game.size, help="window size WIDTHxHEIGHT")
    args = parser.parse_args()
    Game.size = args.size
    names = args.only.split(",") if args.only else list(SCENES)
    unknown = [n for n in names if n not in SCENES]
    if unknown:
        parser.error("no scene " + ", ".join(unknown))
    os.makedirs(args.out, exist_ok=True)
    failed = []
    for name in names:
        try:
            SCENES[name](args.pawnroll, args.out)
        except DriveError as e:
            print("screens: %s: %s" % (name, e), file=sys.stderr)
            failed.append(name)
    shots = sorted(f for f in os.listdir(args.out) if f.endswith(".png"))
    print("screens: %d pictures in %s" % (len(shots), args.out))
    if failed:
        print("screens: failed: " + ", ".join(failed), file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
