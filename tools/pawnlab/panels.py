"""The report's panels, each drawn on a matplotlib Axes, for the report tool and notebooks."""

import re

import matplotlib.ticker
import numpy as np

from . import summary
from .series import CASH_TARGET, PLACEMENTS, SOURCES

# Colour-blind-safe first two (blue, orange), then more for longer comparisons.
COLOURS = ["#1f63b4", "#d95f02", "#1b9e77", "#7570b3", "#e7298a", "#66a61e", "#a6761d", "#666666"]
LANDINGS = [("landings_plain", "plain"), ("landings_gold", "gold"), ("landings_cash", "cash"),
            ("landings_jackpot", "jackpot"), ("laps", "lap end")]
DAY_LABEL = "day (day n: elapsed days n-1 to n since the first start)"


def colour(k):
    return COLOURS[k % len(COLOURS)]


def by_day(series, column, scale=1.0, whole_days=False):
    """Median, min and max over the runs still playing, for days 1..last. With whole_days,
    each run's last day is left out: the run stopped at its roll count during that day."""
    cut = 1 if whole_days else 0
    last = max(max(1, r.last - cut) for r in series.runs.values())
    days = np.arange(1, last + 1)
    med, lo, hi = [], [], []
    for d in days:
        vals = [r[column][d - 1] / scale for r in series.runs.values() if max(1, r.last - cut) >= d]
        med.append(np.median(vals))
        lo.append(min(vals))
        hi.append(max(vals))
    return days, np.array(med), np.array(lo), np.array(hi)


def day_axis(ax, last_day):
    ax.set_xlabel(DAY_LABEL)
    ax.set_xlim(1, max(2, last_day))
    ax.xaxis.set_major_locator(matplotlib.ticker.MaxNLocator(integer=True))
    ax.grid(True, color="#dddddd", linewidth=0.8)


def band(ax, all_series, column, scale=1.0, whole_days=False):
    for k, s in enumerate(all_series):
        days, med, lo, hi = by_day(s, column, scale, whole_days)
        ax.fill_between(days, lo, hi, color=colour(k), alpha=0.18, linewidth=0)
        ax.plot(days, med, color=colour(k), linewidth=2, label="%s: median" % s.name)
    day_axis(ax, max(s.last_day for s in all_series))
    ax.set_ylim(0, max(1.0, ax.dataLim.ymax) * 1.15)


def cash(ax, all_series):
    band(ax, all_series, "cash", scale=100.0)
    ax.axhline(CASH_TARGET / 100.0, color="#555555", linestyle="--", linewidth=1)
    ax.set_ylabel("cash balance (100.00 is the target)")
    ax.set_title("Cash balance by day")


def gold(ax, all_series):
    band(ax, all_series, "gold")
    ax.set_ylabel("gold balance (coins)")
    ax.yaxis.set_major_formatter(matplotlib.ticker.StrMethodFormatter("{x:,.0f}"))
    ax.set_title("Gold balance by day")


def tiers(ax, all_series):
    goals = summary.goals(all_series)
    width = 0.8 / len(all_series)
    rng = np.random.default_rng(1)  # a fixed jitter: the same series draws the same picture
    ticks = []
    for g, (goal, reached) in enumerate(goals):
        notes = []
        for k, s in enumerate(all_series):
            x0 = g - 0.4 + width * (k + 0.5)
            days = summary.first_days(s, reached)
            got = [d for d in days if d is not None]
            if got:
                xs = x0 + rng.uniform(-width * 0.3, width * 0.3, len(got))
                ax.scatter(xs, got, s=18, color=colour(k), alpha=0.7, edgecolors="none")
                ax.plot([x0 - width * 0.4, x0 + width * 0.4], [np.median(got)] * 2,
                        color=colour(k), linewidth=3)
            notes.append("%d/%d" % (len(got), len(days)))
        ticks.append("%s\n%s" % (goal, " · ".join(notes)))
    ax.set_xticks(range(len(goals)))
    ax.set_xticklabels(ticks, fontsize=9)
    ax.set_xlim(-0.6, len(goals) - 0.4)
    ax.yaxis.set_major_locator(matplotlib.ticker.MaxNLocator(integer=True))
    ax.set_ylabel("day first reached")
    ax.set_xlabel("goal (runs that reached it of all runs; dots: runs, bars: median)")
    ax.grid(True, axis="y", color="#dddddd", linewidth=0.8)
    ax.set_title("Days to each cash tier")


def grouped_bars(ax, all_series, names, values_of, ylabel):
    """Bars per name, one per series; values_of(series) is a dict or None (no data)."""
    width = 0.8 / len(all_series)
    x = np.arange(len(names))
    missing = []
    for k, s in enumerate(all_series):
        v = values_of(s)
        if v is None:
            missing.append(s.name)
            continue
        ax.bar(x - 0.4 + width * (k + 0.5), [v[n] for n in names], width * 0.9, color=colour(k))
    ax.set_xticks(x)
    ax.set_xticklabels([n.replace("_", " ") for n in names], fontsize=9)
    ax.set_ylabel(ylabel)
    ax.grid(True, axis="y", color="#dddddd", linewidth=0.8)
    if missing:
        ax.text(0.5, 0.92, "no sources in the older series: " + ", ".join(missing),
                transform=ax.transAxes, ha="center", fontsize=9, color="#a00000")


def cash_sources(ax, all_series):
    grouped_bars(ax, all_series, SOURCES[:-1], lambda s: summary.sources(s, "cash"),
                 "cash per whole day (median of runs)")
    ax.set_title("Where the cash comes from")


def gold_sources(ax, all_series):
    grouped_bars(ax, all_series, SOURCES[:-1], lambda s: summary.sources(s, "gold"),
                 "gold per whole day (median of runs)")
    ax.yaxis.set_major_formatter(matplotlib.ticker.StrMethodFormatter("{x:,.0f}"))
    ax.set_title("Where the gold comes from")


def videos(ax, all_series):
    grouped_bars(ax, all_series, PLACEMENTS[:-1], summary.placements,
                 "videos shown per whole day (median)")
    ax.set_title("Videos by placement")


def rolls(ax, all_series):
    band(ax, all_series, "rolls", whole_days=True)
    for k, s in enumerate(all_series):
        days, med, _, _ = by_day(s, "energy_bought", whole_days=True)
        ax.plot(days, med, color=colour(k), linewidth=1.5, linestyle=":")
    ax.set_ylabel("per day: rolls (solid), energy bought (dotted)")
    ax.set_title("Rolls and energy bought per day")


def landings(ax, all_series):
    def shares(s):
        out = {}
        for col, name in LANDINGS:
            out[name] = float(np.median([100.0 * r[col].sum() / max(1, r["rolls"].sum())
                                         for r in s.runs.values()]))
        return out
    grouped_bars(ax, all_series, [n for _, n in LANDINGS], shares, "landings per 100 rolls")
    ax.set_xlabel("tile the roll ended on")
    ax.set_title("Landings per kind")


def difference(ax, all_series):
    """Each compared series' median cash by day minus the first's."""
    days0, med0, _, _ = by_day(all_series[0], "cash", 100.0)
    for k, s in enumerate(all_series[1:], start=1):
        days, med, _, _ = by_day(s, "cash", 100.0)
        n = min(len(days0), len(days))
        ax.plot(days[:n], med[:n] - med0[:n], color=colour(k), linewidth=2)
    ax.axhline(0, color="#555555", linewidth=1)
    ax.set_ylabel("median cash balance minus the first's")
    day_axis(ax, max(s.last_day for s in all_series))
    ax.set_title("Cash: difference from %s" % all_series[0].name)


def tier_change(ax, all_series):
    """Per goal, each compared series' median day as a change from the first's, in per cent."""
    rows = summary.headline(all_series)
    goals = [g[0] for g in rows[0]["goals"]]
    width = 0.8 / max(1, len(all_series) - 1)
    for k, row in enumerate(rows[1:], start=1):
        for g in range(len(goals)):
            pct = summary.change(row["goals"][g][3], rows[0]["goals"][g][3])
            x = g - 0.4 + width * (k - 0.5)
            if pct is None:
                ax.text(x, 0, "n/a", ha="center", va="bottom", fontsize=8, color=colour(k))
                continue
            ax.bar(x, pct, width * 0.9, color=colour(k))
            ax.text(x, pct, "%+.0f%%" % pct, ha="center", va="bottom" if pct >= 0 else "top",
                    fontsize=8)
    ax.axhline(0, color="#555555", linewidth=1)
    ax.margins(y=0.15)
    ax.set_xticks(range(len(goals)))
    ax.set_xticklabels(goals, fontsize=9)
    ax.set_ylabel("median day: change from the first (%)")
    ax.set_xlabel("goal (n/a: not reached by any run of one of the two)")
    ax.grid(True, axis="y", color="#dddddd", linewidth=0.8)
    ax.set_title("Days to each goal: change")


def swept_value(variant):
    """The number a one-edit variant sets ("A[*].b=150" -> 150.0), or None."""
    if not variant or ";" in variant:
        return None
    m = re.fullmatch(r".*=(-?[0-9.eE+-]+)", variant)
    try:
        return float(m.group(1)) if m else None
    except ValueError:
        return None


def sweep(ax, all_series):
    """Median days to each goal against the swept value (or the variant's rank)."""
    values = [swept_value(s.variant) for s in all_series]
    numeric = all(v is not None for v in values)
    xs = values if numeric else list(range(len(all_series)))
    rows = summary.headline(all_series)
    for g, (goal, _) in enumerate(summary.goals(all_series)):
        pts = [(x, row["goals"][g][3], row["goals"][g][1], row["goals"][g][2])
               for x, row in zip(xs, rows) if row["goals"][g][3] is not None]
        if not pts:
            continue
        pts.sort()
        line, = ax.plot([p[0] for p in pts], [p[1] for p in pts], marker="o", linewidth=2,
                        color=colour(g), label=goal)
        for x, y, got, n in pts:
            if got < n:
                ax.annotate("%d/%d" % (got, n), (x, y), textcoords="offset points",
                            xytext=(0, 6), ha="center", fontsize=8, color=line.get_color())
    if numeric:
        path = all_series[0].variant.split("=")[0]
        ax.set_xlabel("swept value: %s" % (path[:-1] + " (times the table's own values)"
                                           if path.endswith("*") else path))
    else:
        ax.set_xticks(xs)
        ax.set_xticklabels([s.variant for s in all_series], rotation=20, ha="right", fontsize=8)
        ax.set_xlabel("variant")
    ax.set_ylabel("median day first reached (runs that reached it)")
    ax.grid(True, color="#dddddd", linewidth=0.8)
    ax.legend(loc="best", fontsize=9, title="goal (k/N where not every run got there)")
    ax.set_title("Days to each goal against the swept value")
