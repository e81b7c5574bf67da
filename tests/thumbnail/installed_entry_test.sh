#!/usr/bin/env bash
# The thumbnailer as `cmake --install` leaves it: the program under bin/,
# and share/thumbnailers/world3d.thumbnailer naming that program and MIME
# types a file manager knows (checked against the shared-mime-info database
# where it is installed, else against the types this entry was written
# for). Then the entry's Exec line is run as a file manager runs it, with
# %s, %i and %o filled in.
#
# Usage: installed_entry_test.sh CMAKE BUILD_FOLDER WORK_FOLDER
set -u

cmake=$1
build=$2
work=$(realpath -m "$3")
rm -rf "${work}"
mkdir -p "${work}"
failures=0

fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

prefix=${work}/prefix
if ! "${cmake}" --install "${build}" --prefix "${prefix}" >"${work}/install.log" 2>&1; then
  echo "FAIL: cmake --install failed:"
  cat "${work}/install.log"
  exit 1
fi
installed=${prefix}/bin/world3d-thumbnail
entry=${prefix}/share/thumbnailers/world3d.thumbnailer
[ -x "${installed}" ] || fail "no program at ${installed}"
[ -f "${entry}" ] || { echo "FAIL: no entry at ${entry}"; exit 1; }

# key NAME: the value of NAME= in the entry's group.
key() { sed -n "s/^$1=//p" "${entry}"; }
[ "$(head -n 1 "${entry}")" = "[Thumbnailer Entry]" ] || fail "the entry does not start with [Thumbnailer Entry]"
[ "$(key TryExec)" = "${installed}" ] || fail "TryExec is '$(key TryExec)', expected '${installed}'"
[ "$(key Exec)" = "${installed} -s %s %i %o" ] || fail "Exec is '$(key Exec)'"

types=$(key MimeType | tr ';' '\n' | sed '/^$/d')
for required in model/stl model/3mf model/obj model/gltf+json model/gltf-binary; do
  grep -qx "${required}" <<<"${types}" || fail "MimeType lacks ${required}"
done
if [ -f /usr/share/mime/types ] && [ -f /usr/share/mime/aliases ]; then
  known=$(cat /usr/share/mime/types; cut -d' ' -f1 /usr/share/mime/aliases)
  source="the shared-mime-info database"
else
  known="model/stl model/x.stl-ascii model/x.stl-binary model/3mf application/vnd.ms-3mfdocument
model/obj model/gltf+json model/gltf-binary image/x-3ds image/x-lwo"
  known=$(tr ' ' '\n' <<<"${known}")
  source="the types this entry was written for (shared-mime-info is not installed)"
fi
while IFS= read -r type; do
  grep -qxF "${type}" <<<"${known}" || fail "MimeType ${type} is not in ${source}"
done <<<"${types}"

# The Exec line as a file manager runs it.
printf 'v 0 0 0\nv 4 0 0\nv 2 3 0\nv 2 1 3\nf 1 3 2\nf 1 2 4\nf 2 3 4\nf 3 1 4\n' >"${work}/part.obj"
exec_line=$(key Exec)
exec_line=${exec_line//%s/128}
exec_line=${exec_line//%i/${work}/part.obj}
exec_line=${exec_line//%o/${work}/part.png}
# shellcheck disable=SC2086 # the Exec line is split into words, as file managers do
env -i ${exec_line} || fail "the Exec line failed: ${exec_line}"
[ -s "${work}/part.png" ] || fail "the Exec line made no picture"

if [ "${failures}" -ne 0 ]; then
  echo "${failures} failure(s)"
  exit 1
fi
echo "the installed thumbnailer entry names the installed program and $(wc -l <<<"${types}") known MIME types"
