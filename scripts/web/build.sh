#!/usr/bin/env bash
# `make web`: the demo for the browser in build/web/ (index.html,
# astar-demo.js, astar-demo.wasm, astar-demo.data and the yardstick page
# clear.html). The native Release build makes the media first (the media
# tools are native programs); scripts/web/third-party.sh builds SDL2 and Dear
# ImGui with emscripten once; then emcmake configures and builds the demo in
# build/web-cmake.
#
#   scripts/web/build.sh [JOBS]
set -euo pipefail

cd "$(dirname "$0")/../.."
jobs=${1:-3}
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}  # emscripten's optimizer needs acorn from here

native=build/release
third_party=build/web-third-party
web_cmake=build/web-cmake
out=build/web

# The media from the native build (configured as make release configures it).
if [ ! -f "$native/CMakeCache.txt" ]; then
  cmake -S . -B "$native" -DCMAKE_BUILD_TYPE=Release -DASTAR_WERROR=ON >/dev/null
fi
cmake --build "$native" --target astar-media-files astar-gui-fonts astar-lab -j "$jobs" >/dev/null

JOBS=$jobs scripts/web/third-party.sh "$third_party"

if [ ! -f "$web_cmake/CMakeCache.txt" ]; then
  emcmake cmake -S . -B "$web_cmake" -DCMAKE_BUILD_TYPE=Release -DASTAR_WERROR=ON \
    -DASTAR_WEB_THIRD_PARTY="$PWD/$third_party" -DASTAR_WEB_MEDIA_DIR="$PWD/$native/bin/media" \
    -DASTAR_WEB_OUTPUT_DIR="$PWD/$out" >/dev/null
fi
# make's own directory lines (from the make that runs this) only crowd the output.
unset MAKEFLAGS MFLAGS MAKELEVEL
cmake --build "$web_cmake" -j "$jobs"

# The sample maps the page offers (maps/NAME.map, e.g. maps/maze64.map): the
# lab's seeded generators, so every build makes the same files.
mkdir -p "$out/maps"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
for style in maze rooms random gamelike; do
  for size in 64 256 512; do
    map="$out/maps/$style$size.map"
    [ -f "$map" ] && continue
    "$native/bin/astar-lab" generate "$style" "$size" "$scratch/map" "$scratch/scen" --queries 1 >/dev/null
    mv "$scratch/map" "$map"
  done
done

# Precompressed twins (FILE.gz) of what is worth compressing: serve.py, like
# a static host's gzip_static, sends them to a browser that takes gzip.
for file in "$out"/*.html "$out"/*.js "$out"/*.wasm "$out"/*.data "$out"/maps/*.map; do
  [ "$file.gz" -nt "$file" ] || gzip -9 -n -k -f "$file"
done
echo "The page is in $out/ (make serve-web serves it)"
