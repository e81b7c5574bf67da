// One resizable SDL2 window with its renderer and a streaming texture in
// the frame's byte layout (blue, green, red, an ignored fourth byte): the
// part the demo's window and the viewer's share. It refuses SDL's drivers
// that draw into memory, where a window would run unseen.
//
// Not here: what is shown or how the mouse is treated (the windows).
#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>

namespace world3d {

class SdlDisplay {
 public:
  // Starts SDL's video and opens the window at least MinFrameSide a side.
  // False with one line in AError when no display or window can be had.
  bool Open(const std::string& ATitle, int32_t AWidth, int32_t AHeight, std::string& AError);
  // Closes the window (Open may be called again).
  void Close();
  ~SdlDisplay() { Close(); }

  // The texture at this size, made anew when the size changes; false when
  // none can be had (SDL_GetError says why).
  bool FitTexture(int32_t AWidth, int32_t AHeight);

  SDL_Window* Window() const { return window_.get(); }
  SDL_Renderer* Renderer() const { return renderer_.get(); }
  SDL_Texture* Texture() const { return texture_.get(); }
  int32_t TextureWidth() const { return width_; }
  int32_t TextureHeight() const { return height_; }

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
  int32_t width_ = 0;
  int32_t height_ = 0;
};

}  // namespace world3d
