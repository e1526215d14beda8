#!/usr/bin/python3
"""Side by side, in one run: rolls per second of one autoplay process against the same rolls as
a sweep's jobs (per job), and a Dask LocalCluster's overhead per shard against running the
same shard commands directly at the same parallelism. Medians of ROUNDS alternating rounds.

    tools/bench/sweep_bench.py PAWNROLL [ROUNDS]
"""

import concurrent.futures
import os
import re
import statistics
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.realpath(__file__)), ".."))
from pawnlab import cluster  # noqa: E402

ROLLS = 2400
EDITS = ["ExtraBonusConfigs[*].maxCashBonus*=1,2"]


def single(pawnroll):
    out = subprocess.run([pawnroll, "--headless", "--autoplay", str(ROLLS), "--player", "regular"],
                         capture_output=True, text=True, check=True).stdout
    rolls, wall = re.search(r"autoplay: (\d+) rolls", out), re.search(r"([\d.]+) s wall", out)
    return int(rolls.group(1)) / float(wall.group(1))


def swept(pawnroll, jobs):
    out = subprocess.run([pawnroll, "sweep"] + EDITS + ["--autoplay", str(ROLLS), "--runs",
                                                       str(jobs), "--player", "regular", "--jobs",
                                                       str(jobs)],
                         capture_output=True, text=True, check=True).stdout
    return float(re.search(r"rolls/s, (\d+) per job", out).group(1))


def shards(pawnroll, n):
    return [cluster.shard_command(pawnroll, v, 200, s, 1, (1, n // 2), player="regular")
            for v in cluster.variants(EDITS) for s in range(1, n // 2 + 1)]


def direct(commands, workers):
    started = time.monotonic()
    with concurrent.futures.ThreadPoolExecutor(workers) as pool:
        list(pool.map(cluster.run_shard, commands))
    return time.monotonic() - started


def dask_run(client, commands):
    started = time.monotonic()
    client.gather(client.map(cluster.run_shard, commands, pure=False))
    return time.monotonic() - started


def main(argv):
    pawnroll = os.path.abspath(argv[0])
    rounds = int(argv[1]) if len(argv) > 1 else 5
    from dask.distributed import Client, LocalCluster
    local = LocalCluster(n_workers=2, threads_per_worker=1, processes=True, dashboard_address=None)
    client = Client(local)
    commands = shards(pawnroll, 16)
    one, per_job, plain, dasked = [], [], [], []
    for _ in range(rounds):
        one.append(single(pawnroll))
        per_job.append(swept(pawnroll, 4))
        plain.append(direct(commands, 2))
        dasked.append(dask_run(client, commands))
    client.close()
    local.close()
    m = statistics.median
    print("autoplay, one process: %.0f rolls/s (median of %d)" % (m(one), rounds))
    print("sweep, 4 jobs: %.0f rolls/s per job, %.2fx one process" % (m(per_job),
                                                                    m(per_job) / m(one)))
    print("16 shards of 200 rolls on 2 workers: direct %.2f s, Dask %.2f s: %.0f ms per shard"
          % (m(plain), m(dasked), 1000 * (m(dasked) - m(plain)) / len(commands)))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
