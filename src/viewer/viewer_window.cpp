// The viewer's window: opening, uploading frames, showing them.
#include "viewer/viewer_window.h"

#include "program_common/frame_size.h"
#include "viewer/texture_rows.h"
#include "viewer/viewer_frame.h"

namespace world3d {

bool ViewerWindow::Open(int32_t AWidth, int32_t AHeight, const std::string& ATitle,
                        std::string& AError) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    AError = std::string("cannot open a display: ") + SDL_GetError();
    return false;
  }
  videoStarted_ = true;
  // Without a display SDL falls back to drivers that draw into memory: the
  // window would run unseen and could never be closed.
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
  if (!renderer_) {
    AError = std::string("cannot open the window: ") + SDL_GetError();
    renderer_.reset();
    window_.reset();
    return false;
  }
  return true;
}

ViewerWindow::~ViewerWindow() {
  texture_.reset();
  renderer_.reset();
  window_.reset();
  if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void ViewerWindow::SetTitle(const std::string& ATitle) {
  SDL_SetWindowTitle(window_.get(), ATitle.c_str());
}

ViewFrame ViewerWindow::ClientSize() const {
  int width = 0, height = 0;
  SDL_GetWindowSize(window_.get(), &width, &height);
  return {width, height};
}

bool ViewerWindow::Upload(const TBitmap& AFrame, std::string& AError) {
  if (!texture_ || AFrame.Width() != textureWidth_ || AFrame.Height() != textureHeight_) {
    texture_.reset();
    // RGB888 is the frame's own byte layout: blue, green, red, ignored.
    texture_.reset(SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_RGB888,
                                     SDL_TEXTUREACCESS_STREAMING, AFrame.Width(), AFrame.Height()));
    if (!texture_) {
      AError = "a frame of " + std::to_string(AFrame.Width()) + " x " +
               std::to_string(AFrame.Height()) + " cannot be shown: " + SDL_GetError();
      return false;
    }
    textureWidth_ = AFrame.Width();
    textureHeight_ = AFrame.Height();
  }
  void* pixels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(texture_.get(), nullptr, &pixels, &pitch) != 0) {
    AError = std::string("the frame cannot be shown: ") + SDL_GetError();
    return false;
  }
  CopyFrameRows(AFrame, static_cast<uint8_t*>(pixels), pitch);
  SDL_UnlockTexture(texture_.get());
  return true;
}

void ViewerWindow::Show(const std::function<void(SDL_Renderer*)>& ADrawOver) {
  // Outside a frame smaller than the client area (while a resize is
  // followed): the gradient's bottom colour.
  SDL_SetRenderDrawColor(renderer_.get(), (GradientBottom >> 16) & 0xFF,
                         (GradientBottom >> 8) & 0xFF, GradientBottom & 0xFF, 255);
  SDL_RenderClear(renderer_.get());
  if (texture_) {
    const SDL_Rect frame{0, 0, textureWidth_, textureHeight_};
    SDL_RenderCopy(renderer_.get(), texture_.get(), nullptr, &frame);
  }
  if (ADrawOver) ADrawOver(renderer_.get());
  SDL_RenderPresent(renderer_.get());
}

}  // namespace world3d
