"""Series and sweeps as pandas DataFrames, one row per run and day."""

import pandas as pd

from .series import PROVENANCE, TEXT_COLUMNS, load, read_rows


def frame(paths):
    """The rows of the series files `paths` (shards and sweeps alike) as one DataFrame:
    whole-number columns as int64, `date` as datetime64, the text columns as categories,
    and `cash_units` (and each cash_* source as `*_units`) in currency units beside the
    hundredths. Files are checked as the report checks them (SeriesError on a bad one)."""
    if isinstance(paths, str):
        paths = [paths]
    rows = []
    for p in paths:
        rows.extend(read_rows(p))
    df = pd.DataFrame(rows)
    df = df.rename(columns={"_file": "file", "_line": "line"})
    for c in df.columns:
        if c in ("date",):
            df[c] = pd.to_datetime(df[c], format="%Y-%m-%d")
        elif c in TEXT_COLUMNS or c == "file":
            df[c] = df[c].astype("category")
        elif c in ("seed", "seed_first", "seed_last"):
            df[c] = df[c].astype("uint64")
        else:
            df[c] = df[c].astype("int64")
    for c in [c for c in df.columns if c == "cash" or c.startswith("cash_")]:
        df[c + "_units"] = df[c] / 100.0
    if "variant" not in df.columns:
        df["variant"] = pd.Categorical([""] * len(df))
    return df


def reached(df, goal_tier=None, cash=None):
    """Per series (table, player, variant) and seed, the first day a tier or a cash balance
    (hundredths) was reached; NaN for a run that never got there."""
    keys = [c for c in ("table", "player", "variant") if c in df.columns]
    hit = df["tier"] >= goal_tier if goal_tier is not None else df["cash"] >= cash
    first = df[hit].groupby(keys + ["seed"], observed=True)["day"].min()
    runs = df.groupby(keys + ["seed"], observed=True)["day"].max()
    return first.reindex(runs.index)


def days_to_tiers(df):
    """The headline: per series and goal, runs that reached it, all runs, median and range of
    the day first reached (day n: elapsed days n-1 to n)."""
    keys = [c for c in ("table", "player", "variant") if c in df.columns]
    tiers = int(df["table_tiers"].max()) if "table_tiers" in df.columns else int(df["tier"].max()) + 1
    out = []
    for t in list(range(1, tiers)) + ["target"]:
        days = reached(df, cash=10000) if t == "target" else reached(df, goal_tier=t)
        g = days.groupby(level=keys, observed=True)
        part = pd.DataFrame({"reached": g.count(), "runs": g.size(), "median": g.median(),
                             "min": g.min(), "max": g.max()})
        part["goal"] = "cash 100.00" if t == "target" else "tier %d" % t
        out.append(part.reset_index())
    return pd.concat(out, ignore_index=True)


__all__ = ["frame", "reached", "days_to_tiers", "load", "PROVENANCE"]
