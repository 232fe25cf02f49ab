#!/usr/bin/env bash
# The web build's third-party code, fetched and built inside the build folder
# only: Debian's sources of SDL2 and Dear ImGui (the versions the desktop's
# -dev packages are) through a private apt configuration, compiled with
# emscripten. The machine's apt configuration is never touched and nothing
# lands in the repository. Idempotent: each step leaves a stamp, and a second
# run with the stamps in place fetches and builds nothing.
#
#   scripts/web/third-party.sh OUT_DIR
#
# OUT_DIR/sysroot/{include,lib} afterwards holds SDL2 (headers, libSDL2.a),
# ImGui (headers, libimgui.a with the SDL2 and OpenGL3 backends) and
# OUT_DIR/include links to glm and stb.
set -euo pipefail

out=${1:?usage: third-party.sh OUT_DIR}
mkdir -p "$out"
out=$(cd "$out" && pwd)
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
jobs=${JOBS:-3}

sdl_version=2.26.5+dfsg-1
imgui_version=1.86+ds-1

# Versions pinned to the desktop's; a desktop with others would draw with a
# different ImGui, so say so rather than build a mismatch quietly.
for pair in "libsdl2-dev:${sdl_version}" "libimgui-dev:${imgui_version}"; do
  pkg=${pair%%:*}
  want=${pair#*:}
  have=$(dpkg-query -W -f='${Version}' "$pkg" 2>/dev/null || true)
  case "$have" in
    "$want"|"$want"+b*) ;;
    *) echo "third-party.sh: warning: $pkg is '$have' here, the web build uses $want" >&2 ;;
  esac
done

apt_dir=$out/apt
src_dir=$out/src
sysroot=$out/sysroot
mkdir -p "$apt_dir/lists/partial" "$apt_dir/sources.list.d" "$apt_dir/cache/archives/partial" \
  "$src_dir" "$sysroot/include" "$sysroot/lib"

apt_options=(
  -o "Dir::Etc::SourceList=$apt_dir/sources.list"
  -o "Dir::Etc::SourceParts=$apt_dir/sources.list.d"
  -o "Dir::State::Lists=$apt_dir/lists"
  -o "Dir::Cache=$apt_dir/cache"
  -o "Debug::NoLocking=1"
  -o "APT::Sandbox::User=$(id -un)"
)

fetch() {  # fetch PACKAGE VERSION DIRNAME
  local pkg=$1 version=$2 dirname=$3
  [ -f "$src_dir/$dirname.stamp" ] && return 0
  if [ ! -f "$apt_dir/update.stamp" ]; then
    echo "deb-src http://deb.debian.org/debian bookworm main" > "$apt_dir/sources.list"
    echo "Fetching the Debian source index (private lists in $apt_dir)" >&2
    apt-get "${apt_options[@]}" -qq update
    touch "$apt_dir/update.stamp"
  fi
  echo "Fetching the Debian source of $pkg $version" >&2
  rm -rf "$src_dir/$dirname"
  (cd "$src_dir" && apt-get "${apt_options[@]}" -qq source "$pkg=$version" >/dev/null)
  local unpacked
  unpacked=$(cd "$src_dir" && ls -d "$pkg"-*/ 2>/dev/null | head -n1)
  [ -n "$unpacked" ] || { echo "third-party.sh: the source of $pkg did not unpack in $src_dir" >&2; exit 1; }
  [ "${unpacked%/}" = "$dirname" ] || mv "$src_dir/${unpacked%/}" "$src_dir/$dirname"
  touch "$src_dir/$dirname.stamp"
}

fetch libsdl2 "$sdl_version" sdl2
fetch imgui "$imgui_version" imgui

# SDL2 as a static library on SDL's emscripten video, audio and events;
# no threads (the demo runs everything on the browser's main thread).
if [ ! -f "$out/sdl2.stamp" ]; then
  echo "Building SDL2 with emscripten" >&2
  rm -rf "$out/sdl2-build"
  emcmake cmake -S "$src_dir/sdl2" -B "$out/sdl2-build" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$sysroot" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF \
    -DSDL_THREADS=OFF -DSDL_PTHREADS=OFF -DSDL2_DISABLE_SDL2MAIN=ON >/dev/null
  cmake --build "$out/sdl2-build" -j "$jobs" >/dev/null
  cmake --install "$out/sdl2-build" >/dev/null
  touch "$out/sdl2.stamp"
fi

# Dear ImGui's core with its SDL2 and OpenGL 3 backends (the backends' GL
# calls go to emscripten's GLES3/WebGL 2 headers).
if [ ! -f "$out/imgui.stamp" ]; then
  echo "Building Dear ImGui with emscripten" >&2
  rm -rf "$out/imgui-build"
  mkdir -p "$out/imgui-build" "$sysroot/include/imgui/backends"
  im=$src_dir/imgui
  objects=()
  for f in imgui.cpp imgui_draw.cpp imgui_tables.cpp imgui_widgets.cpp imgui_demo.cpp \
           backends/imgui_impl_sdl.cpp backends/imgui_impl_opengl3.cpp; do
    o=$out/imgui-build/$(basename "${f%.cpp}").o
    em++ -std=c++20 -O2 -w -I"$im" -I"$im/backends" -I"$sysroot/include/SDL2" -c "$im/$f" -o "$o" &
    objects+=("$o")
    if [ "$(jobs -r | wc -l)" -ge "$jobs" ]; then wait -n; fi
  done
  wait
  rm -f "$sysroot/lib/libimgui.a"
  emar rcs "$sysroot/lib/libimgui.a" "${objects[@]}"
  cp "$im"/imgui.h "$im"/imconfig.h "$im"/imgui_internal.h "$im"/imstb_*.h "$sysroot/include/imgui/"
  cp "$im"/backends/imgui_impl_sdl.h "$im"/backends/imgui_impl_opengl3.h "$sysroot/include/imgui/backends/"
  touch "$out/imgui.stamp"
fi

# stb's image reader and writer, compiled once (Debian's libstb is this for
# the desktop).
if [ ! -f "$out/stb.stamp" ]; then
  mkdir -p "$out/stb-build"
  printf '#define STB_IMAGE_IMPLEMENTATION\n#include <stb_image.h>\n#define STB_IMAGE_WRITE_IMPLEMENTATION\n#include <stb_image_write.h>\n' \
    > "$out/stb-build/stb.c"
  emcc -O2 -w -I/usr/include/stb -c "$out/stb-build/stb.c" -o "$out/stb-build/stb.o"
  rm -f "$sysroot/lib/libstb.a"
  emar rcs "$sysroot/lib/libstb.a" "$out/stb-build/stb.o"
  touch "$out/stb.stamp"
fi

# pkg-config files for the web's libraries, so that the project's CMake finds
# them by the desktop's names (the web configuration points PKG_CONFIG_LIBDIR
# here and nowhere else).
pc=$sysroot/lib/pkgconfig
cat > "$pc/imgui.pc" <<PC
Name: imgui
Description: Dear ImGui 1.86 with its SDL2 and OpenGL 3 backends, for emscripten
Version: 1.86
Libs: $sysroot/lib/libimgui.a
Cflags: -I$sysroot/include/imgui -I$sysroot/include/imgui/backends
PC
cat > "$pc/stb.pc" <<PC
Name: stb
Description: stb_image and stb_image_write, for emscripten
Version: 0.0
Libs: $sysroot/lib/libstb.a
Cflags: -I$sysroot/include/stb
PC

# glm and stb are header-only Debian packages: links in a private folder, so
# that em++ never sees /usr/include (and glibc's headers in it).
for header in glm stb; do
  [ -e "$sysroot/include/$header" ] || ln -s "/usr/include/$header" "$sysroot/include/$header"
done
