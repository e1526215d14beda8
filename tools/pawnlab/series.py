"""Reading autoplay series (pawnroll --autoplay N --series FILE.csv, pawnroll sweep ...).

Every file is read with bounds: its size, each field's length, every number's range and the
number of days are checked, and a bad file is refused with SeriesError naming file:line.
Rows are grouped into series by how they were made (the provenance columns); shards of one
series given as several files, or joined with cat, are one series with runs keyed by seed.
"""

import csv
import io
import os

# The columns of every series; a file without one of them is no series.
BASE_COLUMNS = [
    "run", "seed", "table", "day", "date", "rolls", "energy_spent", "energy_bought", "gold",
    "cash", "tier", "videos_shown", "landings_plain", "landings_gold", "landings_cash",
    "landings_jackpot", "laps", "slot_spins", "slot_wins_gold", "slot_wins_cash",
]
SOURCES = ["tile", "slot", "gift_box", "lap_bonus", "signin", "welcome", "multiplier", "other"]
PLACEMENTS = ["multiplier", "gift_box", "slot", "energy", "signin", "other"]
SOURCE_COLUMNS = (["gold_" + s for s in SOURCES] + ["cash_" + s for s in SOURCES]
                  + ["videos_" + p for p in PLACEMENTS])
# How the series was made; an older series has none of these.
PROVENANCE = ["player", "policy", "run_rolls", "seed_first", "seed_last", "table_hash", "version",
              "variant", "table_tiers"]
TEXT_COLUMNS = {"table", "date", "player", "policy", "table_hash", "version", "variant"}

MAX_FILE_BYTES = 1 << 30
MAX_FIELD_CHARS = 4096
MAX_DAY = 36500  # a hundred years of play
# Every count and balance of the game fits in 32 bits; seeds in 64.
LIMITS = {"seed": (0, 2 ** 64 - 1), "seed_first": (0, 2 ** 64 - 1), "seed_last": (0, 2 ** 64 - 1),
          "day": (1, MAX_DAY), "run": (1, 2 ** 31 - 1), "tier": (0, 1000),
          "table_tiers": (0, 1000)}
DEFAULT_LIMIT = (-(2 ** 31), 2 ** 31 - 1)
CASH_TARGET = 10000  # hundredths: the exchange screen's 100.00


class SeriesError(Exception):
    pass


def _decode(path, data):
    try:
        return data.decode("utf-8")
    except UnicodeDecodeError as e:
        line = data[:e.start].count(b"\n") + 1
        raise SeriesError("%s:%d: byte 0x%02x is not UTF-8 text" % (path, line, data[e.start]))


def _number(path, line, column, text):
    if not text or len(text) > 20 or not (text.isdigit() or (text[0] == "-" and text[1:].isdigit())):
        shown = text if len(text) <= 24 else text[:24] + "..."
        raise SeriesError("%s:%d: %s: %r is not a whole number" % (path, line, column, shown))
    value = int(text)
    low, high = LIMITS.get(column, DEFAULT_LIMIT)
    if not low <= value <= high:
        raise SeriesError("%s:%d: %s: %d is out of range (%d to %d)"
                          % (path, line, column, value, low, high))
    return value


def read_rows(path):
    """The rows of one file as dicts of typed values, each with "_file" and "_line"."""
    try:
        size = os.path.getsize(path)
        if size > MAX_FILE_BYTES:
            raise SeriesError("%s: %d bytes, more than a series can hold (%d)"
                              % (path, size, MAX_FILE_BYTES))
        with open(path, "rb") as f:
            data = f.read(MAX_FILE_BYTES + 1)
    except OSError as e:
        raise SeriesError("%s: %s" % (path, e.strerror or e))
    text = _decode(path, data)
    csv.field_size_limit(MAX_FIELD_CHARS)
    reader = csv.reader(io.StringIO(text, newline=""))
    rows = []
    header = None
    try:
        for fields in reader:
            line = reader.line_num
            if header is None:
                header = fields
                missing = [c for c in BASE_COLUMNS if c not in header]
                if missing:
                    raise SeriesError("%s: not a series: no column %s" % (path, ", ".join(missing)))
                index = {c: i for i, c in enumerate(header)}
                columns = [c for c in BASE_COLUMNS + SOURCE_COLUMNS + PROVENANCE if c in index]
                continue
            if not fields or fields == header:
                continue  # a blank line, or the header of the next shard
            if len(fields) != len(header):
                raise SeriesError("%s:%d: %d fields, the header has %d"
                                  % (path, line, len(fields), len(header)))
            row = {"_file": path, "_line": line}
            for c in columns:
                v = fields[index[c]]
                row[c] = v if c in TEXT_COLUMNS else _number(path, line, c, v)
            rows.append(row)
    except csv.Error as e:
        raise SeriesError("%s:%d: %s" % (path, reader.line_num, e))
    if header is None or not rows:
        raise SeriesError("%s: no rows" % path)
    return rows


def identity(row):
    """What makes rows one series: the table, the player and the rolls, and a sweep's
    variant; an older file's rows (no provenance) are a series of their own."""
    if "table_hash" not in row:
        return ("old", row["_file"], row["table"])
    return (row["table"], row["table_hash"], row["player"], row["policy"], row["run_rolls"],
            row["variant"])


class Run:
    """One run (one seed) of a series: per day arrays over days 1..last."""

    def __init__(self, seed, rows):
        import numpy as np
        self.seed = seed
        days = [r["day"] for r in rows]
        self.last = max(days)
        self.played = np.zeros(self.last, dtype=bool)
        columns = [c for c in rows[0] if not c.startswith("_") and c not in TEXT_COLUMNS]
        self.cols = {c: np.zeros(self.last) for c in columns}
        for r in rows:
            i = r["day"] - 1
            self.played[i] = True
            for c in columns:
                self.cols[c][i] = r[c]
        # Balances and the tier carry over the days the player stayed away.
        for c in ("gold", "cash", "tier"):
            for i in range(1, self.last):
                if not self.played[i]:
                    self.cols[c][i] = self.cols[c][i - 1]

    def __getitem__(self, column):
        return self.cols[column]

    def has(self, column):
        return column in self.cols


class Series:
    """Runs of one table under one player, keyed by seed, from one or more files."""

    def __init__(self, rows):
        first = rows[0]
        self.files = sorted({r["_file"] for r in rows})
        self.table = first["table"]
        self.provenance = {c: first[c] for c in PROVENANCE if c in first}
        self.old = "table_hash" not in first
        by_seed = {}
        for r in rows:
            by_seed.setdefault(r["seed"], []).append(r)
        self.runs = {}
        for seed, rs in sorted(by_seed.items()):
            seen = {}
            for r in rs:
                if r["day"] in seen:
                    raise SeriesError(
                        "%s:%d: seed %d has day %d twice (also %s:%d): were two shards given "
                        "the same seeds?" % (r["_file"], r["_line"], seed, r["day"],
                                             seen[r["day"]]["_file"], seen[r["day"]]["_line"]))
                seen[r["day"]] = r
            self.runs[seed] = Run(seed, rs)
        self.seeds = sorted(self.runs)
        self.last_day = max(r.last for r in self.runs.values())
        self.name = self.table

    @property
    def player(self):
        return self.provenance.get("player", "unknown player")

    @property
    def variant(self):
        return self.provenance.get("variant", "")

    def describe(self):
        """Player model, rolls, seeds and version: the title's words for this series."""
        seeds = "seeds %d to %d" % (self.seeds[0], self.seeds[-1])
        if self.old:
            return "%s: %d runs (%s), %d days; made by an older game: player unknown" % (
                self.name, len(self.runs), seeds, self.last_day)
        p = self.provenance
        return "%s: player %s, %d runs x %d rolls (%s), %d days, table %s, version %s" % (
            self.name, p["player"], len(self.runs), p["run_rolls"], seeds, self.last_day,
            p["table_hash"][:8], p["version"])


def load(paths):
    """The series in `paths` (files, any order), in the order they first appear, and the
    warnings a reader should see (older files, mixed players)."""
    groups = {}
    warnings = []
    for path in paths:
        rows = read_rows(path)
        if "table_hash" not in rows[0]:
            warnings.append("%s: an older series without provenance: how it was made (player, "
                            "rolls, table) is unknown" % path)
        for r in rows:
            groups.setdefault(identity(r), []).append(r)
    series = [Series(rows) for rows in groups.values()]
    made = {(s.provenance.get("policy"), s.provenance.get("run_rolls")) for s in series
            if not s.old}
    if len(made) > 1:
        warnings.append("the series were made under different players or roll counts (%s): "
                        "their differences are not the tables' alone"
                        % "; ".join("%s: %s, %s rolls" % (s.name, s.player,
                                                            s.provenance.get("run_rolls"))
                                    for s in series))
    names = [s.table for s in series]
    for s in series:
        if s.variant:
            s.name = s.variant
        elif names.count(s.table) > 1:
            s.name = "%s (%s)" % (s.table, s.player if not s.old else os.path.basename(s.files[0]))
    return series, warnings
