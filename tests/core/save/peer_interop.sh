#!/usr/bin/env bash
# Save files both ways against the runtime's own BinaryFormatter: ours read by it, its read by
# us, every member equal to the tick. Arguments: the pawnroll program, the peer program, mono,
# a scratch folder.
set -euo pipefail
pawnroll=$1 peer=$2 mono=$3 work=$4
here=$(cd "$(dirname "$0")" && pwd)

if [[ -z "$peer" || -z "$mono" || ! -f "$peer" ]]; then
    if [[ "${CI:-}" == "true" ]]; then
        echo "FAIL: mono and mcs are needed for this test (scripts/install-deps.sh installs them)"
        exit 1
    fi
    echo "SKIP: mono or mcs not found"
    exit 77
fi

rm -rf "$work"
mkdir -p "$work"
failed=0
fail() { echo "FAIL [$1]: $2"; failed=1; }

for case_file in "$here"/peer/cases/*.json; do
    name=$(basename "$case_file" .json)
    d="$work/$name"
    mkdir -p "$d"

    # Ours -> BinaryFormatter.
    "$pawnroll" save write "$d/ours.bin" < "$case_file"
    size=$(stat -c %s "$d/ours.bin")
    [[ "$size" == 577 ]] || fail "$name" "our file is $size bytes, not 577"
    "$pawnroll" save show "$d/ours.bin" > "$d/ours.json"
    diff -u "$case_file" "$d/ours.json" || fail "$name" "our write and show disagree"
    if "$mono" "$peer" read "$d/ours.bin" > "$d/peer_of_ours.json"; then
        diff -u "$d/ours.json" "$d/peer_of_ours.json" || fail "$name" "BinaryFormatter reads our file differently"
    else
        fail "$name" "BinaryFormatter cannot read our file"
    fi

    # BinaryFormatter -> ours. Its library record names its own assembly, not ours.
    "$mono" "$peer" write "$d/peer.bin" < "$case_file"
    if "$pawnroll" save show "$d/peer.bin" > "$d/ours_of_peer.json"; then
        diff -u "$case_file" "$d/ours_of_peer.json" || fail "$name" "we read BinaryFormatter's file differently"
    else
        fail "$name" "we cannot read BinaryFormatter's file"
    fi
    # Same records but for the library name.
    cmp -s <(tail -c +83 "$d/ours.bin") <(tail -c +$((83 + $(stat -c %s "$d/peer.bin") - size)) "$d/peer.bin") ||
        fail "$name" "our bytes differ from BinaryFormatter's beyond the library record"
done

[[ $failed == 0 ]] && echo "all cases agree"
exit $failed
