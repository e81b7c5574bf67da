// Overlay boxes: lines rendered into one surface, made a texture, drawn
// over a translucent box.
#include "viewer/viewer_overlay.h"

#include <SDL_ttf.h>

#include <algorithm>

#include "sdl/sdl_help_text.h"

namespace world3d {

namespace {

// Draws blocks of text over the frame, one cached block per window corner. Open finds the font and
// must succeed before any text appears; without a font Draw does nothing. Draw compares the wanted
// lines with those cached for the corner and calls Render only when they differ or no texture
// exists, then paints the dark box and copies the text on top. The cached textures belong to the
// renderer that made them, so later calls need the same one.
constexpr int FontPoints = 13;
constexpr int Margin = 8;    // from the window's edge to the box
constexpr int Padding = 6;   // from the box's edge to the text
constexpr Uint8 BoxAlpha = 190;

struct SurfaceDeleter {
  void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

TTF_Font* FontOf(void* font) { return static_cast<TTF_Font*>(font); }

}  // namespace

bool ViewerOverlay::Open(std::string& AError) {
  const std::optional<std::string> file = FindTextFont();
  if (!file) {
    AError = "no font for the overlay text (fontconfig found no sans-serif font)";
    return false;
  }
  if (TTF_Init() != 0) {
    AError = std::string("SDL_ttf cannot start: ") + TTF_GetError();
    return false;
  }
  // Noted before the font is opened, so the destructor calls TTF_Quit even when the opening fails.
  ttfStarted_ = true;
  font_ = TTF_OpenFont(file->c_str(), FontPoints);
  if (!font_) {
    AError = "cannot open the font " + *file + ": " + TTF_GetError();
    return false;
  }
  return true;
}

// Must run while the renderer still exists, since destroying a renderer frees its textures too.
// The font is closed before TTF_Quit, which ends the library it belongs to.
ViewerOverlay::~ViewerOverlay() {
  for (Box& box : boxes_) {
    if (box.Texture) SDL_DestroyTexture(box.Texture);
  }
  if (font_) TTF_CloseFont(FontOf(font_));
  if (ttfStarted_) TTF_Quit();
}

bool ViewerOverlay::Render(SDL_Renderer* ARenderer, Box& ABox) {
  TTF_Font* font = FontOf(font_);
  const int lineHeight = TTF_FontLineSkip(font);
  // Starts at 1 so that a block of nothing but empty lines still gets a valid surface.
  int width = 1;
  for (const std::string& line : ABox.Lines) {
    int w = 0, h = 0;
    if (!line.empty() && TTF_SizeUTF8(font, line.c_str(), &w, &h) == 0) width = std::max(width, w);
  }
  const int height = lineHeight * int(ABox.Lines.size());
  const SurfacePtr text(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32,
                                                       SDL_PIXELFORMAT_ARGB8888));
  if (!text) return false;
  SDL_FillRect(text.get(), nullptr, SDL_MapRGBA(text->format, 0, 0, 0, 0));
  SDL_SetSurfaceBlendMode(text.get(), SDL_BLENDMODE_NONE);
  const SDL_Color white{235, 238, 245, 255};
  for (std::size_t n = 0; n < ABox.Lines.size(); ++n) {
    // An empty line is a spacer: nothing is drawn, but the next line still starts one line height
    // further down.
    if (ABox.Lines[n].empty()) continue;
    const SurfacePtr line(TTF_RenderUTF8_Blended(font, ABox.Lines[n].c_str(), white));
    if (!line) continue;
    SDL_SetSurfaceBlendMode(line.get(), SDL_BLENDMODE_BLEND);
    SDL_Rect at{0, int(n) * lineHeight, line->w, line->h};
    SDL_BlitSurface(line.get(), nullptr, text.get(), &at);
  }
  ABox.Texture = SDL_CreateTextureFromSurface(ARenderer, text.get());
  if (!ABox.Texture) return false;
  SDL_SetTextureBlendMode(ABox.Texture, SDL_BLENDMODE_BLEND);
  ABox.Width = width;
  ABox.Height = height;
  return true;
}

void ViewerOverlay::Draw(SDL_Renderer* ARenderer, OverlayCorner ACorner,
                         const std::vector<std::string>& ALines, int32_t AWidth, int32_t AHeight) {
  if (!font_ || ALines.empty()) return;
  Box& box = boxes_[std::size_t(ACorner)];
  if (!box.Texture || box.Lines != ALines) {
    if (box.Texture) SDL_DestroyTexture(box.Texture);
    box.Texture = nullptr;
    // Stored before rendering; if that fails, the missing texture makes the next Draw try again.
    box.Lines = ALines;
    if (!Render(ARenderer, box)) return;
  }
  const int x = Margin;
  // For a client height of 600 and text 40 high, the bottom box starts at 600 - 8 - 40 - 12 = 540
  // and ends at 592, 8 above the edge.
  const int y = ACorner == OverlayCorner::TopLeft ? Margin
                                                  : AHeight - Margin - box.Height - 2 * Padding;
  const SDL_Rect back{x, y, std::min(AWidth - 2 * Margin, box.Width + 2 * Padding),
                      box.Height + 2 * Padding};
  SDL_SetRenderDrawBlendMode(ARenderer, SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawColor(ARenderer, 10, 12, 16, BoxAlpha);
  SDL_RenderFillRect(ARenderer, &back);
  const SDL_Rect text{x + Padding, y + Padding, box.Width, box.Height};
  SDL_RenderCopy(ARenderer, box.Texture, nullptr, &text);
}

}  // namespace world3d
