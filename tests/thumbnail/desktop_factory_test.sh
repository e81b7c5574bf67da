#!/usr/bin/env bash
# The thumbnailer as a GNOME desktop runs it: the project installed under
# /usr/local (seen through a private mount namespace, so the machine's own
# /usr/local is untouched, and under /usr, which is all GNOME's sandbox
# shows), its MIME types registered, and GNOME's thumbnail factory asked for
# STL, OBJ, PLY and OFF files (RGBA thumbnails) and a broken file (none).
# Skipped (77) where PyGObject with GnomeDesktop, bubblewrap or a mount
# namespace is missing.
#
# Usage: desktop_factory_test.sh CMAKE BUILD_FOLDER WORK_FOLDER
set -u

cmake=$1
build=$2
work=$(realpath -m "$3")
here=$(dirname "$(realpath "$0")")
python=/usr/bin/python3
rm -rf "${work}"
mkdir -p "${work}"

skip() { echo "SKIP: $*"; exit 77; }
"${python}" -c 'import gi; gi.require_version("GnomeDesktop", "3.0")
from gi.repository import GnomeDesktop' 2>/dev/null ||
  skip "GNOME's thumbnail factory is not installed (gir1.2-gnomedesktop-3.0, python3-gi)"
command -v bwrap >/dev/null || skip "bubblewrap is not installed"
namespace=(unshare -m)
[ "$(id -u)" -eq 0 ] || namespace=(unshare -rm)
"${namespace[@]}" true 2>/dev/null || skip "no mount namespace can be made here"

stage=${work}/stage
if ! DESTDIR=${stage} "${cmake}" --install "${build}" --prefix /usr/local >"${work}/install.log" 2>&1; then
  echo "FAIL: cmake --install failed:"
  cat "${work}/install.log"
  exit 1
fi
update-mime-database "${stage}/usr/local/share/mime" 2>/dev/null ||
  skip "update-mime-database cannot run"

files=${work}/files
mkdir -p "${files}"
printf 'solid part\n' >"${files}/part.stl"
for facet in "0 0 0|1 0 0|0 1 0" "0 0 0|0 0 1|1 0 0" "0 0 0|0 1 0|0 0 1" "1 0 0|0 0 1|0 1 0"; do
  IFS='|' read -r a b c <<<"${facet}"
  printf 'facet normal 0 0 0\nouter loop\nvertex %s\nvertex %s\nvertex %s\nendloop\nendfacet\n' \
    "${a}" "${b}" "${c}" >>"${files}/part.stl"
done
printf 'endsolid part\n' >>"${files}/part.stl"
printf 'v 0 0 0\nv 4 0 0\nv 2 3 0\nv 2 1 3\nf 1 3 2\nf 1 2 4\nf 2 3 4\nf 3 1 4\n' >"${files}/part.obj"
printf 'ply\nformat ascii 1.0\nelement vertex 4\nproperty float x\nproperty float y\nproperty float z
element face 4\nproperty list uchar int vertex_indices\nend_header
0 0 0\n4 0 0\n2 3 0\n2 1 3\n3 0 2 1\n3 0 1 3\n3 1 2 3\n3 2 0 3\n' >"${files}/part.ply"
printf 'OFF\n4 4 0\n0 0 0\n4 0 0\n2 3 0\n2 1 3\n3 0 2 1\n3 0 1 3\n3 1 2 3\n3 2 0 3\n' >"${files}/part.off"
printf 'solid broken\nfacet normal 0 0 0\nouter loop\nvertex 0 0\n' >"${files}/broken.stl"

# The factory's sandbox and its cache stay inside the work folder.
"${namespace[@]}" env XDG_DATA_DIRS=/usr/local/share:/usr/share XDG_DATA_HOME="${work}/data" \
  XDG_CACHE_HOME="${work}/cache" HOME="${work}" sh -c \
  'mount --bind "$1/usr/local" /usr/local && shift && exec "$@"' sh "${stage}" \
  "${python}" "${here}/desktop_factory.py" "${files}/part.stl=rgba" "${files}/part.obj=rgba" \
  "${files}/part.ply=rgba" "${files}/part.off=rgba" "${files}/broken.stl=none"
