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
mime=${prefix}/share/mime
[ -f "${mime}/packages/world3d-models.xml" ] || fail "no MIME definitions at ${mime}/packages"
if [ -f /usr/share/mime/types ] && [ -f /usr/share/mime/aliases ] && [ -f "${mime}/types" ]; then
  known=$(cat /usr/share/mime/types "${mime}/types"; cut -d' ' -f1 /usr/share/mime/aliases)
  source="the shared-mime-info database with the installed definitions"
else
  known="model/stl model/x.stl-ascii model/x.stl-binary model/3mf application/vnd.ms-3mfdocument
model/obj model/gltf+json model/gltf-binary image/x-3ds image/x-lwo"
  known=$(tr ' ' '\n' <<<"${known}")
  source="the types this entry was written for (shared-mime-info is not installed)"
fi
while IFS= read -r type; do
  grep -qxF "${type}" <<<"${known}" || fail "MimeType ${type} is not in ${source}"
done <<<"${types}"

# The types a desktop gives real files once the definitions are installed:
# each model format its own type, by content and by name alone, while a
# TGIF document named .obj keeps its type.
if command -v gio >/dev/null && [ -f "${mime}/mime.cache" ]; then
  samples=${work}/samples
  mkdir -p "${samples}"
  printf 'ply\nformat ascii 1.0\nelement vertex 0\nend_header\n' >"${samples}/a.ply"
  printf 'OFF\n3 1 0\n0 0 0\n1 0 0\n0 1 0\n3 0 1 2\n' >"${samples}/a.off"
  printf 'v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n' >"${samples}/a.obj"
  printf '# exported\n\nmtllib a.mtl\nv 0 0 0\n' >"${samples}/commented.obj"
  printf '%%TGIF 4.1\nstate(0,33,100).\n' >"${samples}/drawing.obj"
  printf '<?xml version="1.0"?>\n<COLLADA xmlns="http://www.collada.org/2005/11/COLLADASchema" version="1.4.1"/>\n' \
    >"${samples}/a.dae"
  printf 'MM\x06\x00\x00\x00' >"${samples}/a.3ds"
  printf 'solid a\nendsolid a\n' >"${samples}/a.stl"
  while read -r file expected; do
    for attribute in content-type fast-content-type; do
      got=$(XDG_DATA_DIRS="${prefix}/share:/usr/share" XDG_DATA_HOME="${work}/nohome" \
        gio info -a "standard::${attribute}" "${samples}/${file}" | sed -n "s/.*standard::${attribute}: //p")
      # The name alone cannot tell a TGIF document from a model.
      [ "${file}/${attribute}" = "drawing.obj/fast-content-type" ] && continue
      [ "${got}" = "${expected}" ] || fail "${file}: ${attribute} is '${got}', expected '${expected}'"
    done
  done <<'SAMPLES'
a.ply model/x-ply
a.off model/x-off
a.obj model/obj
commented.obj model/obj
drawing.obj application/x-tgif
a.dae model/vnd.collada+xml
a.3ds model/x-3ds
a.stl model/stl
SAMPLES
  while read -r file; do
    type=$(XDG_DATA_DIRS="${prefix}/share:/usr/share" gio info -a standard::content-type \
      "${samples}/${file}" | sed -n 's/.*standard::content-type: //p')
    grep -qxF "${type}" <<<"${types}" || fail "the entry does not list ${type}, the type of ${file}"
  done < <(ls "${samples}" | grep -v drawing.obj)
else
  echo "the MIME types of sample files are not checked: gio or update-mime-database is missing"
fi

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
