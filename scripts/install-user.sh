#!/usr/bin/env bash
# Installs the game for this user under ~/.local (or PREFIX): the binary in bin/, the man
# page, the resources, the desktop entry and its icon, with pawnroll: links sent to the game.
#   bash scripts/install-user.sh              build, install, register
#   bash scripts/install-user.sh --uninstall  remove what the last install put there
set -euo pipefail
cd "$(dirname "$0")/.."
prefix=${PREFIX:-$HOME/.local}
manifest=build/release/install_manifest.txt

register() {
  # The menu and the link handler learn of the entry; both tools are optional on a server.
  if command -v update-desktop-database >/dev/null; then
    update-desktop-database "$prefix/share/applications" || true
  fi
  if [ "${1:-}" = link ] && command -v xdg-mime >/dev/null; then
    xdg-mime default pawnroll.desktop x-scheme-handler/pawnroll || true
  fi
}

if [ "${1:-}" = --uninstall ]; then
  if [ ! -f "$manifest" ]; then
    echo "install-user: no $manifest: nothing to remove" >&2
    exit 1
  fi
  xargs -d '\n' rm -f -- < "$manifest"
  [ -d "$prefix/share/pawnroll" ] && find "$prefix/share/pawnroll" -depth -type d -empty -delete
  register
  echo "install-user: removed what $manifest lists"
  exit 0
fi

bash scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" --target pawnroll pawnroll_assets pawnroll_man
cmake --install build/release --prefix "$prefix" >/dev/null
register link
echo "install-user: installed $prefix/bin/pawnroll"
case ":$PATH:" in
  *":$prefix/bin:"*) ;;
  *) echo "install-user: $prefix/bin is not on your PATH; add it: export PATH=\"$prefix/bin:\$PATH\"" ;;
esac
