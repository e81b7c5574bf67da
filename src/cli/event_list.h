// The value of world3d-render's --events: input events separated by ';',
// each TICK:KIND:ARGS with KIND one of down:KEY, up:KEY, press:BUTTON,
// release:BUTTON, move:DX:DY. KEY is Esc, Left, Up, Right, Down, a digit or
// a letter; BUTTON is left, right or middle (names in any case).
//
// Parsing only: whether a tick lies past the last one is known once every
// option is read (render_options.h), and running the events is
// scripted_run.h's job.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "program_common/input_event.h"

namespace world3d {

// Appends the events of AList to AEvents. On a bad item returns false with
// one line naming it in AError.
bool ParseEvents(std::string_view AList, std::vector<InputEvent>& AEvents, std::string& AError);

}  // namespace world3d
