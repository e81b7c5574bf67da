#!/usr/bin/env bash
# world3d-thumbnail as a file manager and a batch run it: a good file gives
# an RGBA PNG of the size asked for with a transparent background and an
# opaque model, as a path or as a file:// URI; each bad input ends with one
# line naming the file and the reason, a non-zero status and no file left;
# a batch reports each bad file on one line, in the list's order for any
# number of jobs, makes every good one and goes on past a file the load
# watch gives up on. Pictures are read with ImageMagick (skipped without).
#
# Usage: thumbnail_cli_test.sh PATH/TO/world3d-thumbnail WORK_FOLDER
set -u
# shellcheck source=../support/model_test_files.sh
. "$(dirname "$0")/../support/model_test_files.sh"

program=$1
work=$2
if ! command -v convert >/dev/null || ! command -v identify >/dev/null; then
  echo "SKIP: ImageMagick (convert, identify) is not installed"
  exit 77
fi
rm -rf "${work}"
mkdir -p "${work}/files/a" "${work}/files/b" "${work}/out" "${work}/logs"
files=${work}/files
out=${work}/out
logs=${work}/logs
failures=0

fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# run ARGS...: the program with ARGS, its status in ${status}, its output in
# ${logs}/stdout and ${logs}/stderr.
run() {
  env -u DISPLAY -u WAYLAND_DISPLAY timeout 60 "${program}" "$@" >"${logs}/stdout" \
    2>"${logs}/stderr"
  status=$?
}

# refused STATUS PATTERN ARGS...: exit status STATUS, one line on standard
# error matching PATTERN (grep -E), and nothing left in the output folder.
refused() {
  local expected=$1 pattern=$2
  shift 2
  run "$@"
  [ "${status}" -eq "${expected}" ] || fail "$*: exit status ${status}, expected ${expected}"
  grep -Eq -- "${pattern}" "${logs}/stderr" || fail "$*: standard error does not match '${pattern}': $(cat "${logs}/stderr")"
  [ "$(grep -c '' "${logs}/stderr")" -eq 1 ] || fail "$*: not one line: $(cat "${logs}/stderr")"
  if [ -n "$(find "${out}" -mindepth 1 -print)" ]; then
    fail "$*: left behind: $(find "${out}" -mindepth 1 -print | tr '\n' ' ')"
    rm -rf "${out:?}"/*
  fi
}

# picture FILE SIDE: FILE is an RGBA PNG of SIDE x SIDE, transparent in its
# corners and opaque in its middle.
picture() {
  local file=$1 side=$2 last=$(($2 - 1)) middle=$(($2 / 2))
  local shape
  shape=$(identify -format '%m %w %h %[channels]' "${file}" 2>&1)
  [ "${shape}" = "PNG ${side} ${side} srgba" ] || fail "${file}: '${shape}', expected 'PNG ${side} ${side} srgba'"
  local alphas
  alphas=$(convert "${file}" -format \
    "%[fx:int(255*p{0,0}.a)] %[fx:int(255*p{${last},0}.a)] %[fx:int(255*p{0,${last}}.a)] %[fx:int(255*p{${last},${last}}.a)] %[fx:int(255*p{${middle},${middle}}.a+0.5)]" info: 2>&1)
  [ "${alphas}" = "0 0 0 0 255" ] || fail "${file}: corner and middle alphas '${alphas}', expected '0 0 0 0 255'"
}

# A closed box, 20 x 10 x 6, as text STL.
box_stl() {
  echo "solid box"
  local x y z
  for tri in "0 0 0|20 10 0|20 0 0" "0 0 0|0 10 0|20 10 0" "0 0 6|20 0 6|20 10 6" "0 0 6|20 10 6|0 10 6" \
             "0 0 0|20 0 0|20 0 6" "0 0 0|20 0 6|0 0 6" "0 10 0|0 10 6|20 10 6" "0 10 0|20 10 6|20 10 0" \
             "0 0 0|0 0 6|0 10 6" "0 0 0|0 10 6|0 10 0" "20 0 0|20 10 0|20 10 6" "20 0 0|20 10 6|20 0 6"; do
    echo "facet normal 0 0 0"
    echo "outer loop"
    IFS='|' read -r x y z <<<"${tri}"
    printf 'vertex %s\nvertex %s\nvertex %s\n' "${x}" "${y}" "${z}"
    echo "endloop"
    echo "endfacet"
  done
  echo "endsolid box"
}
box_stl >"${files}/a/box.stl"
cp "${files}/a/box.stl" "${files}/b/box.stl"
cp "${files}/a/box.stl" "${files}/my part 100%.stl"
printf 'v 0 0 0\nv 4 0 0\nv 4 3 0\nv 0 3 0\nv 2 1.5 3\nf 1 4 3 2\nf 1 2 5\nf 2 3 5\nf 3 4 5\nf 4 1 5\n' \
  >"${files}/pyramid.obj"
printf 'this is no mesh\n' >"${files}/garbage.xyz"
printf 'ply\nformat ascii 1.0\nelement vertex 3\nend_header\nx y\n' >"${files}/broken.ply"
write_collada_bomb "${files}/bomb.dae"
# Sparse: no disk taken, 2 GB by its size.
truncate -s 2G "${files}/huge.stl"
mkdir "${files}/folder.stl"
listing_before=$(ls -lR "${files}")

# Good files, as paths and as URIs, in every option's form.
run -s 128 "${files}/a/box.stl" "${out}/box.png"
[ "${status}" -eq 0 ] || fail "a box: exit status ${status}: $(cat "${logs}/stderr")"
[ -s "${logs}/stderr" ] && fail "a box: standard error: $(cat "${logs}/stderr")"
picture "${out}/box.png" 128
run -s 128 "file://${files}/my%20part%20100%25.stl" "${out}/uri.png"
[ "${status}" -eq 0 ] || fail "a file URI: exit status ${status}: $(cat "${logs}/stderr")"
cmp -s "${out}/box.png" "${out}/uri.png" || fail "a file URI gives another picture than the path"
run -s 128 "file://localhost${files}/a/box.stl" "${out}/localhost.png"
cmp -s "${out}/box.png" "${out}/localhost.png" || fail "file://localhost/ gives another picture"
for options in "-s 64 --view -120:-30" "-s 100 --up y --supersample 0" "-s 33 --supersample 4" \
               "--up x --max-file-size 1k"; do
  # shellcheck disable=SC2086 # the options are words
  run ${options} "${files}/pyramid.obj" "${out}/options.png"
  [ "${status}" -eq 0 ] || fail "${options}: exit status ${status}: $(cat "${logs}/stderr")"
  side=$(sed -n 's/.*-s \([0-9]*\).*/\1/p' <<<"${options}")
  picture "${out}/options.png" "${side:-256}"
done
rm -rf "${out:?}"/*

# Bad input: one line naming the file and the reason, nothing written.
cannot="cannot load '${files}"
refused 1 "^world3d-thumbnail: ${cannot}/missing.stl': no such file$" "${files}/missing.stl" "${out}/x.png"
refused 1 "^world3d-thumbnail: cannot load 'http://example.org/box.stl': not a local file" \
  http://example.org/box.stl "${out}/x.png"
refused 1 "^world3d-thumbnail: cannot load 'file://server${files}/a/box.stl': not a local file \\(the URI names the host 'server'\\)$" \
  "file://server${files}/a/box.stl" "${out}/x.png"
refused 1 "^world3d-thumbnail: cannot load 'file:///x%zz.stl': malformed URI" "file:///x%zz.stl" "${out}/x.png"
refused 1 "^world3d-thumbnail: ${cannot}/garbage.xyz': unknown format" "${files}/garbage.xyz" "${out}/x.png"
# PLY is read by the fast reader, which names what is wrong in its own words.
refused 1 "^world3d-thumbnail: ${cannot}/broken.ply': its vertex element lacks a scalar x, y or z$" \
  "${files}/broken.ply" "${out}/x.png"
refused 1 "^world3d-thumbnail: ${cannot}/folder.stl': it is a folder, not a file$" "${files}/folder.stl" "${out}/x.png"
refused 1 "^world3d-thumbnail: ${cannot}/huge.stl': the file is 2.1 GB, more than the limit of 256.0 MB \\(--max-file-size\\)$" \
  "${files}/huge.stl" "${out}/x.png"
refused 1 "^world3d-thumbnail: ${cannot}/a/box.stl': the file is [0-9.]+ kB, more than the limit of 1.0 kB \\(--max-file-size\\)$" \
  --max-file-size 1k "${files}/a/box.stl" "${out}/x.png"
refused 1 "^world3d-thumbnail: cannot write ${out}/no/such/x.png: No such file or directory$" \
  "${files}/a/box.stl" "${out}/no/such/x.png"
if [ "$(id -u)" -ne 0 ]; then  # root reads every file
  cp "${files}/a/box.stl" "${work}/locked.stl"
  chmod 000 "${work}/locked.stl"
  refused 1 "^world3d-thumbnail: cannot load '${work}/locked.stl': " "${work}/locked.stl" "${out}/x.png"
fi
for size in 0 -3 1 4097 abc 12.5 ""; do
  refused 2 "^world3d-thumbnail: -s: '${size}' is not a whole number from 2 to 4096$" \
    -s "${size}" "${files}/a/box.stl" "${out}/x.png"
done
refused 2 "^world3d-thumbnail: --up: 'w' is not x, y or z$" --up w "${files}/a/box.stl" "${out}/x.png"
refused 2 "^world3d-thumbnail: INPUT and OUTPUT come in pairs: '${files}/a/box.stl' has no OUTPUT$" \
  "${files}/a/box.stl"
# A folder in the output's way: the picture cannot take its name.
mkdir "${out}/taken.png"
run "${files}/a/box.stl" "${out}/taken.png"
[ "${status}" -eq 1 ] || fail "a folder as output: exit status ${status}"
grep -Eq "^world3d-thumbnail: cannot write ${out}/taken.png: " "${logs}/stderr" ||
  fail "a folder as output: $(cat "${logs}/stderr")"
[ "$(find "${out}" -mindepth 1 | wc -l)" -eq 1 ] || fail "a folder as output: left $(find "${out}" -mindepth 1)"
rm -rf "${out:?}"/*

# A batch: the bad files reported in the list's order, the good ones made.
cat >"${work}/list.txt" <<LIST
${files}/a/box.stl
${files}/garbage.xyz

file://${files}/pyramid.obj
${files}/b/box.stl
${files}/missing.stl
${files}/huge.stl
file://${files}/my%20part%20100%25.stl
LIST
expected_lines="^world3d-thumbnail: ${cannot}/garbage.xyz': unknown format
^world3d-thumbnail: cannot write ${out}/box.stl.png for '${files}/b/box.stl': it is the picture of '${files}/a/box.stl', listed before$
^world3d-thumbnail: ${cannot}/missing.stl': no such file$
^world3d-thumbnail: ${cannot}/huge.stl': the file is 2.1 GB, more than the limit"
first_report=""
for jobs in 1 2 5; do
  rm -rf "${out:?}"/*
  run -s 64 --jobs "${jobs}" --batch "${work}/list.txt" "${out}"
  [ "${status}" -eq 1 ] || fail "batch with ${jobs} jobs: exit status ${status}, expected 1"
  [ "$(grep -c '' "${logs}/stderr")" -eq 4 ] || fail "batch with ${jobs} jobs: not 4 lines: $(cat "${logs}/stderr")"
  line=0
  while IFS= read -r pattern; do
    line=$((line + 1))
    sed -n "${line}p" "${logs}/stderr" | grep -Eq -- "${pattern}" ||
      fail "batch with ${jobs} jobs: line ${line} does not match '${pattern}': $(cat "${logs}/stderr")"
  done <<<"${expected_lines}"
  [ -z "${first_report}" ] && first_report=$(cat "${logs}/stderr")
  [ "${first_report}" = "$(cat "${logs}/stderr")" ] || fail "batch with ${jobs} jobs: another report than with 1"
  [ "$(cd "${out}" && ls | tr '\n' '|')" = "box.stl.png|my part 100%.stl.png|pyramid.obj.png|" ] ||
    fail "batch with ${jobs} jobs: made $(ls "${out}" | tr '\n' '|')"
  for made in "${out}"/*.png; do picture "${made}" 64; done
done
# The list from standard input; the load watch gives up on one file and
# the batch goes on.
rm -rf "${out:?}"/*
printf '%s\n' "${files}/bomb.dae" "${files}/pyramid.obj" |
  env -u DISPLAY timeout 60 "${program}" -s 48 --batch - "${out}" >"${logs}/stdout" 2>"${logs}/stderr"
status=$?
[ "${status}" -eq 1 ] || fail "batch with a bomb: exit status ${status}, expected 1"
grep -Eq "^world3d-thumbnail: ${cannot}/bomb.dae': reading it takes too long \\(10 s, " "${logs}/stderr" ||
  fail "batch with a bomb: $(cat "${logs}/stderr")"
[ "$(grep -c '' "${logs}/stderr")" -eq 1 ] || fail "batch with a bomb: not one line: $(cat "${logs}/stderr")"
picture "${out}/pyramid.obj.png" 48
[ "$(ls "${out}" | wc -l)" -eq 1 ] || fail "batch with a bomb: made $(ls "${out}")"
# Pairs on the command line: the same, without a list.
rm -rf "${out:?}"/*
run -s 40 "${files}/garbage.xyz" "${out}/g.png" "${files}/a/box.stl" "${out}/b.png"
[ "${status}" -eq 1 ] || fail "pairs: exit status ${status}, expected 1"
[ "$(grep -c '' "${logs}/stderr")" -eq 1 ] || fail "pairs: not one line: $(cat "${logs}/stderr")"
picture "${out}/b.png" 40
[ "$(ls "${out}")" = "b.png" ] || fail "pairs: made $(ls "${out}")"
rm -rf "${out:?}"/*
refused 1 "^world3d-thumbnail: cannot write into ${work}/nowhere: it is not a folder$" \
  --batch "${work}/list.txt" "${work}/nowhere"
refused 1 "^world3d-thumbnail: cannot read the list ${work}/nolist.txt$" --batch "${work}/nolist.txt" "${out}"

[ "${listing_before}" = "$(ls -lR "${files}")" ] || fail "the input folder was changed"
if [ "${failures}" -ne 0 ]; then
  echo "${failures} failure(s)"
  exit 1
fi
echo "all thumbnail command-line cases passed"
