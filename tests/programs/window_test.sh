#!/usr/bin/env bash
# Real-window test of world3d under a private Xvfb display: a --size beyond
# the memory refused before any window opens; the title at start and after
# P, W, F, G; the scene drawn in the 400 x 400 area; the relative mouse
# turning the view; a resize the frame and the help line follow; Esc ending
# the program at once with status 0; then a model file opening the viewer.
# Before all that: without a display it must say so and end.
#
# Usage: window_test.sh PATH/TO/world3d
# Exit status: 0 passed, 1 failed, 77 skipped (a tool is missing).
set -uo pipefail

program=${1:?usage: window_test.sh PATH/TO/world3d}
source "$(dirname "$0")/../support/shell_checks.sh"
for tool in Xvfb xdotool import convert; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "skipped: $tool is not installed"
    exit 77
  fi
done

# Without a display the program must say so and end, not run unseen.
no_display_err=$(env -u DISPLAY -u WAYLAND_DISPLAY timeout 20 "$program" 2>&1 >/dev/null)
no_display_status=$?
if ((no_display_status == 0 || no_display_status == 124)) ||
  ! grep -q "cannot open a display" <<<"$no_display_err"; then
  give_up "without a display world3d ended with status $no_display_status: $no_display_err"
fi
echo "ok: without a display: $(grep "cannot open a display" <<<"$no_display_err")"

work=$(mktemp -d)
xvfb_pid=""
demo_pid=""
cleanup() {
  [[ -n "$demo_pid" ]] && kill "$demo_pid" 2>/dev/null
  [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# Each step needs the ones before it: the first failure ends the test,
# with world3d's standard error.
show_failure_details() {
  if [[ -s "$work/demo.err" ]]; then
    echo "--- world3d's standard error:"
    cat "$work/demo.err"
  fi
  if [[ -s "$work/xvfb.err" ]]; then
    echo "--- Xvfb's standard error:"
    cat "$work/xvfb.err"
  fi
}

# Polls `condition` (a command) every 0.1 s for up to $1 seconds.
wait_for() {
  local seconds=$1
  shift
  local tries=$((seconds * 10))
  for ((i = 0; i < tries; i++)); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}

# Xvfb picks a free display itself and writes its number to fd 3.
Xvfb -displayfd 3 -screen 0 640x480x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.err" &
xvfb_pid=$!
wait_for 10 test -s "$work/display" || give_up "Xvfb did not start: $(cat "$work/xvfb.err")"
export DISPLAY=":$(head -n 1 "$work/display")"
# The number is written once the server listens; wait until it also answers
# a client, so a busy machine cannot make the program's start race it.
display_answers() { xdotool getdisplaygeometry >/dev/null 2>&1; }
wait_for 10 display_answers || give_up "Xvfb on $DISPLAY does not answer: $(cat "$work/xvfb.err")"

# The sanitizer build runs the window too; the X and SDL libraries keep
# allocations of their own until exit, which are not leaks of ours.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

# A size beyond the machine's memory, or no size at all, is refused before
# any window opens.
any_window() { [[ -n "$(xdotool search --name 'world3d|3D World' 2>/dev/null)" ]]; }
for pair in "1:1000000x1000000:--size: a frame of 1000000 x 1000000 needs" "2:0x400:--size: '0x400'"; do
  expected_status=${pair%%:*}
  rest=${pair#*:}
  size=${rest%%:*}
  message=${rest#*:}
  timeout 20 "$program" --size "$size" >/dev/null 2>"$work/refused.err"
  status=$?
  ((status == expected_status)) || give_up "--size $size ended with status $status: $(cat "$work/refused.err")"
  [[ "$(grep -c '' "$work/refused.err")" -eq 1 ]] && grep -qF -- "$message" "$work/refused.err" ||
    give_up "--size $size: not one clear line: $(cat "$work/refused.err")"
  ! any_window || give_up "--size $size left a window open"
  echo "ok: --size $size refused: $(cat "$work/refused.err")"
done
find_window() { window=$(xdotool search --name '^3D World Test' 2>/dev/null | head -n 1) && [[ -n "$window" ]]; }
ended() { ! kill -0 "$demo_pid" 2>/dev/null; }
# start_window ARGS...: starts world3d and waits for its window. A start
# that found no display while the display answers is tried once more (and
# said so): that is the machine's hiccup, not the program's fault.
start_window() {
  local attempt
  for attempt in 1 2; do
    "$program" "$@" >"$work/demo.out" 2>"$work/demo.err" &
    demo_pid=$!
    wait_for 30 find_window && return 0
    if ((attempt == 1)) && ended && grep -q "cannot open a display" "$work/demo.err" && display_answers; then
      echo "note: world3d found no display although $DISPLAY answers; trying once more"
      continue
    fi
    return 1
  done
  return 1
}

start_window || give_up "no window titled '3D World Test...' appeared"
xdotool windowfocus --sync "$window" || give_up "cannot focus the window"

base="3D World Test - 1276 faces"
title_is() { [[ "$(xdotool getwindowname "$window")" == "$1" ]]; }
wait_for 5 title_is "$base - Gouraud" || give_up "title at start: '$(xdotool getwindowname "$window")'"
echo "ok: title at start is '$base - Gouraud'"

for pair in "p:Phong" "w:Wireframe" "f:Flat" "g:Gouraud"; do
  key=${pair%%:*}
  mode=${pair#*:}
  xdotool key "$key"
  wait_for 5 title_is "$base - $mode" ||
    give_up "after key $key the title is '$(xdotool getwindowname "$window")', not '$base - $mode'"
  echo "ok: key $key gives '$base - $mode'"
done

# Share of coloured (saturated) pixels in the frame above the help line: the
# scene is coloured, the stars and the help text are grey.
shot() { import -window "$window" "$work/$1.png" 2>/dev/null; }
coloured_share() {
  convert "$work/$1.png" -crop 400x380+0+0 +repage -colorspace HSL -channel G -separate +channel \
    -threshold 10% -format '%[fx:mean]' info:
}
size_of() { identify -format '%wx%h' "$work/$1.png"; }

sleep 0.3  # a few ticks in Gouraud mode
shot scene || give_up "cannot take a screenshot"
[[ "$(size_of scene)" == "400x400" ]] || give_up "the window area is $(size_of scene), not 400x400"
colours=$(identify -format '%k' "$work/scene.png")
share=$(coloured_share scene)
echo "scene: $colours colours, coloured share $share"
((colours > 200)) || give_up "the window shows only $colours colours: no scene drawn"
awk -v s="$share" 'BEGIN { exit !(s > 0.05) }' || give_up "the scene is missing (coloured share $share)"

# 300 pixels right turn the view by 0.9 rad, which takes the whole scene out
# of the frame; 300 back bring it in again.
xdotool mousemove_relative -- 300 0
has_share_below() { shot turned && awk -v s="$(coloured_share turned)" -v m="$1" 'BEGIN { exit !(s < m) }'; }
wait_for 5 has_share_below 0.002 || give_up "turning the mouse right did not turn the view away"
echo "ok: the mouse turned the scene out of view"
xdotool mousemove_relative -- -300 0
has_share_above() { shot back && awk -v s="$(coloured_share back)" -v m="$1" 'BEGIN { exit !(s > m) }'; }
wait_for 5 has_share_above 0.05 || give_up "turning the mouse back did not bring the scene back"
echo "ok: the mouse turned the scene back into view"

# A resize: the frame follows the client area and the help line (the only
# pure white pixels: stars are at most grey 254 and Gouraud light stays
# below white) stays on its last 15 rows.
xdotool windowsize --sync "$window" 500 300 || give_up "cannot resize the window"
white_in() { convert "$work/$1.png" -crop "$2" +repage -fill black +opaque white -fill white -opaque white -format '%[fx:mean*w*h]' info:; }
resized() {
  shot resized && [[ "$(size_of resized)" == "500x300" ]] &&
    awk -v n="$(white_in resized 500x15+0+285)" 'BEGIN { exit !(n > 50) }'
}
wait_for 5 resized || give_up "after a resize to 500 x 300 the window shows $(size_of resized) with $(white_in resized 500x15+0+285) white pixels in its last 15 rows"
above=$(white_in resized 500x285+0+0)
awk -v n="$above" 'BEGIN { exit !(n == 0) }' || give_up "after the resize $above white pixels lie above the help line"
colours=$(identify -format '%k' "$work/resized.png")
((colours > 200)) || give_up "after the resize the window shows only $colours colours: no scene drawn"
echo "ok: resized to 500 x 300: the frame follows, the help line is on the last rows"

# escape_ends WHAT: Esc ends the running world3d at once with status 0.
escape_ends() {
  xdotool key Escape
  wait_for 2 ended || give_up "$1 still runs 2 s after Esc"
  wait "$demo_pid"
  local status=$?
  demo_pid=""
  ((status == 0)) || give_up "$1 ended with status $status after Esc"
}
escape_ends "world3d"
echo "ok: Esc ended world3d with status 0"

# A model file opens the viewer in place of the demonstration: a red quad
# and a red triangle, titled with their three triangles, drawn, and ended
# by Esc (the viewer's own test is viewer_test.sh).
printf 'mtllib red.mtl\nusemtl red\nv 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nv 2 0 0\n%s\n' \
  'f 1 2 3 4' 'f 2 5 3' >"$work/model.obj"
printf 'newmtl red\nKd 1 0 0\n' >"$work/red.mtl"
find_window() { window=$(xdotool search --onlyvisible --name '^world3d - ' 2>/dev/null | head -n 1) && [[ -n "$window" ]]; }
start_window --model "$work/model.obj" --view 0:10 --size 400x400 || give_up "no window appeared for a model file"
xdotool windowfocus --sync "$window" || give_up "cannot focus the model's window"
wait_for 5 title_is "world3d - model.obj - 3 triangles" ||
  give_up "the model's title is '$(xdotool getwindowname "$window")'"
echo "ok: the model's title counts its triangles"
wait_for 5 has_share_above 0.05 || give_up "the model is not drawn"
echo "ok: the model is drawn"
escape_ends "world3d with a model"
echo "ok: Esc ended world3d with its model"
finish
