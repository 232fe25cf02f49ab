#!/usr/bin/env bash
# Frame-rate figures of astar-demo on a private Xvfb (software GL): the demo
# at 640 x 480 on a walled map with a route shown, with the inspector closed
# and open (F1), against the baseline window that only clears and swaps, in
# turns, RUNS times each (default 5), FRAMES frames a run (default 600).
# Given a second program (another build of astar-demo, e.g. one from before
# a change), it runs in the same turns with the inspector's key left out.
# Prints every run's --stats, the median frame rates and their ratios.
#   scripts/perf-figures.sh [build/release/bin/astar-demo [other/astar-demo]]
set -euo pipefail
demo="${1:-build/release/bin/astar-demo}"
other="${2:-}"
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
# The same with the inspector shown from frame 4 on.
{ cat "$work/walled.txt"; echo "4 key F1"; } > "$work/inspector.txt"

run_demo() {  # program script: the run's --stats
  "$1" --fixed-dt 0.0166667 --script "$2" --stats --no-vsync --frames "$frames" --no-message-box --log /dev/null
}
demo_fps=(); open_fps=(); other_fps=(); base_fps=()
for i in $(seq "$runs"); do
  out=$(run_demo "$demo" "$work/walled.txt")
  echo "demo run $i (inspector closed):"; echo "$out" | sed 's/^/  /'
  demo_fps+=("$(echo "$out" | awk '/fps/ {print $3}')")
  out=$(run_demo "$demo" "$work/inspector.txt")
  echo "demo run $i (inspector open):"; echo "$out" | sed 's/^/  /'
  open_fps+=("$(echo "$out" | awk '/fps/ {print $3}')")
  if [ -n "$other" ]; then
    out=$(run_demo "$other" "$work/walled.txt")
    echo "other program run $i:"; echo "$out" | sed 's/^/  /'
    other_fps+=("$(echo "$out" | awk '/fps/ {print $3}')")
  fi
  out=$("$demo" --baseline --stats --no-vsync --frames "$frames" --no-message-box)
  echo "baseline run $i:"; echo "$out" | sed 's/^/  /'
  base_fps+=("$(echo "$out" | awk '/fps/ {print $3}')")
done
median() { printf '%s\n' "$@" | sort -g | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR+1)/2] : (a[NR/2] + a[NR/2+1]) / 2}'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.2f", a / b}'; }
d=$(median "${demo_fps[@]}"); o=$(median "${open_fps[@]}"); b=$(median "${base_fps[@]}")
echo "median fps: demo $d, baseline $b, ratio $(ratio "$d" "$b")"
echo "median fps: demo with the inspector open $o, ratio to the baseline $(ratio "$o" "$b")"
if [ -n "$other" ]; then
  p=$(median "${other_fps[@]}")
  echo "median fps: other program $p, demo (inspector closed) to it $(ratio "$d" "$p")"
fi
