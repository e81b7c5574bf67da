# Shared by run.sh and test.sh: named steps that fail loudly, and the
# installation of missing Debian packages.

# Each step's duration is printed when it ends and kept for step_summary.
STEP_TIMES=()
step() {
  local name=$1
  shift
  echo "==> ${name}"
  local start=${SECONDS}
  if ! "$@"; then
    echo "FAILED: ${name} (after $((SECONDS - start)) s)" >&2
    step_summary >&2
    exit 1
  fi
  local took=$((SECONDS - start))
  STEP_TIMES+=("$(printf '%5d s  %s' "${took}" "${name}")")
  echo "<== ${name}: ${took} s"
}

# The duration of every step run so far, and their total.
step_summary() {
  ((${#STEP_TIMES[@]} > 0)) || return 0
  echo "==> step durations"
  printf '%s\n' "${STEP_TIMES[@]}"
  echo "total ${SECONDS} s"
}

# Installs the named Debian packages that are not installed yet (apt-get,
# through sudo when not root). Packages already present are left alone.
install_packages() {
  local missing=()
  local package
  for package in "$@"; do
    if ! dpkg-query -W -f='${Status}' "${package}" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("${package}")
    fi
  done
  if ((${#missing[@]} == 0)); then
    echo "all needed packages are installed"
    return 0
  fi
  local sudo=()
  if [ "$(id -u)" -ne 0 ]; then
    sudo=(sudo)
  fi
  echo "installing: ${missing[*]}"
  "${sudo[@]}" apt-get update -q &&
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -q "${missing[@]}"
}

# What the library, the demo programs and the test suite build with.
BUILD_PACKAGES=(g++ cmake pkg-config googletest libgtest-dev
                libsdl2-dev libsdl2-ttf-dev libfontconfig-dev fonts-dejavu-core fonts-dejavu-extra
                libpng-dev libturbojpeg0-dev libwebp-dev libassimp-dev libfast-float-dev libhwy-dev)
# What the benchmark, the fuzzers, the Python module, the real-window and the
# thumbnailer's tests (a sandbox, its file lookups, the MIME database, GNOME's
# thumbnail factory) need on top.
TEST_PACKAGES=(libbenchmark-dev libosmesa6-dev clang libclang-rt-14-dev assimp-testmodels
               libtinyobjloader-dev
               xvfb xdotool x11-utils imagemagick bubblewrap strace shared-mime-info
               pybind11-dev python3-dev python3-numpy python3-pytest python3-pil
               gir1.2-gnomedesktop-3.0 python3-gi
               mypy python3-dask python3-distributed python3-tqdm)
# The peers of the benchmarks that no test needs (bench/python_peer.py,
# bench/thumbnail_peer.py): install_packages "${PEER_PACKAGES[@]}" before them.
PEER_PACKAGES=(python3-vtk9 python3-open3d f3d xvfb)

JOBS=$(nproc 2>/dev/null || echo 2)
