// Drives a Demo from a list of timed input events, tick by tick, the way
// the window's event loop would: the headless driver's whole run.
//
// Not here: parsing the events (the command line's job) or saving the frame.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "demo/demo.h"
#include "program_common/input_event.h"

namespace world3d {

// Hands AEvent to the demo's handler for its kind.
void DeliverEvent(Demo& ADemo, const InputEvent& AEvent);

// Runs ticks 1..AFrames. Before tick t, the events for t are delivered in
// their given order (events of different ticks may be listed in any order).
// Once Esc has closed the demo no further event or tick runs, so the last
// frame drawn is the result. AAfterTick, when given, sees the demo after
// every tick (to record its frame); when it returns false no further tick
// runs. Returns the number of ticks run.
int32_t RunScriptedTicks(Demo& ADemo, int32_t AFrames, const std::vector<InputEvent>& AEvents,
                         const std::function<bool(const Demo&)>& AAfterTick = {});

}  // namespace world3d
