// The demonstration's window on SDL2: a resizable client area showing the
// frame 1:1 at its top-left, the title, the captured relative mouse and the
// modal message box.
//
// Not here: the event loop and the timing (sdl_event_loop.h) or any of the
// demonstration's logic (the demo).
#pragma once

#include <string>

#include "sdl/sdl_display.h"
#include "world3d/bitmap.h"

namespace world3d {

class DemoWindow {
 public:
  // Starts SDL's video and opens the window. Returns false with a one-line
  // AError when no display can be opened.
  bool Open(int32_t AWidth, int32_t AHeight, std::string& AError);

  // Copies the frame into the window at (0, 0), unscaled; the rest of a
  // larger client area shows the button-face grey. A frame of a new size
  // gets a texture of its size first; when none can be had, the frame is
  // not shown and the reason goes to standard error once.
  void Present(const TBitmap& AFrame);
  void SetTitle(const std::string& ATitle);
  // Shows AText in a box that holds the program until it is closed. The
  // mouse is released while the box is open so that it can be clicked.
  void ShowModalMessage(const std::string& AText);

 private:
  SdlDisplay display_;
  bool textureFailureReported_ = false;
};

}  // namespace world3d
