#!/usr/bin/env bash
# The three parts' arrows go one way: nothing in the engine (src/engine and
# its public headers) includes the demo's exact path or the bridge, nothing
# in the exact path (src/exact and its public headers) includes the engine
# or the bridge, and the thumbnailer and the model viewer use the engine
# alone. Each include
# that crosses is printed; any one fails the test.
#
# Usage: include_arrows_test.sh SOURCE_ROOT
set -u
root=$1
cd "${root}" || exit 1
exact_headers='world3d/(world|model|mesh|vector|color|camera|builders|canvas)\.h'
engine_headers='world3d/(mesh_renderer|triangle_mesh)\.h'
status=0
check() {
  local what=$1 pattern=$2
  shift 2
  local found
  found=$(grep -rnE "^#include \"(${pattern})" "$@" 2>/dev/null)
  if [ -n "${found}" ]; then
    echo "${what}:"
    echo "${found}"
    status=1
  fi
}
check "the engine includes the exact path or the bridge" "exact/|bridge/|${exact_headers}" \
  src/engine include/world3d/mesh_renderer.h include/world3d/triangle_mesh.h
check "the exact path includes the engine or the bridge" "engine/|bridge/|${engine_headers}" \
  src/exact include/world3d/world.h include/world3d/model.h include/world3d/mesh.h \
  include/world3d/vector.h include/world3d/color.h include/world3d/camera.h \
  include/world3d/builders.h include/world3d/canvas.h
check "the thumbnailer goes past the engine" "exact/|bridge/|${exact_headers}" src/thumbnail
check "the viewer goes past the engine" "exact/|bridge/|demo/|${exact_headers}" src/viewer
[ "${status}" -eq 0 ] && echo "the arrows go one way"
exit "${status}"
