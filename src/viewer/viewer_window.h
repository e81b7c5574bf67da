// The viewer's SDL2 window: a resizable client area that shows the frame
// 1:1 through a streaming texture, the title, and whatever the loop draws
// over the frame. The pointer is left as it is: never hidden, held or
// moved (no relative mouse mode).
//
// Not here: the event loop (viewer_loop.h) or the text (viewer_overlay.h).
#pragma once

#include <SDL.h>

#include <functional>
#include <memory>
#include <string>

#include "viewer/orbit_camera.h"
#include "world3d/bitmap.h"

namespace world3d {

class ViewerWindow {
 public:
  // Starts SDL's video and opens the window. False with one line in AError
  // when no display can be opened.
  bool Open(int32_t AWidth, int32_t AHeight, const std::string& ATitle, std::string& AError);
  ~ViewerWindow();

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
  struct WindowDeleter {
    void operator()(SDL_Window* window) const { SDL_DestroyWindow(window); }
  };
  struct RendererDeleter {
    void operator()(SDL_Renderer* renderer) const { SDL_DestroyRenderer(renderer); }
  };
  struct TextureDeleter {
    void operator()(SDL_Texture* texture) const { SDL_DestroyTexture(texture); }
  };

  bool videoStarted_ = false;
  std::unique_ptr<SDL_Window, WindowDeleter> window_;
  std::unique_ptr<SDL_Renderer, RendererDeleter> renderer_;
  std::unique_ptr<SDL_Texture, TextureDeleter> texture_;
  int32_t textureWidth_ = 0;
  int32_t textureHeight_ = 0;
};

}  // namespace world3d
