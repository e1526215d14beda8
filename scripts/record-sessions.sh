#!/usr/bin/env bash
# Records the sessions in tests/e2e/sessions anew, after a change that alters the game's behaviour
# on purpose. Each folder holds a driver script (driver.jsonl), its command line (args) and,
# where the session starts from an earlier game, the record (record.json) and the tuning table
# the args name; its tape becomes tests/e2e/sessions/NAME.pawnrec. kill_restart is killed while
# it waits for input (its tape ends short) and then started again on the same folder.
#   bash scripts/record-sessions.sh [PAWNROLL]    (default: build/release/app/pawnroll)
set -euo pipefail
cd "$(dirname "$0")/.."
exe=$(realpath -m "${1:-build/release/app/pawnroll}")
if [ ! -x "$exe" ]; then
  echo "record-sessions: no pawnroll at $exe (build first: cmake --build --preset release)" >&2
  exit 2
fi
root=$(realpath tests/e2e/sessions)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

play() {  # FOLDER SCRIPT ARGS DATA TAPE
  local args
  read -r -a args < "$1/$3"
  (cd "$1" && "$exe" --headless --drive --data-dir "$4" --record "$5" "${args[@]}" < "$2" > /dev/null)
}

for dir in "$root"/*/; do
  dir=${dir%/}
  name=$(basename "$dir")
  data=$scratch/$name
  mkdir -p "$data"
  if [ -f "$dir/record.json" ]; then "$exe" save write "$data/data" < "$dir/record.json"; fi
  rm -f "$root/$name.pawnrec" "$root/${name}_2.pawnrec"
  if [ -f "$dir/restart.jsonl" ]; then
    read -r -a args < "$dir/args"
    fifo=$scratch/$name.fifo
    mkfifo "$fifo"
    (cd "$dir" && exec "$exe" --headless --drive --data-dir "$data" --record "$root/$name.pawnrec" \
      "${args[@]}" < "$fifo" > /dev/null) &
    pid=$!
    exec 3> "$fifo"
    cat "$dir/driver.jsonl" >&3
    sleep 2  # the script played, the game waits for more
    kill -9 "$pid"
    wait "$pid" 2> /dev/null || true
    exec 3>&-
    play "$dir" "$dir/restart.jsonl" restart.args "$data" "$root/${name}_2.pawnrec"
  else
    play "$dir" "$dir/driver.jsonl" args "$data" "$root/$name.pawnrec"
  fi
  echo "record-sessions: $name"
done
ls -l "$root"/*.pawnrec
