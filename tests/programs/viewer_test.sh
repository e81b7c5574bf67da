#!/usr/bin/env bash
# Real-window test of the model viewer (world3d FILE) under a private Xvfb
# display, driven by xdotool: a file that cannot be read refused before any
# window; the title; the pointer left where it is put; nothing moving
# without input; the first frame, a left drag of N pixels (0.25 degrees a
# pixel), R and a resize each equal to world3d-render --viewer's picture of
# that view; the wheel zooming in; S writing a screenshot equal to it; an
# injected drop of a bad file keeping the model and showing the reason, of
# several files opening the first readable one; Esc and Q ending it.
#
# Usage: viewer_test.sh PATH/TO/world3d PATH/TO/world3d-render MODEL.ply
# Exit status: 0 passed, 1 failed, 77 skipped (a tool is missing).
set -uo pipefail

program=${1:?usage: viewer_test.sh PATH/TO/world3d PATH/TO/world3d-render MODEL}
render=${2:?usage: viewer_test.sh PATH/TO/world3d PATH/TO/world3d-render MODEL}
model=${3:?usage: viewer_test.sh PATH/TO/world3d PATH/TO/world3d-render MODEL}
source "$(dirname "$0")/../support/shell_checks.sh"
# The test runs in its own folder (screenshots land there).
program=$(realpath "$program")
render=$(realpath "$render")
model=$(realpath "$model")
for tool in Xvfb xdotool import compare; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "skipped: $tool is not installed"
    exit 77
  fi
done

work=$(mktemp -d)
xvfb_pid=""
viewer_pid=""
cleanup() {
  [[ -n "$viewer_pid" ]] && kill "$viewer_pid" 2>/dev/null
  [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
show_failure_details() {
  for log in viewer.out viewer.err; do
    if [[ -s "$work/$log" ]]; then
      echo "--- $log:"
      cat "$work/$log"
    fi
  done
}

# Polls a command every 0.1 s for up to $1 seconds.
wait_for() {
  local tries=$(($1 * 10))
  shift
  for ((i = 0; i < tries; i++)); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}

Xvfb -displayfd 3 -screen 0 800x600x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.err" &
xvfb_pid=$!
wait_for 10 test -s "$work/display" || give_up "Xvfb did not start: $(cat "$work/xvfb.err")"
export DISPLAY=":$(head -n 1 "$work/display")"
display_answers() { xdotool getdisplaygeometry >/dev/null 2>&1; }
wait_for 10 display_answers || give_up "Xvfb on $DISPLAY does not answer"
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
cd "$work" || give_up "no work folder"

# A file that cannot be read, given by name: one line, status 1, no window.
printf 'solid x\nfoo\n' >"$work/bad.stl"
timeout 20 "$program" "$work/bad.stl" >/dev/null 2>"$work/refused.err"
status=$?
if ((status == 1)) && [[ "$(grep -c '' "$work/refused.err")" -eq 1 ]] &&
  grep -qF "world3d: cannot load '$work/bad.stl': line 2: 'foo' is not an STL keyword" "$work/refused.err"; then
  echo "ok: a bad file at start: $(cat "$work/refused.err")"
else
  fail "a bad file at start: status $status, $(cat "$work/refused.err")"
fi
[[ -z "$(xdotool search --name '^world3d' 2>/dev/null)" ]] || fail "a bad file at start left a window"

# The pictures world3d-render --viewer draws of the views the test visits.
size=320x240
expected() {  # expected NAME YAW:PITCH [SIZE]
  "$render" --viewer --model "$model" --view "$2" --size "${3:-$size}" --out "$work/expected-$1.png" \
    >/dev/null || give_up "world3d-render --viewer did not draw $2"
}
expected start 30:20
expected right40 40:20
expected down40 40:30
expected resized 30:20 400x300

printf 'solid square\nfacet normal 0 0 1\nouter loop\nvertex 0 0 0\nvertex 1 0 0\nvertex 1 1 0\nendloop\nendfacet\nfacet normal 0 0 1\nouter loop\nvertex 0 0 0\nvertex 1 1 0\nvertex 0 1 0\nendloop\nendfacet\nendsolid square\n' >"$work/square.stl"
# Each line one drop (F12 delivers the next): a bad file alone, then a
# bad, a good and another file at once.
printf '%s\n%s\t%s\t%s\n' "$work/bad.stl" "$work/bad.stl" "$work/square.stl" "$model" >"$work/drops"

title="world3d - $(basename "$model") - 7680 triangles"
# Only a shown window: the title is set when the window is made, before it
# is mapped, and an unmapped window cannot take the focus.
find_window() { window=$(xdotool search --onlyvisible --name '^world3d - ' 2>/dev/null | head -n 1) && [[ -n "$window" ]]; }
"$program" "$model" --view 30:20 --size "$size" --test-drops "$work/drops" \
  >"$work/viewer.out" 2>"$work/viewer.err" &
viewer_pid=$!
wait_for 30 find_window || give_up "no viewer window appeared"
xdotool windowfocus --sync "$window" || give_up "cannot focus the window"
[[ "$(xdotool getwindowname "$window")" == "$title" ]] || fail "title: '$(xdotool getwindowname "$window")'"
echo "ok: title '$title'"

shot() { import -window "$window" "$work/$1.png" 2>/dev/null; }
# Pixels that differ between two pictures (ImageMagick prints the count).
differing() { compare -metric AE "$work/$1.png" "$work/$2.png" null: 2>&1; }
shows() {  # shows EXPECTED: the window's picture equals expected-EXPECTED.png
  shot now && [[ "$(differing now "expected-$1")" == "0" ]]
}
wait_for 10 shows start || give_up "the first frame differs from world3d-render --viewer in $(differing now expected-start) pixels"
echo "ok: the first frame equals world3d-render --viewer --view 30:20"

# The pointer: put at the screen's corner and at the window's, it stays.
for place in "0 0" "--window $window 319 239"; do
  # shellcheck disable=SC2086  # the words are xdotool's arguments
  xdotool mousemove $place
  sleep 0.5
  before=$(xdotool getmouselocation)
  sleep 0.5
  [[ "$(xdotool getmouselocation)" == "$before" ]] || fail "the pointer moved from $before"
done
xdotool mousemove 0 0
sleep 0.3
[[ "$(xdotool getmouselocation | cut -d' ' -f1-2)" == "x:0 y:0" ]] ||
  fail "the pointer put at the corner is at $(xdotool getmouselocation)"
echo "ok: the pointer stays where it is put"

# Nothing moves without input.
shot still1
sleep 1
shot still2
[[ "$(differing still1 still2)" == "0" ]] || fail "the picture changed without input"
shows start || fail "the picture left the first view without input"
echo "ok: nothing moves without input"

# S: the screenshot, named after the model, equals world3d-render's picture.
xdotool key s
stem=$(basename "${model%.*}")
wait_for 5 grep -q "^screenshot: $stem-1.png$" "$work/viewer.out" || fail "S printed no screenshot name"
cmp -s "$work/$stem-1.png" "$work/expected-start.png" || fail "the screenshot is not world3d-render's picture"
echo "ok: S wrote $stem-1.png, the same file as world3d-render --viewer --out"
sleep 4.5  # the notice "saved ..." goes

# drag BUTTON X0 Y0 X1 Y1: press at one place, move, release at another.
drag() {
  xdotool mousemove --window "$window" "$2" "$3" mousedown "$1" \
    mousemove --window "$window" "$4" "$5" mouseup "$1"
}
drag 1 100 100 140 100
wait_for 5 shows right40 || fail "a 40 pixel drag right differs from --view 40:20 in $(differing now expected-right40) pixels"
echo "ok: a left drag of 40 pixels right turned the view by 10 degrees"
drag 1 200 60 200 100
wait_for 5 shows down40 || fail "a 40 pixel drag down differs from --view 40:30 in $(differing now expected-down40) pixels"
echo "ok: a left drag of 40 pixels down raised the view by 10 degrees"

# R frames the model again; a resize gives the frame of the new size.
xdotool key r
wait_for 5 shows start || fail "R did not go back to the first view"
echo "ok: R went back to the first view"
xdotool windowsize --sync "$window" 400 300 || fail "cannot resize the window"
wait_for 5 shows resized || fail "after a resize to 400 x 300 the picture differs from world3d-render's in $(differing now expected-resized) pixels"
echo "ok: the frame follows a resize"
xdotool windowsize --sync "$window" 320 240

# The wheel zooms in: more of the frame is model (not the gradient's grey).
covered() { convert "$work/$1.png" -colorspace HSL -channel G -separate +channel -threshold 15% -format '%[fx:mean]' info:; }
wait_for 5 shows start || fail "not back at the first view before the wheel"
before=$(covered now)
xdotool mousemove --window "$window" 160 120 click 4 click 4 click 4
zoomed() { shot now && awk -v a="$(covered now)" -v b="$before" 'BEGIN { exit !(a > b * 1.3) }'; }
wait_for 5 zoomed || fail "three wheel notches up did not zoom in (covered $before, then $(covered now))"
echo "ok: the wheel zoomed in (covered share $before, then $(covered now))"

# A bad file dropped: the model stays, the reason is shown in the window.
xdotool key r
wait_for 5 shows start
xdotool key F12
wait_for 5 grep -qF "notice: cannot load '$work/bad.stl': line 2: 'foo' is not an STL keyword" "$work/viewer.out" ||
  fail "the bad drop's reason was not shown"
sleep 0.3
shot dropped
[[ "$(xdotool getwindowname "$window")" == "$title" ]] || fail "after a bad drop the title is '$(xdotool getwindowname "$window")'"
# The reason's box at the bottom left, the model's picture above it.
box_differs=$(compare -metric AE -extract 320x60+0+180 "$work/dropped.png" "$work/expected-start.png" null: 2>&1)
top_differs=$(compare -metric AE -extract 320x150+0+0 "$work/dropped.png" "$work/expected-start.png" null: 2>&1)
((box_differs > 500)) || fail "no text box after a bad drop ($box_differs pixels differ)"
[[ "$top_differs" == "0" ]] || fail "a bad drop changed the model's picture ($top_differs pixels)"
echo "ok: a bad dropped file keeps the model and shows the reason"

# Several files at once: the first readable opens, the others are named.
xdotool key F12
wait_for 10 bash -c "[[ \"\$(xdotool getwindowname $window)\" == 'world3d - square.stl - 2 triangles' ]]" ||
  fail "the drop of several files did not open square.stl: '$(xdotool getwindowname "$window")'"
grep -qF "notice: skipped '$model': one model at a time" "$work/viewer.out" || fail "the skipped file was not named"
echo "ok: a drop of several files opened the first readable one and named the skipped one"

# Esc ends the viewer with status 0; Q too.
ended() { ! kill -0 "$viewer_pid" 2>/dev/null; }
for key in Escape q; do
  if [[ $key == q ]]; then
    "$program" --model "$work/square.stl" --size "$size" >"$work/viewer.out" 2>"$work/viewer.err" &
    viewer_pid=$!
    wait_for 30 find_window || give_up "no window for --model"
    xdotool windowfocus --sync "$window"
  fi
  xdotool key "$key"
  wait_for 3 ended || give_up "the viewer still runs after $key"
  wait "$viewer_pid"
  status=$?
  viewer_pid=""
  ((status == 0)) || fail "the viewer ended with status $status after $key"
  echo "ok: $key ended the viewer with status 0"
done
finish
