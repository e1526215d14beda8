#!/usr/bin/env bash
# Fetches the game's display face into a cache folder the build copies it from:
# Fredoka Bold (SIL Open Font License 1.1), from its npm font package, checked against a
# pinned digest so every build draws the same letters.
#   scripts/fetch-fonts.sh [DIR]   (default ${PAWNROLL_DEPS_DIR:-$HOME/.cache/pawnroll}/fonts)
set -euo pipefail
dir="${1:-${PAWNROLL_DEPS_DIR:-$HOME/.cache/pawnroll}/fonts}"
package="@expo-google-fonts/fredoka@0.4.1"
font_sha=d5b9534228a0359dad311598dd57e3d14111ce44aee9d8aac6aeca349bcbffea
font="$dir/Fredoka-Bold.ttf"

if [ -f "$font" ] && [ -f "$dir/Fredoka-OFL.txt" ] &&
  echo "$font_sha  $font" | sha256sum --quiet -c - 2>/dev/null; then
  exit 0
fi
if ! command -v npm >/dev/null; then
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  echo "fetch-fonts: installing npm"
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends \
    -o DPkg::Lock::Timeout=900 npm
fi
mkdir -p "$dir"
work=$(mktemp -d "$dir/.fetch.XXXXXX")
trap 'rm -rf "$work"' EXIT
(cd "$work" && npm pack --silent "$package" >/dev/null)
tar -xzf "$work"/*.tgz -C "$work" package/700Bold/Fredoka_700Bold.ttf package/LICENSE_FONT
if ! echo "$font_sha  $work/package/700Bold/Fredoka_700Bold.ttf" | sha256sum --quiet -c -; then
  echo "fetch-fonts: $package does not hold the expected Fredoka Bold; nothing installed" >&2
  exit 1
fi
# Renames, so a build running meanwhile never sees half a file.
mv "$work/package/LICENSE_FONT" "$dir/Fredoka-OFL.txt"
mv "$work/package/700Bold/Fredoka_700Bold.ttf" "$font"
echo "fetch-fonts: Fredoka Bold in $dir"
