// The shared SDL2 window, renderer and streaming texture.
#include "sdl/sdl_display.h"

#include "program_common/frame_size.h"

namespace world3d {

// Builds window, then renderer, then a texture replaced whenever the frame size changes.
// FitTexture needs an Open that succeeded, as it creates on that renderer; Close releases
// everything.
bool SdlDisplay::Open(const std::string& ATitle, int32_t AWidth, int32_t AHeight,
                      std::string& AError) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    AError = std::string("cannot open a display: ") + SDL_GetError();
    return false;
  }
  // Set before the driver check, so Close still ends the video subsystem after a refusal.
  videoStarted_ = true;
  const std::string driver = SDL_GetCurrentVideoDriver();
  if (driver == "offscreen" || driver == "dummy") {
    AError = "cannot open a display (SDL offers only its '" + driver + "' video driver)";
    return false;
  }
  window_.reset(SDL_CreateWindow(ATitle.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                 AWidth, AHeight, SDL_WINDOW_RESIZABLE));
  if (window_) {
    SDL_SetWindowMinimumSize(window_.get(), MinFrameSide, MinFrameSide);
    renderer_.reset(SDL_CreateRenderer(window_.get(), -1, 0));
  }
  // Covers a failed window too, since no renderer is tried without one.
  if (!renderer_) {
    AError = std::string("cannot open the window: ") + SDL_GetError();
    Close();
    return false;
  }
  return true;
}

void SdlDisplay::Close() {
  // Destroying a renderer also frees its textures, so the texture must go first.
  texture_.reset();
  renderer_.reset();
  window_.reset();
  width_ = height_ = 0;
  if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  videoStarted_ = false;
}

bool SdlDisplay::FitTexture(int32_t AWidth, int32_t AHeight) {
  if (texture_ && AWidth == width_ && AHeight == height_) return true;
  texture_.reset();
  // If creation then fails, the size stays 0 x 0 and the null texture makes the next call try
  // again.
  width_ = height_ = 0;
  // RGB888 is the frame's own byte layout: blue, green, red, ignored.
  texture_.reset(SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_RGB888,
                                   SDL_TEXTUREACCESS_STREAMING, AWidth, AHeight));
  if (!texture_) return false;
  width_ = AWidth;
  height_ = AHeight;
  return true;
}

}  // namespace world3d
