#!/usr/bin/env bash
# Photographs every screen a player meets: plays the window game under the automation driver
# and writes one PNG per screen into a folder (default build/release/screens), at 540x960 and
# again at a tall phone's 720x1600 and a desktop window's 1280x720 (in OUT_DIR/720x1600 and
# OUT_DIR/1280x720); --size WxH takes one size only, into OUT_DIR.
#   scripts/screens.sh [OUT_DIR] [--only first_run,board,...] [--size 540x960]
# Uses the display when there is one, else a virtual X server (xvfb-run), else SDL's
# offscreen video. PAWNROLL=path picks the binary (default build/release/app/pawnroll).
# Multisampling is forced on (PAWNROLL_MULTISAMPLE=off takes the pictures without it).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bin="${PAWNROLL:-$root/build/release/app/pawnroll}"
out="$root/build/release/screens"
if [ $# -gt 0 ] && [ "${1#--}" = "$1" ]; then
  out="$1"
  shift
fi
if [ ! -x "$bin" ]; then
  echo "screens: no game binary at $bin (build first: cmake --build --preset release)" >&2
  exit 1
fi
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
# The pictures show the smoothed edges a GPU draws, even from a software rasteriser, which
# the game leaves without multisampling unless told.
export PAWNROLL_MULTISAMPLE="${PAWNROLL_MULTISAMPLE:-on}"
shoot() {
  local cmd=(python3 "$root/scripts/screens.py" "$bin" "$@")
  if [ -n "${DISPLAY:-}" ] || [ -n "${SDL_VIDEODRIVER:-}" ]; then
    "${cmd[@]}"
  elif command -v xvfb-run >/dev/null; then
    xvfb-run -a -s "-screen 0 1920x1920x24" "${cmd[@]}"
  else
    SDL_VIDEODRIVER=offscreen "${cmd[@]}"
  fi
}
for a in "$@"; do
  if [ "$a" = "--size" ]; then
    shoot "$out" "$@"
    exit
  fi
done
shoot "$out" "$@" --size 540x960
for size in 720x1600 1280x720; do
  shoot "$out/$size" "$@" --size "$size"
done
