#!/usr/bin/env bash
# Installs the project into a scratch prefix inside the build tree, then, as
# a user of the library would, builds the examples against it out of tree
# (CMake package and pkg-config) and compares their output with the
# expected output kept beside them. Also checks that the installed headers
# are complete: every header they include is installed, and all of them
# compile together without a warning.
#
#   check-examples.sh SOURCE_DIR BUILD_DIR CMAKE CXX BUILD_TYPE [EXTRA_FLAGS [MOVINGAI_DIR]]
#
# EXTRA_FLAGS are the build's sanitizer flags, if any: the examples are
# built and run with them (leaks included). With MOVINGAI_DIR (a folder of
# Moving AI maps and scenarios, gzip-compressed or plain), the competition
# entry's drivers of jps, jps+ and sg also run every query of every file
# there (in a Release build only: it takes a minute).
set -euo pipefail

source_dir=$1 build_dir=$2 cmake=$3 cxx=$4 build_type=$5 extra_flags=${6:-} movingai_dir=${7:-}
work=$build_dir/library-check
prefix=$work/prefix
warnings="-Wall -Wextra -Wpedantic -Wshadow -Werror"

fail() {
  echo "check-examples: $*" >&2
  exit 1
}

rm -rf "$work"
mkdir -p "$work"
"$cmake" --install "$build_dir" --prefix "$prefix" >"$work/install.log" 2>&1 ||
  { cat "$work/install.log" >&2; fail "cmake --install failed"; }

# What a program needs is there; the internal folders are not.
headers=$prefix/include/tarnwick
library=$(find "$prefix" -name libastar_sim.a | head -n 1)
package_dir=$(dirname "$(find "$prefix" -name TarnwickConfig.cmake | head -n 1)")
pc_file=$(find "$prefix" -name tarnwick-sim.pc | head -n 1)
[ -n "$library" ] || fail "libastar_sim.a is not installed"
[ -f "$package_dir/TarnwickConfigVersion.cmake" ] || fail "TarnwickConfigVersion.cmake is not installed"
[ -f "$package_dir/TarnwickTargets.cmake" ] || fail "TarnwickTargets.cmake is not installed"
[ -n "$pc_file" ] || fail "tarnwick-sim.pc is not installed"
for header in fsm/state_machine_language.h core/version.h path/grid_astar.h world/frame_driver.h; do
  [ -f "$headers/$header" ] || fail "include/tarnwick/$header is not installed"
done
for folder in selftest snapshot; do
  [ ! -e "$headers/$folder" ] || fail "include/tarnwick/$folder is installed, but it is internal"
done
# The programs' install is still what it was: the demo, its media, the lab.
if [ -x "$build_dir/bin/astar-demo" ]; then
  for file in bin/astar-demo bin/astar-lab bin/media/Troupe.fx bin/media/floor.jpg bin/media/tiny_4anim.x; do
    [ -f "$prefix/$file" ] || fail "$file is no longer installed"
  done
fi
# The installed package points only into the prefix.
if grep -rl -F "$source_dir/" "$package_dir" "$pc_file"; then
  fail "the installed package names the source or build tree (files above)"
fi

# Every header an installed header includes is installed too, and named
# from include/ ("tarnwick/core/check.h"), never by a path that a program's
# own headers could answer to.
missing=0
while IFS= read -r line; do
  file=${line%%:*}
  included=$(sed -E 's/.*#include "([^"]+)".*/\1/' <<<"${line#*:}")
  if [ "${included#tarnwick/}" = "$included" ]; then
    echo "check-examples: ${file#"$headers"/} includes \"$included\", not a tarnwick/ path" >&2
    missing=1
  elif [ ! -f "$prefix/include/$included" ]; then
    echo "check-examples: ${file#"$headers"/} includes \"$included\", which is not installed" >&2
    missing=1
  fi
done < <(grep -rE '^#include "' "$headers")
[ "$missing" -eq 0 ] || fail "installed headers include headers that are missing or not named from include/"

export PKG_CONFIG_PATH=$(dirname "$pc_file")
# shellcheck disable=SC2207
pc_flags=($(pkg-config --cflags --libs tarnwick-sim)) || fail "pkg-config cannot read tarnwick-sim.pc"

# All installed headers in one translation unit, with the warnings on (the
# pkg-config flags use -I, so the headers' own warnings count).
all=$work/all-headers.cpp
(cd "$headers" && find . -name '*.h' | sort | sed -E 's|^\./(.*)|#include <tarnwick/\1>|') >"$all"
# shellcheck disable=SC2086
"$cxx" -std=c++20 $warnings $extra_flags -fsyntax-only "$all" "${pc_flags[@]}" ||
  fail "the installed headers do not compile together ($all)"
# A program with headers of its own under the library's folder names, on
# its include path before the library's, still compiles them.
decoys=$work/program-headers
for folder in core world fsm terrain path draw agent; do
  mkdir -p "$decoys/$folder"
  for name in $(cd "$headers/$folder" && ls); do
    echo '#error "a program header of the same name was included"' >"$decoys/$folder/$name"
  done
done
# shellcheck disable=SC2086
"$cxx" -std=c++20 $warnings $extra_flags -fsyntax-only -I"$decoys" "$all" "${pc_flags[@]}" ||
  fail "the installed headers reach a program's own headers of the same names"

# name, folder the example runs in, arguments
examples=(
  "guard|.|"
  "crowd|.|"
  "route|$source_dir/examples/route|warehouse.map 1 1 22 14"
)
run_and_compare() {  # label, program, folder, arguments, expected file
  local label=$1 program=$2 folder=$3 arguments=$4 expected=$5
  local output=$work/$label.out
  # shellcheck disable=SC2086
  (cd "$folder" && "$program" $arguments) >"$output" || fail "$label exited with code $?"
  diff -u "$expected" "$output" || fail "$label printed something else than $expected"
}

for entry in "${examples[@]}"; do
  IFS='|' read -r name folder arguments <<<"$entry"
  [ "$folder" = . ] && folder=$work
  example_source=$source_dir/examples/$name
  example_build=$work/$name
  "$cmake" -S "$example_source" -B "$example_build" -DCMAKE_PREFIX_PATH="$prefix" \
    -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_BUILD_TYPE="$build_type" \
    -DCMAKE_CXX_FLAGS="$warnings $extra_flags" >"$work/$name-configure.log" 2>&1 ||
    { cat "$work/$name-configure.log" >&2; fail "$name does not configure against the installed package"; }
  found=$(sed -n 's/^Tarnwick_DIR:PATH=//p' "$example_build/CMakeCache.txt")
  [ "$found" -ef "$package_dir" ] || fail "$name found Tarnwick in '$found', not in the scratch prefix"
  "$cmake" --build "$example_build" >"$work/$name-build.log" 2>&1 ||
    { cat "$work/$name-build.log" >&2; fail "$name does not build against the installed package"; }
  run_and_compare "$name" "$example_build/$name" "$folder" "$arguments" "$example_source/expected.txt"

  # The same program built with the pkg-config file alone.
  # shellcheck disable=SC2086
  "$cxx" -std=c++20 $warnings $extra_flags "$example_source/$name.cpp" -o "$work/$name-pkg-config" \
    "${pc_flags[@]}" || fail "$name does not build with pkg-config's flags"
  run_and_compare "$name-pkg-config" "$work/$name-pkg-config" "$folder" "$arguments" "$example_source/expected.txt"
done
# route's usage names every planner a command line may name, those that
# preprocess too.
"$work/route/route" 2>"$work/route-usage.txt" && fail "route without arguments exited with 0"
grep -q "^PLANNER: astar, jps, theta, dijkstra, best-first, jps+, sg$" "$work/route-usage.txt" ||
  fail "route's usage does not list every planner: $(cat "$work/route-usage.txt")"
# The competition entry: one driver per planner, each calling the entry's
# four functions as the harness does.
competition=$work/grid-competition
"$cmake" -S "$source_dir/examples/grid-competition" -B "$competition" -DCMAKE_PREFIX_PATH="$prefix" \
  -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_BUILD_TYPE="$build_type" \
  -DCMAKE_CXX_FLAGS="$warnings $extra_flags" >"$work/grid-competition-configure.log" 2>&1 ||
  { cat "$work/grid-competition-configure.log" >&2; fail "grid-competition does not configure against the installed package"; }
"$cmake" --build "$competition" >"$work/grid-competition-build.log" 2>&1 ||
  { cat "$work/grid-competition-build.log" >&2; fail "grid-competition does not build against the installed package"; }
: >"$work/grid-competition.out"
rooms40=("$source_dir/tests/data/rooms40.map" "$source_dir/tests/data/rooms40.map.scen")
for planner in astar dijkstra jps jps+ sg; do
  # Each takes its own file without a word (jps+ answers from the table it
  # wrote and read back).
  "$competition/driver-$planner" "${rooms40[@]}" "$work/rooms40.$planner" >>"$work/grid-competition.out" \
    2>"$work/rooms40.$planner.err" || fail "driver-$planner exited with code $?"
  [ ! -s "$work/rooms40.$planner.err" ] || fail "driver-$planner: $(cat "$work/rooms40.$planner.err")"
done
diff -u "$source_dir/examples/grid-competition/expected.txt" "$work/grid-competition.out" ||
  fail "the competition entry's drivers printed something else than expected.txt"
# A file damaged, cut short (inside a section, or before its "end"), of
# another planner, or sound but without a jump table is refused with a
# message, and the table worked out from the map answers every query.
kept=$work/rooms40.jps+
size=$(wc -c <"$kept")
middle=$((size / 2))
byte=$(od -An -tu1 -j "$middle" -N1 "$kept" | tr -d ' ')
cp "$kept" "$work/damaged.jps+"
# shellcheck disable=SC2059
printf "$(printf '\\%03o' $(((byte + 1) % 256)))" | dd of="$work/damaged.jps+" bs=1 seek="$middle" conv=notrunc status=none
head -c "$middle" "$kept" >"$work/halved.jps+"
head -c $((size - 24)) "$kept" >"$work/endless.jps+"
cp "$work/rooms40.jps" "$work/other.jps+"
sed '1s/^tarnwick-entry jps /tarnwick-entry jps+ /' "$work/rooms40.jps" >"$work/tableless.jps+"
for refused in 'damaged:it is damaged' 'halved:it is cut short (in section' 'endless:it is cut short (no "end"' \
  'other:it was written for another map or planner' 'tableless:it has no jps+ section'; do
  name=${refused%%:*} reason=${refused#*:}
  "$competition/driver-jps+" "${rooms40[@]}" "$work/$name.jps+" --file-as-is >"$work/$name.out" 2>"$work/$name.err" ||
    fail "driver-jps+ on the $name file exited with code $?"
  grep -qF "refused the preprocessing file $work/$name.jps+: $reason" "$work/$name.err" ||
    fail "driver-jps+ did not refuse the $name file for \"$reason\": $(cat "$work/$name.err")"
done
if [ -n "$movingai_dir" ] && [ -d "$movingai_dir" ] && [ "$build_type" = Release ]; then
  maps=$work/movingai
  mkdir -p "$maps"
  for file in "$movingai_dir"/*.map "$movingai_dir"/*.map.gz; do
    [ -e "$file" ] || continue
    name=$(basename "${file%.gz}")
    if [[ $file == *.gz ]]; then gzip -dc "$file" >"$maps/$name"; else cp "$file" "$maps/$name"; fi
    scen=$movingai_dir/$name.scen
    if [ -e "$scen.gz" ]; then gzip -dc "$scen.gz" >"$maps/$name.scen"; elif [ -e "$scen" ]; then cp "$scen" "$maps/$name.scen"; else continue; fi
    for planner in jps jps+ sg; do
      "$competition/driver-$planner" "$maps/$name" "$maps/$name.scen" "$maps/$name.$planner" \
        2>"$maps/$name.$planner.err" || fail "driver-$planner on $name: $(cat "$maps/$name.$planner.err")"
      [ ! -s "$maps/$name.$planner.err" ] || fail "driver-$planner on $name: $(cat "$maps/$name.$planner.err")"
    done
  done
fi

echo "check-examples: installed into $prefix; guard, crowd, route and the competition entry build and print what they should"
