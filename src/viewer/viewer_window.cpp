// The viewer's window: opening, uploading frames, showing them.
#include "viewer/viewer_window.h"

#include "program_common/frame_size.h"
#include "viewer/texture_rows.h"
#include "viewer/viewer_frame.h"

namespace world3d {

// Puts finished frames on the screen in two separate steps. Upload copies a bitmap into the
// streaming texture, and Show composes that texture, the background and the caller's drawing, then
// presents them. Because the texture keeps the last frame, Show can be repeated without a new
// Upload, for instance when only the text over it changes. Open must succeed before the other
// methods are used.
bool ViewerWindow::Open(int32_t AWidth, int32_t AHeight, const std::string& ATitle,
                        std::string& AError) {
  return display_.Open(ATitle, AWidth, AHeight, AError);
}

void ViewerWindow::SetTitle(const std::string& ATitle) {
  SDL_SetWindowTitle(display_.Window(), ATitle.c_str());
}

ViewFrame ViewerWindow::ClientSize() const {
  int width = 0, height = 0;
  SDL_GetWindowSize(display_.Window(), &width, &height);
  return {width, height};
}

bool ViewerWindow::Upload(const TBitmap& AFrame, std::string& AError) {
  if (!display_.FitTexture(AFrame.Width(), AFrame.Height())) {
    AError = "a frame of " + std::to_string(AFrame.Width()) + " x " +
             std::to_string(AFrame.Height()) + " cannot be shown: " + SDL_GetError();
    return false;
  }
  void* pixels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(display_.Texture(), nullptr, &pixels, &pitch) != 0) {
    AError = std::string("the frame cannot be shown: ") + SDL_GetError();
    return false;
  }
  // The pitch is the texture's own row length in bytes, which may be larger than the frame's, so
  // the copy goes row by row.
  CopyFrameRows(AFrame, static_cast<uint8_t*>(pixels), pitch);
  SDL_UnlockTexture(display_.Texture());
  return true;
}

void ViewerWindow::Show(const std::function<void(SDL_Renderer*)>& ADrawOver) {
  // Outside a frame smaller than the client area (while a resize is
  // followed): the gradient's bottom colour.
  SDL_Renderer* const renderer = display_.Renderer();
  SDL_SetRenderDrawColor(renderer, (GradientBottom >> 16) & 0xFF, (GradientBottom >> 8) & 0xFF,
                         GradientBottom & 0xFF, 255);
  SDL_RenderClear(renderer);
  // Before the first Upload there may be no texture; the background and ADrawOver are still shown.
  if (display_.Texture() != nullptr) {
    const SDL_Rect frame{0, 0, display_.TextureWidth(), display_.TextureHeight()};
    SDL_RenderCopy(renderer, display_.Texture(), nullptr, &frame);
  }
  if (ADrawOver) ADrawOver(renderer);
  SDL_RenderPresent(renderer);
}

}  // namespace world3d
