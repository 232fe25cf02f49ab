#!/usr/bin/env bash
# Run by `make run` before it builds anything: without a display for
# astar-demo's window, say so, and what to do instead, with the words
# astar-demo itself uses (NoDisplayAdvice in front/shell/demo_command_line.cpp),
# and exit 1. Silent with exit 0 when a display may be there.
set -euo pipefail

# A video driver named by the user is the user's choice; astar-demo reports
# what it finds there.
[ -n "${SDL_VIDEODRIVER:-}" ] && exit 0

cause=""
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  cause="neither DISPLAY nor WAYLAND_DISPLAY is set"
elif [ -z "${WAYLAND_DISPLAY:-}" ] && command -v xdpyinfo >/dev/null 2>&1 && ! xdpyinfo >/dev/null 2>&1; then
  # xdpyinfo (x11-utils) asks the X server; without it astar-demo finds out.
  cause="no display server answers at DISPLAY=${DISPLAY}"
fi
[ -z "$cause" ] && exit 0

cat >&2 <<EOF
No display to open the window on: ${cause}.
  - to see the window, set DISPLAY to a running X server (for example DISPLAY=:0);
  - for pictures and scripts without a display, use astar-demo --offscreen
    with --frames N or a --script that ends with quit;
  - for the demonstration's log without a display, use astar-lab demo.
(\`make release\` builds astar-demo and astar-lab in build/release/bin/.)
EOF
exit 1
