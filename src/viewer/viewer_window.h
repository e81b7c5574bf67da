// The viewer's SDL2 window: a resizable client area that shows the frame
// 1:1 through a streaming texture, the title, and whatever the loop draws
// over the frame. The pointer is left as it is: never hidden, held or
// moved (no relative mouse mode).
//
// Not here: the event loop (viewer_loop.h) or the text (viewer_overlay.h).
#pragma once

#include <SDL.h>

#include <functional>
#include <string>

#include "sdl/sdl_display.h"
#include "viewer/orbit_camera.h"
#include "world3d/bitmap.h"

namespace world3d {

class ViewerWindow {
 public:
  // Starts SDL's video and opens the window. False with one line in AError
  // when no display can be opened.
  bool Open(int32_t AWidth, int32_t AHeight, const std::string& ATitle, std::string& AError);

  void SetTitle(const std::string& ATitle);
  // The client area's size now.
  ViewFrame ClientSize() const;
  // Copies AFrame into the texture, made to its size first. False with one
  // line in AError when no texture of that size can be had.
  bool Upload(const TBitmap& AFrame, std::string& AError);
  // Shows the last frame uploaded at the top-left, then calls ADrawOver to
  // draw over it, then presents.
  void Show(const std::function<void(SDL_Renderer*)>& ADrawOver);

 private:
  SdlDisplay display_;
};

}  // namespace world3d
