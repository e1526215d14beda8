#!/usr/bin/env bash
# The browser build: installs what it needs from Debian, builds the libraries from Debian's
# source packages once (scripts/web-libs.sh), builds the game into build/web/site and serves
# it on 127.0.0.1 (docs/web.md).
#   bash scripts/web.sh [serve] [--port N]   builds, then serves (default port 8080)
#   bash scripts/web.sh build                builds only
#   bash scripts/web.sh test                 builds, then runs the unit tests and the game under
#                                            node and the browser tests
set -euo pipefail
cd "$(dirname "$0")/.."

what=${1:-serve}
[ $# -gt 0 ] && shift
case "$what" in
  serve | build | test) ;;
  *)
    echo "usage: bash scripts/web.sh [serve [--port N] | build | test]" >&2
    exit 2
    ;;
esac

bash scripts/install-deps.sh --web
# emcc's optimiser needs Debian's acorn.
export NODE_PATH=/usr/share/nodejs
jobs=${PAWNROLL_WEB_JOBS:-$(nproc)}

# The art, sounds and models are made by the native build.
[ -f build/release/build.ninja ] || cmake --preset release >/dev/null
cmake --build --preset release -j "$jobs" --target pawnroll_assets pawnroll_art pawnroll_models

PAWNROLL_WEB_JOBS=$jobs bash scripts/web-libs.sh
cmake --preset web -DPAWNROLL_WEB_RES="$PWD/build/release/res" ${PAWNROLL_WERROR:+-DPAWNROLL_WERROR=ON} >/dev/null
cmake --build --preset web -j "$jobs"

# What the server hands to browsers that take it.
site=build/web/site
# (Pictures and Ogg files are compressed already.)
find "$site" -type f ! -name '*.gz' ! -name '*.png' ! -name '*.ogg' | while read -r f; do
  if [ ! -f "$f.gz" ] || [ "$f" -nt "$f.gz" ]; then gzip -9 -k -f -n "$f"; fi
done
echo "web: the site is in $site"

case "$what" in
  serve) exec python3 scripts/web_serve.py "$site" "$@" ;;
  test)
    # playwright-core from the npm registry, at the version the lock file pins; it drives
    # Debian's Chromium and downloads no browser of its own.
    if [ ! -d tests/web/node_modules/playwright-core ]; then
      (cd tests/web && PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund --silent)
    fi
    # The unit tests and the game under node first (tests/web/node_round.mjs), then the page
    # in the browser; each prints its own "N passed, N failed".
    cmake --build --preset web -j "$jobs" --target pawnroll_node_round
    rc=0
    node tests/web/node_round.mjs build/web/node --jobs "$jobs" || rc=1
    node tests/web/run.mjs "$site" "$@" || rc=1
    exit "$rc"
    ;;
esac
