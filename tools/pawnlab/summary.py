"""The figures a designer asks of a series first: days to each tier (k of N runs reached,
median, spread), videos and energy bought per day, and money by source."""

import numpy as np

from .series import CASH_TARGET, PLACEMENTS, SOURCES


def goals(all_series):
    """The tiers above 0 any run reached or could reach, and the 100.00 target."""
    top = max(int(max(r["tier"].max() for r in s.runs.values())) for s in all_series)
    # Every tier of the table, reached or not (an older series knows only those reached).
    top = max([top] + [s.provenance.get("table_tiers", 0) - 1 for s in all_series])
    out = [("tier %d" % t, lambda r, t=t: np.maximum.accumulate(r["tier"]) >= t)
           for t in range(1, max(top, 1) + 1)]
    out.append(("cash 100.00", lambda r: r["cash"] >= CASH_TARGET))
    return out


def first_days(series, reached):
    """Per run, the day (n: elapsed days n-1 to n) on which reached(run) first held, or None."""
    out = []
    for r in series.runs.values():
        hit = np.nonzero(reached(r))[0]
        out.append(int(hit[0]) + 1 if len(hit) else None)
    return out


def per_day(series, column):
    """Per run, the column's total over its whole days (each run's last day, cut short by its
    roll count, left out; at least one day)."""
    out = []
    for r in series.runs.values():
        whole = max(1, r.last - 1)
        out.append(float(r[column][:whole].sum()) / whole if r.has(column) else float("nan"))
    return out


def headline(all_series):
    """Rows of the headline table: per series, each goal's (k, n, median, lo, hi), and the
    medians of videos shown and energy bought per day."""
    rows = []
    for s in all_series:
        row = {"name": s.name, "runs": len(s.runs), "goals": []}
        for goal, reached in goals(all_series):
            days = [d for d in first_days(s, reached) if d is not None]
            row["goals"].append((goal, len(days), len(s.runs),
                                 float(np.median(days)) if days else None,
                                 min(days) if days else None, max(days) if days else None))
        row["videos"] = float(np.median(per_day(s, "videos_shown")))
        row["energy"] = float(np.median(per_day(s, "energy_bought")))
        rows.append(row)
    return rows


def change(new, old):
    """The per cent change from old to new, or None."""
    if new is None or old is None or old == 0:
        return None
    return 100.0 * (new - old) / old


def sources(series, currency):
    """Per source, the median over runs of that currency earned per whole day (cash in
    currency units), or None for an older series without sources."""
    if not all(r.has(currency + "_tile") for r in series.runs.values()):
        return None
    scale = 100.0 if currency == "cash" else 1.0
    return {s: float(np.median(per_day(series, "%s_%s" % (currency, s)))) / scale
            for s in SOURCES}


def placements(series):
    if not all(r.has("videos_multiplier") for r in series.runs.values()):
        return None
    return {p: float(np.median(per_day(series, "videos_" + p))) for p in PLACEMENTS}


def headline_text(all_series):
    """The headline table as text lines."""
    rows = headline(all_series)
    lines = ["days to each goal (day n: elapsed days n-1 to n since the first start), "
             "median and range of the runs that reached it:"]
    for k, row in enumerate(rows):
        cells = []
        for i, (goal, got, n, med, lo, hi) in enumerate(row["goals"]):
            cell = "%s %d/%d" % (goal, got, n)
            if med is not None:
                cell += " day %g (%d-%d)" % (med, lo, hi)
                if k > 0:
                    pct = change(med, rows[0]["goals"][i][3])
                    if pct is not None:
                        cell += " %+.0f%%" % pct
            cells.append(cell)
        lines.append("  %s: %s" % (row["name"], "; ".join(cells)))
        lines.append("    per day: %.1f videos shown, %.1f energy bought"
                     % (row["videos"], row["energy"]))
    return lines
