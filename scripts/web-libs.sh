#!/usr/bin/env bash
# Builds the libraries the browser build links (Bullet, SDL2, SDL2_mixer, FreeType, SDL2_ttf,
# SQLite) from Debian's source packages with emscripten, once, into build/web-libs/prefix.
# Each library has a stamp; a library whose stamp is there is not built again.
set -euo pipefail
cd "$(dirname "$0")/.."

root=$PWD/build/web-libs
prefix=$root/prefix
src=$root/src
apt_dir=$root/apt
jobs=${PAWNROLL_WEB_JOBS:-$(nproc)}
# emcc's optimiser needs Debian's acorn.
export NODE_PATH=/usr/share/nodejs
mkdir -p "$prefix/include" "$prefix/lib" "$src" "$apt_dir/lists/partial"

# Debian source packages, and the directory each one unpacks to.
declare -A PACKAGE=(
  [bullet]=bullet [sdl2]=libsdl2 [mixer]=libsdl2-mixer [freetype]=freetype
  [ttf]=libsdl2-ttf [sqlite]=sqlite3
)

# A private deb-src list: the machine's own package sources, as deb-src, in a folder of ours,
# so that nothing of the system's apt set-up changes.
apt_opts=(-o Dir::Etc::SourceList=/dev/null -o Dir::Etc::SourceParts="$apt_dir"
  -o Dir::State::Lists="$apt_dir/lists" -o APT::Sandbox::User=root)
fetch_sources() {
  local need=()
  for lib in "${!PACKAGE[@]}"; do
    [ -f "$root/$lib.stamp" ] || need+=("${PACKAGE[$lib]}")
  done
  [ ${#need[@]} -eq 0 ] && return
  if [ ! -f "$apt_dir/lists/.updated" ]; then
    : >"$apt_dir/sources.sources"
    for f in /etc/apt/sources.list.d/*.sources; do
      [ -f "$f" ] && sed -n '/^Types:/,$p' "$f" | sed 's/^Types: .*/Types: deb-src/' >>"$apt_dir/sources.sources"
    done
    if [ -f /etc/apt/sources.list ]; then
      grep -E '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' >"$apt_dir/sources.list" || true
    fi
    apt-get "${apt_opts[@]}" update -qq
    touch "$apt_dir/lists/.updated"
  fi
  (cd "$src" && apt-get "${apt_opts[@]}" source -qq "${need[@]}" >/dev/null)
}

src_dir() { find "$src" -maxdepth 1 -type d -name "${PACKAGE[$1]}-[0-9]*" | head -1; }

cmake_lib() {
  local lib=$1
  shift
  local dir
  dir=$(src_dir "$lib")
  emcmake cmake "$@" -S "$dir" -B "$root/build-$lib" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" \
    -DBUILD_SHARED_LIBS=OFF -DCMAKE_C_FLAGS="-O2" -DCMAKE_CXX_FLAGS="-O2" >"$root/$lib.log" 2>&1
  cmake --build "$root/build-$lib" -j "$jobs" >>"$root/$lib.log" 2>&1
  cmake --install "$root/build-$lib" >>"$root/$lib.log" 2>&1
}

build_bullet() {
  cmake_lib bullet -DBUILD_BULLET2_DEMOS=OFF -DBUILD_CPU_DEMOS=OFF -DBUILD_OPENGL3_DEMOS=OFF \
    -DBUILD_EXTRAS=OFF -DBUILD_UNIT_TESTS=OFF -DBUILD_PYBULLET=OFF -DBUILD_BULLET3=OFF \
    -DINSTALL_LIBS=ON -DUSE_GRAPHICAL_BENCHMARK=OFF -DBUILD_ENET=OFF -DBUILD_CLSOCKET=OFF
}
build_sdl2() {
  # No threads: the page is not cross-origin isolated (docs/web.md).
  # Its ~150 configure checks are answered ahead for the emscripten they were made with.
  local seed=()
  if emcc --version | head -1 | grep -q ' 3\.1\.6 '; then seed=(-C "$PWD/platform/web/sdl2-checks.cmake"); fi
  cmake_lib sdl2 "${seed[@]}" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_THREADS=OFF -DSDL_PTHREADS=OFF
}
build_freetype() {
  cmake_lib freetype -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
    -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
}
build_ttf() {
  cmake_lib ttf -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_INSTALL=ON
}
build_mixer() {
  # Only what the game plays: WAV effects and Ogg Vorbis music (through stb_vorbis).
  cmake_lib mixer -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_CMD=OFF \
    -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_MP3=OFF \
    -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_VORBIS=STB -DSDL2MIXER_WAVE=ON -DSDL2MIXER_INSTALL=ON
}
build_sqlite() {
  # The amalgamation is made natively (it needs tclsh), then compiled for the browser. One tab
  # owns the queue, so the write-ahead log keeps its index in memory (exclusive locking).
  local dir
  dir=$(src_dir sqlite)
  mkdir -p "$root/build-sqlite"
  (cd "$root/build-sqlite" && "$dir/configure" --disable-tcl >"$root/sqlite.log" 2>&1 &&
    make sqlite3.c >>"$root/sqlite.log" 2>&1)
  emcc -O2 -c "$root/build-sqlite/sqlite3.c" -o "$root/build-sqlite/sqlite3.o" \
    -DSQLITE_DEFAULT_LOCKING_MODE=1 -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION \
    -DSQLITE_DEFAULT_MEMSTATUS=0 >>"$root/sqlite.log" 2>&1
  emar rcs "$prefix/lib/libsqlite3.a" "$root/build-sqlite/sqlite3.o"
  cp "$root/build-sqlite/sqlite3.h" "$prefix/include/"
}

# Header-only libraries come from the machine's own packages.
copy_headers() {
  for d in nlohmann CLI stb; do
    [ -d "$prefix/include/$d" ] || cp -r "/usr/include/$d" "$prefix/include/$d"
  done
}

fetch_sources
copy_headers
build_one() {
  local lib=$1 t0
  [ -f "$root/$lib.stamp" ] && return 0
  echo "web-libs: building $lib (log: $root/$lib.log)"
  t0=$(date +%s)
  if ! "build_$lib"; then
    echo "web-libs: $lib failed; the end of its log:" >&2
    tail -30 "$root/$lib.log" >&2
    return 1
  fi
  echo "web-libs: $lib built in $(($(date +%s) - t0)) s"
  touch "$root/$lib.stamp"
}

# Most of the time goes to the libraries' configure checks, one compiler run each: the
# independent ones configure side by side, then those that need SDL2 and FreeType.
build_wave() {
  local pids=() failed=0
  for lib in "$@"; do
    build_one "$lib" &
    pids+=($!)
  done
  for pid in "${pids[@]}"; do wait "$pid" || failed=1; done
  return $failed
}
build_wave sdl2 bullet freetype sqlite
build_wave ttf mixer
