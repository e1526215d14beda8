"""tools/pawnlab: a series read into pandas with its types, and a sweep run as shards on a
local Dask cluster of two workers gathering the same rows as `pawnroll sweep` on one machine;
with --notebook, docs/economy-lab.ipynb executed at a small size.

    pawnlab_test.py PAWNROLL TOOLS_DIR [--notebook NOTEBOOK]
"""

import os
import shutil
import subprocess
import sys
import tempfile

SKIP = 77


def main(argv):
    pawnroll, tools = argv[0], argv[1]
    sys.path.insert(0, tools)
    if len(argv) > 2 and argv[2] == "--notebook":
        return notebook(pawnroll, argv[3])
    try:
        import pandas as pd
        import dask.distributed  # noqa: F401
    except ImportError as e:
        print("skipped: %s (scripts/install-deps.sh installs python3-pandas and "
              "python3-distributed)" % e)
        return SKIP
    from pawnlab.cluster import sweep, variants
    from pawnlab.frame import days_to_tiers, frame
    from pawnlab.series import SeriesError

    failures = []

    def check(ok, what):
        if not ok:
            failures.append(what)

    edits = ["ExtraBonusConfigs[*].maxCashBonus*=1,2"]
    with tempfile.TemporaryDirectory(prefix="pawnlab-test-") as tmp:
        direct = os.path.join(tmp, "direct.csv")
        done = subprocess.run([pawnroll, "sweep"] + edits + [
            "--autoplay", "30", "--runs", "2", "--player", "regular", "--series", direct],
            capture_output=True, text=True)
        if done.returncode != 0:
            print("sweep failed: %s" % done.stderr)
            return 1

        df = frame(direct)
        types = {"day": "int64", "cash": "int64", "seed": "uint64", "date": "datetime64[ns]",
                 "variant": "category", "table": "category", "cash_units": "float64",
                 "cash_gift_box_units": "float64"}
        for column, kind in types.items():
            check(column in df.columns and str(df[column].dtype) == kind,
                  "%s: %s, not %s" % (column, df[column].dtype if column in df else None, kind))
        check(((df["cash_units"] * 100).round() == df["cash"]).all(), "cash_units is not cash / 100")
        headline = days_to_tiers(df)
        check(set(headline["goal"]) >= {"tier 1", "tier 4", "cash 100.00"},
              "days_to_tiers leaves goals out: %s" % sorted(set(headline["goal"])))
        check((headline["runs"] == 2).all(), "days_to_tiers counts runs wrongly")
        bad = os.path.join(tmp, "bad.csv")
        with open(direct) as f, open(bad, "w") as out:
            lines = f.read().splitlines()
            fields = lines[1].split(",")
            fields[lines[0].split(",").index("gold")] = "99999999999"  # beyond 32 bits
            out.write("\n".join([lines[0], ",".join(fields)]) + "\n")
        try:
            frame(bad)
            failures.append("a number out of range is read")
        except SeriesError as e:
            check("bad.csv:2:" in str(e), "the refusal names no file:line: %s" % e)
        check(variants(["a=1,2", "b=3,4"]) == [["a=1", "b=3"], ["a=1", "b=4"], ["a=2", "b=3"],
                                               ["a=2", "b=4"]], "crossed variants")
        check(variants(["a=1,2", "b=3,4"], zip_lists=True) == [["a=1", "b=3"], ["a=2", "b=4"]],
              "paired variants")

        # The same sweep as four shards (variant x seed) on a local cluster of two workers.
        shards = os.path.join(tmp, "shards")
        gathered = sweep(pawnroll, edits, rolls=30, seeds=2, seeds_per_shard=1,
                         player="regular", n_workers=2, out_dir=shards)
        check(len(os.listdir(shards)) == 4, "shards written: %s" % os.listdir(shards))
        keys = ["variant", "seed", "day"]
        drop = ["file", "line", "run"]
        a = df.drop(columns=drop).sort_values(keys).reset_index(drop=True)
        b = gathered.drop(columns=drop).sort_values(keys).reset_index(drop=True)
        try:
            pd.testing.assert_frame_equal(a, b, check_categorical=False)
        except AssertionError as e:
            failures.append("the cluster's rows differ from the machine's: %s" % e)

    for f in failures:
        print("FAILED: " + f)
    return 1 if failures else 0


def notebook(pawnroll, path):
    if (os.cpu_count() or 1) <= 2:
        print("skipped: the notebook is not executed on a machine of %d cores" % os.cpu_count())
        return SKIP
    nbconvert = shutil.which("jupyter-nbconvert")
    if not nbconvert:
        print("skipped: no jupyter-nbconvert (scripts/install-deps.sh installs jupyter-nbconvert)")
        return SKIP
    env = dict(os.environ, PAWNROLL=pawnroll, PAWNLAB_ROLLS="200", PAWNLAB_RUNS="2",
               PYDEVD_DISABLE_FILE_VALIDATION="1")
    with tempfile.TemporaryDirectory(prefix="pawnlab-notebook-") as tmp:
        done = subprocess.run([nbconvert, "--to", "notebook", "--execute", path,
                               "--output-dir", tmp], capture_output=True, text=True, env=env,
                              timeout=300)
        if done.returncode != 0:
            print("the notebook failed:\n%s" % done.stderr[-4000:])
            return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
