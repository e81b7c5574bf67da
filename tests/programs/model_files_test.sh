#!/usr/bin/env bash
# Both programs given a model file: a good one is drawn (the picture
# written, the title counting its faces); every bad one ends with exit
# status 1 (the file cannot be loaded) or 2 (bad arguments), one line on
# standard error naming the file and the reason, no picture left behind,
# and no hang. The window is run without a display: it must refuse the file
# before it tries to open one.
#
# Usage: model_files_test.sh PATH/TO/world3d-render PATH/TO/world3d WORK_FOLDER
set -u
# shellcheck source=../support/model_test_files.sh
. "$(dirname "$0")/../support/model_test_files.sh"

render=$1
window=$2
work=$3
rm -rf "${work}"
mkdir -p "${work}/out" "${work}/logs" "${work}/files"
out=${work}/out
files=${work}/files
logs=${work}/logs
source "$(dirname "$0")/../support/shell_checks.sh"

picture=${out}/model.png
quick=(--no-help --seed 1 --out "${picture}")

# A good file: drawn, titled with its face count.
cat >"${files}/square.stl" <<'STL'
solid square
facet normal 0 0 1
outer loop
vertex 0 0 0
vertex 1 0 0
vertex 1 1 0
endloop
endfacet
facet normal 0 0 1
outer loop
vertex 0 0 0
vertex 1 1 0
vertex 0 1 0
endloop
endfacet
endsolid square
STL
if ! timeout 20 "${render}" "${quick[@]}" --model "${files}/square.stl" --view 10:-20 \
    >"${work}/logs/stdout" 2>"${work}/logs/stderr"; then
  fail "a good STL was not drawn: $(cat "${work}/logs/stderr")"
fi
grep -qx 'title: 3D World Test - 2 faces - Gouraud' "${work}/logs/stdout" ||
  fail "the title of a good STL: $(cat "${work}/logs/stdout")"
[ -s "${picture}" ] || fail "no picture of a good STL"
rm -f "${picture}"

# Bad files: exit 1, for both programs.
printf '' >"${files}/empty.obj"
printf 'this is no mesh\n' >"${files}/garbage.xyz"
printf 'ply\nformat ascii 1.0\nelement vertex 3\nend_header\nx y\n' >"${files}/broken.ply"
printf 'v 0 0 0\nv 1 0 0\nl 1 2\n' >"${files}/lines.obj"
printf 'v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 9\n' >"${files}/outside.obj"
printf 'v 0 0 0\nv inf 0 0\nv 0 1 0\nf 1 2 3\n' >"${files}/infinite.obj"
printf 'ply\nformat ascii 1.0\nelement vertex 4000000000\nproperty float x\nend_header\n0\n' \
  >"${files}/absurd.ply"
printf 'OFF\n2000000000 2000000000 0\n0 0 0\n' >"${files}/absurd.off"
mkdir -p "${files}/folder.obj"
write_collada_bomb "${files}/bomb.dae"
# Sparse: takes no disk, but its size is beyond any budget.
truncate -s 200G "${files}/huge.stl"

for program in "${render}" "${window}"; do
  args=()
  [ "${program}" = "${render}" ] && args=("${quick[@]}")
  cannot="cannot load '${files}"
  refused "${program}" 1 "${cannot}/missing.stl': no such file$" "${args[@]}" --model "${files}/missing.stl"
  refused "${program}" 1 "${cannot}/empty.obj': the file is empty$" "${args[@]}" --model "${files}/empty.obj"
  refused "${program}" 1 "${cannot}/garbage.xyz': unknown format" "${args[@]}" --model "${files}/garbage.xyz"
  refused "${program}" 1 "${cannot}/broken.ply': its vertex element lacks a scalar x, y or z$" "${args[@]}" --model "${files}/broken.ply"
  refused "${program}" 1 "${cannot}/lines.obj': the file holds no faces$" "${args[@]}" --model "${files}/lines.obj"
  refused "${program}" 1 "${cannot}/outside.obj': line 4: a face names vertex 9, but the file has 3 vertices$" "${args[@]}" --model "${files}/outside.obj"
  refused "${program}" 1 "${cannot}/infinite.obj': line 2: a vertex coordinate is not finite$" \
    "${args[@]}" --model "${files}/infinite.obj"
  refused "${program}" 1 "${cannot}/absurd.ply': its header declares 4000000000 vertex elements" \
    "${args[@]}" --model "${files}/absurd.ply"
  refused "${program}" 1 "${cannot}/absurd.off': its header declares 2000000000 vertices" \
    "${args[@]}" --model "${files}/absurd.off"
  refused "${program}" 1 "${cannot}/folder.obj': it is a folder, not a file$" "${args[@]}" --model "${files}/folder.obj"
  refused "${program}" 1 "${cannot}/huge.stl': the file is 214.7 GB, more than this machine can load" \
    "${args[@]}" --model "${files}/huge.stl"
  refused "${program}" 1 "${cannot}/bomb.dae': reading it takes too long \\(10 s, " \
    "${args[@]}" --model "${files}/bomb.dae"
  # Bad arguments: exit 2.
  refused "${program}" 2 "--view and --distance need --model$" "${args[@]}" --view 10:10
  refused "${program}" 2 "--view: '10' is not YAW:PITCH" "${args[@]}" --model "${files}/square.stl" --view 10
  refused "${program}" 2 "--distance: '0' is not a number from 0.1 to 100$" "${args[@]}" \
    --model "${files}/square.stl" --distance 0
done

finish "all model file cases passed"
