#!/usr/bin/env bash
# Every program and the Python module load model files through the
# engine's one loader: each binary given holds the loader's entry
# (ReadTriangleMeshFile) and none holds the retired route from a file
# through the importer straight to the demo's models (LoadModelFile),
# which a static link leaves out unless it is called.
#
# Usage: one_loader_route_test.sh BINARY...
set -u
status=0
for binary in "$@"; do
  symbols=$(nm -C "${binary}" 2>/dev/null) || { echo "cannot list the symbols of ${binary}"; exit 1; }
  if ! grep -q 'world3d::ReadTriangleMeshFile(' <<<"${symbols}"; then
    echo "FAIL: ${binary} does not load through the engine's loader"
    status=1
  fi
  if grep -q 'world3d::LoadModelFile(' <<<"${symbols}"; then
    echo "FAIL: ${binary} still loads model files through the importer's models"
    status=1
  fi
done
exit ${status}
