// Text over the viewer's frame: boxes of lines in a translucent dark box,
// rendered with SDL2_ttf in the font the help line uses, kept as textures
// until their text changes. Drawn by the window's renderer over the frame's
// texture, so the frame itself (and every screenshot of it) stays clean.
//
// Not here: what the lines say (viewer_loop.cpp) or the frame.
#pragma once

#include <SDL.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace world3d {

enum class OverlayCorner : uint8_t { TopLeft, BottomLeft };

class ViewerOverlay {
 public:
  // Finds and opens the font. False with one line in AError when there is
  // none: the viewer then runs without text, and says so once.
  bool Open(std::string& AError);
  ~ViewerOverlay();

  // Draws ALines (none: nothing) in a box at ACorner of a client area of
  // AWidth x AHeight.
  void Draw(SDL_Renderer* ARenderer, OverlayCorner ACorner, const std::vector<std::string>& ALines,
            int32_t AWidth, int32_t AHeight);

 private:
  struct Box {
    std::vector<std::string> Lines;
    SDL_Texture* Texture = nullptr;
    int32_t Width = 0;
    int32_t Height = 0;
  };
  bool Render(SDL_Renderer* ARenderer, Box& ABox);

  bool ttfStarted_ = false;
  void* font_ = nullptr;  // TTF_Font, kept out of this header
  std::array<Box, 2> boxes_;
};

}  // namespace world3d
