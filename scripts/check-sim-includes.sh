#!/usr/bin/env bash
# The simulation (src/) needs no display and no GPU: no file under src/ may
# include a window, GL, GUI or model-loading header. Prints each offending
# line and fails when there is one.
set -euo pipefail
root="${1:-$(cd "$(dirname "$0")/.." && pwd)}"
pattern='^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]([^>"]*/)?(SDL[^>"]*|GL/[^>"]*|GLES[^>"]*|epoxy/[^>"]*|imgui[^>"]*|backends/imgui[^>"]*|assimp/[^>"]*|glad/[^>"]*|GLFW/[^>"]*)[>"]'
if offenders=$(grep -rnE --include='*.h' --include='*.hpp' --include='*.cpp' --include='*.cc' --include='*.inl' \
                 "$pattern" "$root/src"); then
  echo "The simulation must not include SDL, GL, epoxy, ImGui or Assimp headers:" >&2
  echo "$offenders" >&2
  exit 1
fi
echo "src/ includes no SDL, GL, epoxy, ImGui or Assimp header"
