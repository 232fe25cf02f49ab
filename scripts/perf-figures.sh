#!/usr/bin/env bash
# Frame-rate figures of astar-demo on a private Xvfb (software GL): the demo
# at 640 x 480 on a walled map with a route shown, against the baseline
# window that only clears and swaps, in turns, RUNS times each (default 5),
# FRAMES frames a run (default 600). Prints every run's --stats and the
# median frame rates and their ratio.
#   scripts/perf-figures.sh [build/release/bin/astar-demo]
set -euo pipefail
demo="${1:-build/release/bin/astar-demo}"
runs="${RUNS:-5}"
frames="${FRAMES:-600}"
work="$(mktemp -d)"
trap 'kill "$xvfb" 2>/dev/null || true; wait "$xvfb" 2>/dev/null || true; rm -rf "$work"' EXIT

exec 3<> "$work/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(head -n1 "$work/display")" SDL_AUDIODRIVER=dummy

# Map 1 (walls), single step off, a goal across the grid; the hero walks
# the route for longer than the run lasts.
cat > "$work/walled.txt" <<'SCRIPT'
1 key N
2 key P
3 click 480 100
SCRIPT

demo_fps=(); base_fps=()
for i in $(seq "$runs"); do
  out=$("$demo" --fixed-dt 0.0166667 --script "$work/walled.txt" --stats --no-vsync --frames "$frames" \
          --no-message-box --log /dev/null)
  echo "demo run $i:"; echo "$out" | sed 's/^/  /'
  demo_fps+=("$(echo "$out" | awk '/fps/ {print $3}')")
  out=$("$demo" --baseline --stats --no-vsync --frames "$frames" --no-message-box)
  echo "baseline run $i:"; echo "$out" | sed 's/^/  /'
  base_fps+=("$(echo "$out" | awk '/fps/ {print $3}')")
done
median() { printf '%s\n' "$@" | sort -g | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR+1)/2] : (a[NR/2] + a[NR/2+1]) / 2}'; }
d=$(median "${demo_fps[@]}"); b=$(median "${base_fps[@]}")
echo "median fps: demo $d, baseline $b, ratio $(awk -v d="$d" -v b="$b" 'BEGIN {printf "%.2f", d / b}')"
