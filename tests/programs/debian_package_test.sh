#!/usr/bin/env bash
# The Debian package CPack makes of the build: it must hold the programs,
# the thumbnailer entry naming the packaged program, the MIME types, the
# library with its headers, CMake package and pkg-config file, and the
# Python module where the build has one, and depend on what the binaries
# link. Skipped (77) where dpkg-deb is missing.
#
# Usage: debian_package_test.sh CPACK BUILD_FOLDER WORK_FOLDER
set -u

cpack=$1
build=$2
work=$(realpath -m "$3")
command -v dpkg-deb >/dev/null || { echo "SKIP: dpkg-deb is not installed"; exit 77; }
rm -rf "${work}"
mkdir -p "${work}"
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

if ! "${cpack}" -G DEB --config "${build}/CPackConfig.cmake" -B "${work}" >"${work}/cpack.log" 2>&1; then
  echo "FAIL: cpack -G DEB failed:"
  cat "${work}/cpack.log"
  exit 1
fi
package=$(ls "${work}"/world3d_*.deb 2>/dev/null | head -n 1)
[ -n "${package}" ] || { echo "FAIL: no package in ${work}"; cat "${work}/cpack.log"; exit 1; }

contents=$(dpkg-deb --contents "${package}" | awk '{print $6}' | sed 's|^\./|/|')
expected=(/usr/bin/world3d /usr/bin/world3d-render /usr/bin/world3d-thumbnail
          /usr/share/thumbnailers/world3d.thumbnailer /usr/share/mime/packages/world3d-models.xml
          /usr/include/world3d/world.h /usr/include/world3d/version.h /usr/lib/libworld3d.a
          /usr/lib/pkgconfig/world3d.pc /usr/lib/cmake/world3d/world3dConfig.cmake)
for path in "${expected[@]}"; do
  grep -qxF "${path}" <<<"${contents}" || fail "the package lacks ${path}"
done
if [ -n "$(ls "${build}"/python/world3d*.so 2>/dev/null)" ]; then
  grep -q '^/usr/lib/python3/dist-packages/world3d\..*\.so$' <<<"${contents}" ||
    fail "the package lacks the Python module under /usr/lib/python3/dist-packages"
fi

depends=$(dpkg-deb -f "${package}" Depends)
for dependency in libc6 libstdc++6 libassimp libsdl2-2.0-0 libpng16-16 shared-mime-info; do
  grep -q "${dependency}" <<<"${depends}" || fail "Depends lacks ${dependency}: ${depends}"
done

dpkg-deb --fsys-tarfile "${package}" | tar -xO ./usr/share/thumbnailers/world3d.thumbnailer \
  >"${work}/entry" || fail "the entry cannot be read from the package"
grep -qx 'TryExec=/usr/bin/world3d-thumbnail' "${work}/entry" ||
  fail "the packaged entry does not name /usr/bin/world3d-thumbnail: $(cat "${work}/entry")"

if [ "${failures}" -ne 0 ]; then
  echo "${failures} failure(s)"
  exit 1
fi
echo "$(basename "${package}") holds $(wc -l <<<"${contents}") paths; Depends: ${depends}"
