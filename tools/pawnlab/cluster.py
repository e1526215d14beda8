"""Sweeps too big for one machine, on a Dask cluster: every variant x seed-range shard is the
same `pawnroll sweep` command line a shell would run, submitted to Dask's distributed
scheduler (a LocalCluster, or a scheduler's address), and the shards' rows are gathered into
one table.

    from pawnlab.cluster import sweep
    df = sweep("pawnroll", ["ExtraBonusConfigs[*].maxCashBonus=150,300"], rolls=9600, seeds=64,
               player="regular", scheduler="tcp://head:8786", out_dir="sweep-out")
"""

import itertools
import os
import subprocess
import tempfile

from .frame import frame


def variants(edits, zip_lists=False):
    """The variants of `edits` (each "PATH=V1,V2,..."), as the game crosses or pairs them:
    lists of "PATH=VALUE"."""
    parsed = []
    for e in edits:
        path, sep, values = e.partition("=")
        if not sep or not path or not values:
            raise ValueError("%r is not PATH=VALUE,VALUE,..." % e)
        parsed.append([(path, v) for v in values.split(",")])
    if zip_lists:
        if len({len(p) for p in parsed}) != 1:
            raise ValueError("zip needs lists of one length")
        combos = zip(*parsed)
    else:
        combos = itertools.product(*parsed)
    return [["%s=%s" % pv for pv in combo] for combo in combos]


def shard_command(pawnroll, variant, rolls, first_seed, count, seeds, player=None, policy=None,
                  config=None, series="shard.csv"):
    """The command line of one shard: one variant on seeds first_seed..first_seed+count-1, the
    series recording the whole sweep's seed range `seeds` (first, last)."""
    cmd = [pawnroll, "sweep"] + list(variant) + [
        "--autoplay", str(rolls), "--runs", str(count), "--seed", str(first_seed), "--jobs", "1",
        "--series", series, "--series-seeds", "%d-%d" % seeds]
    if player:
        cmd += ["--player", player]
    if policy:
        cmd += ["--policy", policy]
    if config:
        cmd += ["--config", config]
    return cmd


def run_shard(cmd):
    """Runs one shard (on a worker) in a scratch folder; its series as text."""
    with tempfile.TemporaryDirectory(prefix="pawnlab-shard-") as tmp:
        series = os.path.join(tmp, "shard.csv")
        cmd = [series if a == "shard.csv" else a for a in cmd]
        done = subprocess.run(cmd, capture_output=True, text=True)
        if done.returncode != 0:
            raise RuntimeError("%s: exit %d: %s" % (" ".join(cmd), done.returncode,
                                                    done.stderr.strip()[-2000:]))
        with open(series) as f:
            return f.read()


def sweep(pawnroll, edits, rolls, seeds, first_seed=1, seeds_per_shard=4, player=None,
          policy=None, config=None, zip_lists=False, scheduler=None, n_workers=2,
          out_dir=None):
    """Plays every variant of `edits` on the same `seeds` seeds as shards on a Dask cluster
    (`scheduler`: an address such as "tcp://head:8786", a dask Client, or None for a
    LocalCluster of `n_workers` processes) and returns the gathered rows as one DataFrame;
    with out_dir, each shard's series is kept there too (economy_report reads them together).
    `pawnroll` and `config` must be paths valid on every worker."""
    from dask.distributed import Client, LocalCluster

    last_seed = first_seed + seeds - 1
    shards = []
    for variant in variants(edits, zip_lists):
        for start in range(first_seed, last_seed + 1, seeds_per_shard):
            count = min(seeds_per_shard, last_seed + 1 - start)
            shards.append(shard_command(pawnroll, variant, rolls, start, count,
                                        (first_seed, last_seed), player, policy, config))
    cluster = None
    if scheduler is None:
        cluster = LocalCluster(n_workers=n_workers, threads_per_worker=1, processes=True,
                               dashboard_address=None)
        client = Client(cluster)
    elif isinstance(scheduler, str):
        client = Client(scheduler)
    else:
        client = scheduler
    try:
        futures = client.map(run_shard, shards, pure=False)
        texts = client.gather(futures)
    finally:
        if client is not scheduler:
            client.close()
        if cluster is not None:
            cluster.close()
    keep = out_dir or tempfile.mkdtemp(prefix="pawnlab-sweep-")
    os.makedirs(keep, exist_ok=True)
    paths = []
    for i, text in enumerate(texts):
        paths.append(os.path.join(keep, "shard-%04d.csv" % (i + 1)))
        with open(paths[-1], "w") as f:
            f.write(text)
    df = frame(paths)
    if out_dir is None:
        for p in paths:
            os.remove(p)
        os.rmdir(keep)
    return df
