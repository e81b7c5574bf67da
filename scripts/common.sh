# Shared by run.sh and test.sh: named steps that fail loudly, and the
# installation of missing Debian packages.

step() {
  local name=$1
  shift
  echo "==> ${name}"
  if ! "$@"; then
    echo "FAILED: ${name}" >&2
    exit 1
  fi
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
                libpng-dev libwebp-dev libassimp-dev)
# What the benchmarks (with their peers: llvmpipe, and f3d for thumbnails),
# the fuzzers, the real-window and the thumbnailer's tests (a sandbox, its
# file lookups, the MIME database) need on top.
TEST_PACKAGES=(libbenchmark-dev libosmesa6-dev f3d clang libclang-rt-14-dev
               xvfb xdotool x11-utils imagemagick bubblewrap strace shared-mime-info)

JOBS=$(nproc 2>/dev/null || echo 2)
