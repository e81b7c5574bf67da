// The window's event loop on SDL2: one thread waits for input until the
// next 50 ms deadline, hands keys, buttons, relative mouse motion and new
// client sizes to the demo, runs one tick per deadline (the world draws
// each frame with its own worker threads) and shows the frame and the
// title. A tick that is late is not made up for: the next deadline is
// counted from its end.
//
// Not here: the command line, loading a model or starting the demo
// (main_window.cpp), or any of the demonstration's logic (the demo).
#pragma once

#include "demo/demo.h"
#include "sdl/sdl_window.h"

namespace world3d {

// Runs ADemo in AWindow until Esc or the window's close button ends it. An
// error thrown by a key, button or tick is shown as a guard message and the
// loop goes on.
void RunEventLoop(DemoWindow& AWindow, Demo& ADemo);

}  // namespace world3d
