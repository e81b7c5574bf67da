#!/usr/bin/env bash
# End-to-end test of world3d-render's command line: the picture (an 8-bit
# RGB PNG of 400 x 400, the same for the same seed), the title line, the
# drawing order, a recording and a mesh file written beside the picture, bad
# arguments (status 2, one line, no file) and unwritable paths (status 1,
# no file left behind).
#
# Usage: render_cli_test.sh PATH/TO/world3d-render
set -uo pipefail

program=${1:?usage: render_cli_test.sh PATH/TO/world3d-render}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

source "$(dirname "$0")/../support/shell_checks.sh"

# Runs the program; leaves its status in $status, its output in out/err.
run() {
  "$program" "$@" >"$work/out" 2>"$work/err"
  status=$?
}

# Width, height, bit depth and colour type from the PNG header (2 is RGB).
png_header() { od -An -tu1 -j16 -N10 "$1" | tr -s ' ' | sed 's/^ //'; }

run --seed 1 --frames 3 --events "1:down:W;2:move:5:-5;3:down:P" --out "$work/a.png"
((status == 0)) || fail "a plain run ended with status $status: $(cat "$work/err")"
[[ "$(tail -n 1 "$work/out")" == "title: 3D World Test - 1276 faces - Phong" ]] ||
  fail "last line of standard output: '$(tail -n 1 "$work/out")'"
[[ "$(png_header "$work/a.png")" == "0 0 1 144 0 0 1 144 8 2" ]] ||
  fail "not a 400 x 400 8-bit RGB PNG: header $(png_header "$work/a.png")"
echo "ok: picture and title"

run --seed 1 --frames 2 --size 640x360 --out "$work/wide.png"
((status == 0)) || fail "--size 640x360 ended with status $status: $(cat "$work/err")"
[[ "$(png_header "$work/wide.png")" == "0 0 2 128 0 0 1 104 8 2" ]] ||
  fail "not a 640 x 360 8-bit RGB PNG: header $(png_header "$work/wide.png")"
echo "ok: --size sets the picture's size"

run --seed 1 --frames 3 --events "1:down:W;2:move:5:-5;3:down:P" --out "$work/b.png"
cmp -s "$work/a.png" "$work/b.png" || fail "the same seed gave two different pictures"
run --seed 2 --frames 3 --events "1:down:W;2:move:5:-5;3:down:P" --out "$work/c.png"
! cmp -s "$work/a.png" "$work/c.png" || fail "another seed gave the same starfield"
echo "ok: the seed decides the picture"

# Key 4 at several thread counts: the same picture, title and messages.
events="1:down:4;2:down:P;2:press:left;3:move:40:-20"
run --seed 1 --frames 3 --events "$events" --threads 1 --out "$work/t1.png"
cp "$work/out" "$work/t1.out"
cp "$work/err" "$work/t1.err"
for threads in 2 3 8; do
  run --seed 1 --frames 3 --events "$events" --threads "$threads" --out "$work/t.png"
  ((status == 0)) || fail "--threads $threads ended with status $status"
  cmp -s "$work/t1.png" "$work/t.png" || fail "--threads $threads drew another picture"
  cmp -s "$work/t1.out" "$work/out" || fail "--threads $threads gave another title"
  cmp -s "$work/t1.err" "$work/err" || fail "--threads $threads gave other messages"
done
echo "ok: the thread count changes nothing"

# The built-in scene keeps painter's ordering unless asked: --order painter
# changes nothing, --order depth draws it with the depth test.
run --seed 1 --frames 3 --events "$events" --order painter --out "$work/painter.png"
((status == 0)) || fail "--order painter ended with status $status: $(cat "$work/err")"
cmp -s "$work/t1.png" "$work/painter.png" || fail "--order painter changed the demo's picture"
run --seed 1 --frames 3 --events "$events" --order depth --out "$work/depth.png"
((status == 0)) || fail "--order depth ended with status $status: $(cat "$work/err")"
cmp -s "$work/t1.out" "$work/out" || fail "--order depth gave another title"
! cmp -s "$work/t1.png" "$work/depth.png" || fail "--order depth drew the painter's picture"
echo "ok: --order chooses painter's ordering or the depth test"

for bad in "--frames 0" "--frames" "--seed x" "--events 2:down:F" "--events 1:dance:F" "--bogus" \
  "--threads 0" "--threads 300" "--order sideways" "--order"; do
  # shellcheck disable=SC2086  # the words of $bad are separate arguments
  run $bad --out "$work/bad.png"
  ((status == 2)) || fail "'$bad' ended with status $status, not 2"
  [[ $(wc -l <"$work/err") -eq 1 ]] || fail "'$bad' wrote more than one line: $(cat "$work/err")"
  grep -q -- "${bad%% *}" "$work/err" || fail "'$bad' is not named in: $(cat "$work/err")"
  [[ ! -e "$work/bad.png" ]] || fail "'$bad' wrote a file"
done
echo "ok: bad arguments refused with status 2"

touch "$work/plain-file"
mkdir "$work/folder"
for target in "$work/plain-file/x.png" "$work/folder"; do
  run --seed 1 --no-help --out "$target"
  ((status == 1)) || fail "writing to $target ended with status $status, not 1"
  grep -q "cannot write $target" "$work/err" || fail "unclear message: $(cat "$work/err")"
done
leftovers=$(find "$work" -name '*.tmp*')
[[ -z "$leftovers" ]] || fail "temporary files left behind: $leftovers"
echo "ok: unwritable paths give status 1 and leave nothing behind"

# A recording, a picture and a mesh file from one run: the recording's last
# frame is the picture (checked when ImageMagick can read it back; the
# frames themselves are checked tick by tick in the unit tests).
run --seed 1 --frames 4 --events "1:down:P;2:move:30:10;3:down:W" --out "$work/last.png" \
  --record "$work/flight.webp" --export "$work/scene.glb"
((status == 0)) || fail "recording and exporting ended with status $status: $(cat "$work/err")"
[[ "$(head -c 4 "$work/flight.webp")$(tail -c +9 "$work/flight.webp" | head -c 4)" == RIFFWEBP ]] ||
  fail "the recording is not a WebP file"
[[ "$(head -c 4 "$work/scene.glb")" == glTF ]] || fail "the exported file is not a binary glTF"
if command -v convert >/dev/null && command -v compare >/dev/null; then
  convert "$work/flight.webp" -coalesce "$work/frame-%d.png" || fail "ImageMagick cannot read it"
  [[ "$(find "$work" -name 'frame-*.png' | wc -l)" -eq 4 ]] || fail "the recording is not 4 frames"
  differing=$(compare -metric AE "$work/last.png" "$work/frame-3.png" null: 2>&1)
  [[ "$differing" == 0 ]] || fail "the last recorded frame differs from the picture ($differing)"
fi
echo "ok: a recording, a picture and a mesh file from one run"

run --seed 1 --events "1:down:Esc" --no-stars --no-help
((status == 0)) || fail "Esc before the first tick ended with status $status"
[[ "$(tail -n 1 "$work/out")" == "title: 3D World Test - 1276 faces - Gouraud" ]] ||
  fail "title after Esc: '$(tail -n 1 "$work/out")'"
echo "ok: Esc ends the run"
finish
