#!/usr/bin/env bash
# world3d-render given malformed arguments or an output it cannot write:
# every case must end with exit status 2 (bad arguments) or 1 (the picture
# could not be written), one message on standard error that names what is
# wrong, and no file left behind: neither the picture nor a temporary one.
# The cases of the command-line test (render_cli_test.sh: a plain run, an
# unknown option, a folder or a file in the way) are not repeated here;
# these are the hostile ones: numbers out of range, broken events, unknown
# mesh formats, a missing folder and a disk that fills up halfway through
# the picture, the recording or the mesh file.
#
# Usage: render_arguments_test.sh PATH/TO/world3d-render WORK_FOLDER
set -u

program=$1
work=$2
rm -rf "${work}"
mkdir -p "${work}/out" "${work}/logs"
out=${work}/out
logs=${work}/logs
source "$(dirname "$0")/../support/shell_checks.sh"

quick=(--no-help --seed 1)
picture=${out}/frame.png

# Bad arguments: exit 2, nothing drawn, nothing written.
refused "${program}" 2 "unknown argument '-f'" -f 1 --out "${picture}"
refused "${program}" 2 "unknown argument 'frame.png'" "${quick[@]}" frame.png
refused "${program}" 2 "--out needs a value" "${quick[@]}" --out
refused "${program}" 2 "--events needs a value" --out "${picture}" --events
refused "${program}" 2 "--frames: '-3'" --frames -3 --out "${picture}"
refused "${program}" 2 "--frames: '2147483648'" --frames 2147483648 --out "${picture}"
refused "${program}" 2 "--frames: '99999999999999999999'" --frames 99999999999999999999 --out "${picture}"
refused "${program}" 2 "--frames: '12abc'" --frames 12abc --out "${picture}"
refused "${program}" 2 "--frames: ''" --frames "" --out "${picture}"
refused "${program}" 2 "--frames is given more than once" --frames 1 --frames 2 --out "${picture}"
refused "${program}" 2 "--seed: '-1'" --seed -1 --out "${picture}"
refused "${program}" 2 "--seed: '4294967296'" --seed 4294967296 --out "${picture}"
refused "${program}" 2 "--out: the file name is empty" "${quick[@]}" --out ""
refused "${program}" 2 "bad event '1:jump:W'" --events "1:jump:W" --out "${picture}"
refused "${program}" 2 "bad event '0:down:W'" --events "0:down:W" --out "${picture}"
refused "${program}" 2 "bad event '1:down:F1'" --events "1:down:F1" --out "${picture}"
refused "${program}" 2 "bad event '1:down'" --events "1:down" --out "${picture}"
refused "${program}" 2 "bad event '1:press:thumb'" --events "1:press:thumb" --out "${picture}"
refused "${program}" 2 "bad event '1:move:5'" --events "1:move:5" --out "${picture}"
refused "${program}" 2 "bad event '1:move:5:4294967296'" --events "1:move:5:4294967296" --out "${picture}"
refused "${program}" 2 "bad event ''" --events "1:down:W;;2:up:W" --frames 3 --out "${picture}"
refused "${program}" 2 "tick 3 lies beyond the last tick 2" --frames 2 --events "3:down:W" --out "${picture}"
refused "${program}" 2 "--size: '1x400' is not WxH" --size 1x400 --out "${picture}"
refused "${program}" 2 "--size: '400x1000001' is not WxH" --size 400x1000001 --out "${picture}"
refused "${program}" 2 "--size: '400' is not WxH" --size 400 --out "${picture}"
refused "${program}" 2 "--size: '400x400x4' is not WxH" --size 400x400x4 --out "${picture}"
refused "${program}" 2 "--record: a WebP frame is at most 16383 pixels a side, and --size asks for 16384x2" \
  --size 16384x2 --record "${out}/wide.webp" --out "${picture}"
refused "${program}" 2 "--record: the file name is empty" "${quick[@]}" --record ""
refused "${program}" 2 "--record is given more than once" --record "${out}/a.webp" --record "${out}/b.webp"
refused "${program}" 2 "--export needs a value" "${quick[@]}" --export
refused "${program}" 2 "--export: '${out}/scene.fbx' does not end in .obj, .ply, .stl, .gltf or .glb" \
  "${quick[@]}" --export "${out}/scene.fbx"
refused "${program}" 2 "--export: '${out}/scene' does not end in" "${quick[@]}" --export "${out}/scene"

# An output that cannot be written: exit 1, nothing left behind.
refused "${program}" 1 "cannot write ${out}/missing/frame.png" "${quick[@]}" --out "${out}/missing/frame.png"
# A frame beyond the machine's memory is refused before any of it is taken.
refused "${program}" 1 "--size: a frame of 1000000 x 1000000 needs 8000.0 GB .* more than the .* of memory" \
  --size 1000000x1000000 --out "${picture}" --export "${out}/scene.obj"
refused "${program}" 1 "cannot write ${out}/missing/flight.webp" "${quick[@]}" --record "${out}/missing/flight.webp"
refused "${program}" 1 "cannot write ${out}/missing/scene.gltf: ${out}/missing/scene.bin: " "${quick[@]}" \
  --export "${out}/missing/scene.gltf"
# The disk fills up halfway through the file: a file-size limit of 1 KiB
# makes the writes fail (the signal that would end the program is ignored).
# Every output is larger than that; a glTF's buffer fails before the .gltf.
for option_and_file in "--out ${picture}" "--record ${out}/flight.webp" \
  "--export ${out}/scene.obj" "--export ${out}/scene.ply" "--export ${out}/scene.stl" \
  "--export ${out}/scene.gltf" "--export ${out}/scene.glb"; do
  option=${option_and_file%% *}
  file=${option_and_file#* }
  (
    trap '' XFSZ
    ulimit -f 1
    exec "${program}" "${quick[@]}" --frames 2 "${option}" "${file}"
  ) >"${work}/logs/stdout" 2>"${work}/logs/stderr"
  status=$?
  case="a full disk for ${option} ${file##*/}"
  [ "${status}" -eq 1 ] || fail "${case}: exit status ${status}, expected 1"
  [ "$(grep -c "cannot write ${file}: " "${work}/logs/stderr")" -eq 1 ] ||
    fail "${case}: no single message: $(cat "${work}/logs/stderr")"
  [ -z "$(leftovers)" ] || fail "${case}: left behind: $(leftovers | tr '\n' ' ')"
  rm -rf "${out:?}"/*
done

finish "every malformed argument and unwritable output was refused cleanly"
