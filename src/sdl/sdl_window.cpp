// The SDL2 window: creation, showing frames, title and message boxes.
#include "sdl/sdl_window.h"

#include <iostream>


namespace world3d {

namespace {

// The window's colour outside the frame: the usual button-face grey.
constexpr Uint8 ButtonFace = 240;

}  // namespace

bool DemoWindow::Open(int32_t AWidth, int32_t AHeight, std::string& AError) {
  if (!display_.Open("world3d", AWidth, AHeight, AError)) return false;
  if (!display_.FitTexture(AWidth, AHeight)) {
    AError = std::string("cannot open the window: ") + SDL_GetError();
    display_.Close();
    return false;
  }
  // Hidden cursor, only relative motion counted.
  if (SDL_SetRelativeMouseMode(SDL_TRUE) != 0) {
    std::cerr << "world3d: the mouse cannot be captured: " << SDL_GetError() << '\n';
  }
  return true;
}

void DemoWindow::Present(const TBitmap& AFrame) {
  if (!display_.FitTexture(AFrame.Width(), AFrame.Height())) {
    if (!textureFailureReported_) {
      std::cerr << "world3d: a frame of " << AFrame.Width() << " x " << AFrame.Height()
                << " cannot be shown: " << SDL_GetError() << '\n';
      textureFailureReported_ = true;
    }
    return;
  }
  textureFailureReported_ = false;
  SDL_Renderer* const renderer = display_.Renderer();
  SDL_UpdateTexture(display_.Texture(), nullptr, AFrame.ScanLine(0), int(AFrame.Stride()));
  SDL_SetRenderDrawColor(renderer, ButtonFace, ButtonFace, ButtonFace, 255);
  SDL_RenderClear(renderer);
  const SDL_Rect frame{0, 0, display_.TextureWidth(), display_.TextureHeight()};
  SDL_RenderCopy(renderer, display_.Texture(), nullptr, &frame);
  SDL_RenderPresent(renderer);
}

void DemoWindow::SetTitle(const std::string& ATitle) {
  SDL_SetWindowTitle(display_.Window(), ATitle.c_str());
}

void DemoWindow::ShowModalMessage(const std::string& AText) {
  SDL_SetRelativeMouseMode(SDL_FALSE);
  if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, "world3d", AText.c_str(),
                               display_.Window()) != 0) {
    std::cerr << "message: " << AText << '\n';  // no box could be shown
  }
  SDL_SetRelativeMouseMode(SDL_TRUE);
  // Motion made while the box was open is not meant to turn the view.
  SDL_FlushEvent(SDL_MOUSEMOTION);
}

}  // namespace world3d
