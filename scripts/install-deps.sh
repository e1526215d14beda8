#!/usr/bin/env bash
# Installs every Debian package Pawnroll needs to build, test and play.
# Works as root or through sudo; names packages only.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config clang libclang-rt-14-dev clang-format
  libbullet-dev nlohmann-json3-dev libcurl4-openssl-dev libcli11-dev libsqlite3-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libsdl2-dev libsdl2-mixer-dev libsdl2-ttf-dev libstb-dev fonts-dejavu-core fonts-wqy-microhei
  librsvg2-bin fontconfig
  libgles-dev libegl-dev
  abcmidi fluidsynth fluid-soundfont-gm vorbis-tools
  libtinygltf-dev
  xvfb xauth python3 python3-matplotlib poppler-utils
  python3-pandas python3-distributed jupyter-nbconvert python3-ipykernel
  mono-mcs mono-runtime help2man xdg-utils desktop-file-utils
)

# --web: also what the browser build and its tests need (scripts/web.sh).
if [ "${1:-}" = "--web" ]; then
  PACKAGES+=(emscripten node-acorn chromium dpkg-dev tcl imagemagick gzip googletest)
  # The machine may have node and npm from elsewhere; Debian's only where there are none.
  command -v node >/dev/null || PACKAGES+=(nodejs)
  command -v npm >/dev/null || PACKAGES+=(npm)
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: every package is already installed"
else
  echo "install-deps: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends -o DPkg::Lock::Timeout=900 "${missing[@]}"
fi
# The display face is not a Debian package: it comes from its npm font package.
bash "$(dirname "$0")/fetch-fonts.sh"
