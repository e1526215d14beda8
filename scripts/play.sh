#!/usr/bin/env bash
# Installs what is missing, builds, and plays: a window where there is a display, the
# headless demo otherwise. Extra arguments go to the game (e.g. --seed 7).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" --target pawnroll pawnroll_assets
exec build/release/app/pawnroll "$@"
