#!/usr/bin/env bash
# Installs the Debian packages the project needs, only when one is missing.
# Silent when everything is present.
set -euo pipefail

packages=(
  cmake g++ make pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  libglm-dev libboost-graph-dev
  zlib1g-dev  # the lab reads gzip-compressed benchmark files
  # the windowed front end (astar-demo) and its tests under a virtual display;
  # EGL for astar-demo --offscreen
  libsdl2-dev libimgui-dev libassimp-dev libstb-dev libepoxy-dev libx11-dev
  fonts-liberation2 libgl1-mesa-dri libglx-mesa0 libegl1 libegl-mesa0 mesa-utils
  xvfb xauth x11-utils
  clang libclang-rt-14-dev
  # the demo for the browser (make web): emscripten, Debian's sources of SDL2
  # and Dear ImGui unpacked by dpkg-source, and its tests in Chromium and
  # Firefox ESR (curl fetches the served files as a browser would)
  emscripten dpkg-dev python3 chromium firefox-esr xdotool curl
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing missing packages: ${missing[*]}" >&2
sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y --no-install-recommends "${missing[@]}"
