#!/usr/bin/env bash
# Makes every picture of the README again, after any change a person sees:
# each script in scripts/readme-pictures/ is played by astar-demo on a
# private Xvfb (software GL, SDL's dummy audio driver) and its screenshots
# are copied into docs/ (the first steps card from a short interactive
# run); astar-lab draws docs/plan-search.png, the
# planners' pictures and compare's plot (docs/planner-*.png,
# docs/compare-plot.png), and
# astar-media --preview the character's sheets in docs/character/.
# A script's line "# options: ..." gives astar-demo further options.
#   scripts/readme-pictures.sh [BIN_DIR]     (default build/release/bin)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bin="$(cd "${1:-$root/build/release/bin}" && pwd)"
work="$(mktemp -d)"
xvfb=""
trap '[ -n "$xvfb" ] && { kill "$xvfb" 2>/dev/null || true; wait "$xvfb" 2>/dev/null || true; }; rm -rf "$work"' EXIT

exec 3<> "$work/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "readme-pictures: Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$work/display")" SDL_AUDIODRIVER=dummy LIBGL_ALWAYS_SOFTWARE=1

# The 512 x 512 map the workbench-512 script opens, generated here.
mkdir -p "$work/workbench-512"
"$bin/astar-lab" generate rooms 512 "$work/workbench-512/rooms512.map" "$work/workbench-512/rooms512.map.scen" \
    --seed 5 --queries 1 >/dev/null
# The 32 x 32 map of the planner-views script, generated here too.
mkdir -p "$work/planner-views"
"$bin/astar-lab" generate rooms 32 "$work/planner-views/rooms32.map" "$work/planner-views/rooms32.map.scen" \
    --seed 5 --queries 1 >/dev/null

for script in "$root"/scripts/readme-pictures/*.txt; do
  name="$(basename "$script" .txt)"
  read -r -a options <<< "$(sed -n 's/^# options: //p' "$script")"
  mkdir -p "$work/$name"
  (cd "$work/$name" && "$bin/astar-demo" --fixed-dt 0.0166667 --no-message-box --log /dev/null \
      ${options[@]+"${options[@]}"} --script "$script" >/dev/null)
  for picture in "$work/$name"/*.png; do
    cp "$picture" "$root/docs/"
    echo "docs/$(basename "$picture")"
  done
done

# The first steps card shows only at a start someone watches (no script, no
# frame count): the demo runs a moment and is ended with SIGTERM, saving the
# last frame it drew.
(cd "$work" && { "$bin/astar-demo" --no-message-box --log /dev/null --screenshot first-steps.png >/dev/null &
  pid=$!; sleep 2; kill -TERM "$pid"; wait "$pid"; })
cp "$work/first-steps.png" "$root/docs/"
echo "docs/first-steps.png"

"$bin/astar-lab" plan --map 3 --from 3,1 --to 17,15 --rubberband --smooth --png "$root/docs/plan-search.png" >/dev/null
echo "docs/plan-search.png"
# One query under three planners, and compare's plot on a generated
# 512 x 512 map of caverns (its table is printed for the README).
for planner in astar jps theta; do
  "$bin/astar-lab" plan --map-file "$root/tests/data/rooms40.map" --from 3,18 --to 37,26 --planner "$planner" \
      --png "$root/docs/planner-$planner.png" >/dev/null
  echo "docs/planner-$planner.png"
done
"$bin/astar-lab" generate gamelike 512 "$work/caverns512.map" "$work/caverns512.map.scen" --seed 11 >/dev/null
"$bin/astar-lab" compare "$work/caverns512.map" "$work/caverns512.map.scen" --plot "$root/docs/compare-plot.png"
echo "docs/compare-plot.png"
"$bin/astar-media" --preview "$root/docs/character" >/dev/null
echo "docs/character/*.png"
