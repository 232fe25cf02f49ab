#!/usr/bin/env bash
# The README's picture of the page: scripts/readme-pictures/web-desktop.txt
# played in the page (make web's build/web) in Chromium on a private Xvfb,
# its screenshot taken as the page's download and copied to
# docs/web-page.png. scripts/readme-pictures.sh makes the desktop's
# docs/web-desktop.png from the same script.
#   scripts/web/readme-pictures.sh
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
site="$root/build/web"
[ -f "$site/index.html" ] || { echo "readme-pictures: no $site/index.html (make web builds it)" >&2; exit 1; }
work="$(mktemp -d)"
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill -- "-$pid" 2>/dev/null || kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

exec 3<> "$work/display"
setsid Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "readme-pictures: Xvfb did not start" >&2; exit 1; }
display=":$(head -n1 "$work/display")"

# The page's folder with the script beside it.
cp -r "$site" "$work/site"
cp "$root/scripts/readme-pictures/web-desktop.txt" "$work/site/"
setsid python3 "$root/scripts/web/serve.py" --port 0 --port-file "$work/port" "$work/site" >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 100); do [ -s "$work/port" ] && break; sleep 0.1; done
port="$(cat "$work/port")"

sandbox=()
[ "$(id -u)" -eq 0 ] && sandbox=(--no-sandbox)
mkdir -p "$work/home/Downloads"
HOME="$work/home" DISPLAY="$display" setsid chromium --kiosk --window-position=0,0 --window-size=1280,1024 \
  --use-angle=swiftshader --enable-unsafe-swiftshader --no-first-run --disable-background-networking \
  --disable-component-update --disable-sync --user-data-dir="$work/profile" "${sandbox[@]}" \
  "http://127.0.0.1:$port/index.html?width=640&height=480&fixed-dt=0.0166667&script=web-desktop.txt" \
  >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 600); do [ -s "$work/home/Downloads/web-desktop.png" ] && break; sleep 0.1; done
sleep 1  # the download's last bytes
[ -s "$work/home/Downloads/web-desktop.png" ] || { echo "readme-pictures: the page offered no picture" >&2; exit 1; }
cp "$work/home/Downloads/web-desktop.png" "$root/docs/web-page.png"
echo "docs/web-page.png"
