#!/usr/bin/env bash
# Our save codec against the runtime's own BinaryFormatter, one record in memory each way.
# Arguments: the pawnroll_bench program, a scratch folder. Needs mono and mcs.
set -euo pipefail
bench=$1 work=$2
src=$(cd "$(dirname "$0")/../../tests/core/save/peer" && pwd)/NrbfPeer.cs
mkdir -p "$work"
peer="$work/NrbfPeer.exe"
if [[ ! -f "$peer" || "$src" -nt "$peer" ]]; then
    mcs -nologo -optimize+ -out:"$peer" "$src"
fi

"$bench" --benchmark_filter='BM_Save' --benchmark_format=json --benchmark_min_time=0.5 \
    > "$work/ours.json"
mono --optimize=all "$peer" bench 200000 > "$work/peer.txt"

python3 - "$work/ours.json" "$work/peer.txt" <<'PY'
import json, re, sys
ours = {b["name"]: b["cpu_time"] for b in json.load(open(sys.argv[1]))["benchmarks"]}
assert all(b == "ns" for b in [x["time_unit"] for x in json.load(open(sys.argv[1]))["benchmarks"]])
peer = dict(re.findall(r"BinaryFormatter (\w+) (\d+) ns/record", open(sys.argv[2]).read()))
for what, name in (("encode", "BM_SaveEncode"), ("decode", "BM_SaveDecode")):
    theirs = float(peer[what])
    print(f"{what}: ours {ours[name]:8.0f} ns, BinaryFormatter {theirs:8.0f} ns, "
          f"{theirs / ours[name]:6.0f}x")
print(f"encode through the general writer: {ours['BM_SaveEncodeGeneral']:.0f} ns, "
      f"{float(peer['encode']) / ours['BM_SaveEncodeGeneral']:.0f}x")
print(f"decode of another layout (general reader): {ours['BM_SaveDecodeGeneral']:.0f} ns")
PY
