// The SDL2 window: creation, showing frames, title and message boxes.
#include "sdl/sdl_window.h"

#include <iostream>

#include "program_common/frame_size.h"

namespace world3d {

namespace {

// The window's colour outside the frame: the usual button-face grey.
constexpr Uint8 ButtonFace = 240;

}  // namespace

bool DemoWindow::Open(int32_t AWidth, int32_t AHeight, std::string& AError) {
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
  window_.reset(SDL_CreateWindow("world3d", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, AWidth,
                                 AHeight, SDL_WINDOW_RESIZABLE));
  if (window_) {
    // The demo's frame has at least this much a side.
    SDL_SetWindowMinimumSize(window_.get(), MinFrameSide, MinFrameSide);
    renderer_.reset(SDL_CreateRenderer(window_.get(), -1, 0));
  }
  if (!renderer_ || !FitTexture(AWidth, AHeight)) {
    AError = std::string("cannot open the window: ") + SDL_GetError();
    texture_.reset();
    renderer_.reset();
    window_.reset();
    return false;
  }
  // Hidden cursor, only relative motion counted.
  if (SDL_SetRelativeMouseMode(SDL_TRUE) != 0) {
    std::cerr << "world3d: the mouse cannot be captured: " << SDL_GetError() << '\n';
  }
  return true;
}

DemoWindow::~DemoWindow() {
  texture_.reset();
  renderer_.reset();
  window_.reset();
  if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool DemoWindow::FitTexture(int32_t AWidth, int32_t AHeight) {
  if (texture_ && AWidth == width_ && AHeight == height_) return true;
  texture_.reset();
  // A streaming texture in RGB888 has the frame's byte layout: blue, green,
  // red and an ignored fourth byte.
  texture_.reset(SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_RGB888,
                                   SDL_TEXTUREACCESS_STREAMING, AWidth, AHeight));
  if (!texture_) return false;
  width_ = AWidth;
  height_ = AHeight;
  return true;
}

void DemoWindow::Present(const TBitmap& AFrame) {
  if (!FitTexture(AFrame.Width(), AFrame.Height())) {
    if (!textureFailureReported_) {
      std::cerr << "world3d: a frame of " << AFrame.Width() << " x " << AFrame.Height()
                << " cannot be shown: " << SDL_GetError() << '\n';
      textureFailureReported_ = true;
    }
    return;
  }
  textureFailureReported_ = false;
  SDL_UpdateTexture(texture_.get(), nullptr, AFrame.ScanLine(0), int(AFrame.Stride()));
  SDL_SetRenderDrawColor(renderer_.get(), ButtonFace, ButtonFace, ButtonFace, 255);
  SDL_RenderClear(renderer_.get());
  const SDL_Rect frame{0, 0, width_, height_};
  SDL_RenderCopy(renderer_.get(), texture_.get(), nullptr, &frame);
  SDL_RenderPresent(renderer_.get());
}

void DemoWindow::SetTitle(const std::string& ATitle) {
  SDL_SetWindowTitle(window_.get(), ATitle.c_str());
}

void DemoWindow::ShowModalMessage(const std::string& AText) {
  SDL_SetRelativeMouseMode(SDL_FALSE);
  if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, "world3d", AText.c_str(),
                               window_.get()) != 0) {
    std::cerr << "message: " << AText << '\n';  // no box could be shown
  }
  SDL_SetRelativeMouseMode(SDL_TRUE);
  // Motion made while the box was open is not meant to turn the view.
  SDL_FlushEvent(SDL_MOUSEMOTION);
}

}  // namespace world3d
