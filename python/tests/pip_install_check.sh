#!/usr/bin/env bash
# `pip install` from a fresh clone: clones the repository's committed HEAD
# into a temporary folder, makes a virtual environment that sees Debian's
# packages (numpy, setuptools, wheel: python3 -m venv
# --system-site-packages), runs `pip install --no-build-isolation .` there
# with no package index, and checks the installed module: it imports from
# outside the source tree, its version is pip's, world3d.demo imports, it
# draws, and the stubs are installed. Prints the time each step took.
# Usage: python/tests/pip_install_check.sh [REPOSITORY] (default: this one).
set -euo pipefail
repo=$(cd "${1:-$(dirname "$0")/../..}" && pwd)
work=$(mktemp -d)
trap 'rm -rf "${work}"' EXIT
SECONDS=0
git clone --quiet --no-hardlinks "${repo}" "${work}/src"
/usr/bin/python3 -m venv --system-site-packages "${work}/venv"
echo "clone and venv: ${SECONDS} s"
SECONDS=0
"${work}/venv/bin/pip" install --quiet --no-build-isolation --no-index "${work}/src"
echo "pip install: ${SECONDS} s"
cd "${work}"
"${work}/venv/bin/python" - <<'PY'
import importlib.metadata
import pathlib
import sys

import numpy as np
import world3d
import world3d.demo

assert not world3d.__file__.startswith(str(pathlib.Path.cwd() / "src")), world3d.__file__
assert sys.prefix in world3d.__file__, (sys.prefix, world3d.__file__)
assert importlib.metadata.version("world3d") == world3d.__version__, world3d.__version__
stubs = pathlib.Path(world3d.__file__).parent / "world3d-stubs"
assert (stubs / "__init__.pyi").exists() and (stubs / "demo.pyi").exists(), stubs
r = world3d.Renderer(32, 24)
r.add(world3d.Mesh([[-1, -1, 0], [1, -1, 0], [0, 1, 0]], [[0, 1, 2]]))
pose = np.eye(4)
pose[2, 3] = 3.0
assert r.render(pose, outputs=("face_id",))["face_id"][12, 16] == 0
print(f"installed world3d {world3d.__version__} at {world3d.__file__}")
PY
