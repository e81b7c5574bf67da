// The help overlay: font lookup through fontconfig, rendering with SDL2_ttf.
//
// The line needs a font of 12-pixel line height. A monospace font of that
// height makes it about 550 pixels wide, far beyond the 380 the overlay
// keeps, so a condensed sans is asked for first (about nine tenths of the
// line fit); any sans font is the fallback.
#include "sdl/sdl_help_text.h"

#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>

#include "demo/demo.h"
#include "world3d/canvas.h"

namespace world3d {

namespace {

constexpr char PreferredFamily[] = "DejaVu Sans Condensed";
constexpr char FallbackPattern[] = "sans-serif";
constexpr int LineHeight = 12;  // font height (ascent + descent) in pixels
constexpr int LargestPointSize = 12;
constexpr int SmallestPointSize = 6;

struct ConfigDeleter {
  void operator()(FcConfig* config) const { FcConfigDestroy(config); }
};
struct PatternDeleter {
  void operator()(FcPattern* pattern) const { FcPatternDestroy(pattern); }
};
struct FontDeleter {
  void operator()(TTF_Font* font) const { TTF_CloseFont(font); }
};
struct SurfaceDeleter {
  void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using ConfigPtr = std::unique_ptr<FcConfig, ConfigDeleter>;
using PatternPtr = std::unique_ptr<FcPattern, PatternDeleter>;
using FontPtr = std::unique_ptr<TTF_Font, FontDeleter>;
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// Keeps SDL_ttf initialised for as long as it lives.
class TtfSession {
 public:
  TtfSession() : ok_(TTF_Init() == 0) {}
  ~TtfSession() {
    if (ok_) TTF_Quit();
  }
  TtfSession(const TtfSession&) = delete;
  TtfSession& operator=(const TtfSession&) = delete;
  bool Ok() const { return ok_; }

 private:
  bool ok_;
};

bool HasFamily(FcPattern* pattern, std::string_view family) {
  FcChar8* value = nullptr;
  for (int n = 0; FcPatternGetString(pattern, FC_FAMILY, n, &value) == FcResultMatch; ++n) {
    if (family == reinterpret_cast<const char*>(value)) return true;
  }
  return false;
}

// The file of fontconfig's best match for `request`. fontconfig always
// answers with something, so when `family` is given the match must really
// carry that family; and the file must be readable.
std::optional<std::string> MatchFontFile(FcConfig* config, const char* request,
                                         std::optional<std::string_view> family) {
  const PatternPtr pattern(FcNameParse(reinterpret_cast<const FcChar8*>(request)));
  if (!pattern) return std::nullopt;
  FcConfigSubstitute(config, pattern.get(), FcMatchPattern);
  FcDefaultSubstitute(pattern.get());
  FcResult result = FcResultNoMatch;
  const PatternPtr match(FcFontMatch(config, pattern.get(), &result));
  if (!match || result != FcResultMatch) return std::nullopt;
  if (family && !HasFamily(match.get(), *family)) return std::nullopt;
  FcChar8* file = nullptr;
  if (FcPatternGetString(match.get(), FC_FILE, 0, &file) != FcResultMatch) return std::nullopt;
  const std::string path = reinterpret_cast<const char*>(file);
  if (access(path.c_str(), R_OK) != 0) return std::nullopt;
  return path;
}

std::optional<std::string> FindHelpFont() {
  const ConfigPtr config(FcInitLoadConfigAndFonts());
  if (!config) return std::nullopt;
  if (auto path = MatchFontFile(config.get(), PreferredFamily, PreferredFamily)) return path;
  return MatchFontFile(config.get(), FallbackPattern, std::nullopt);
}

// The largest size whose line height is at most LineHeight pixels.
bool FitLineHeight(TTF_Font* font) {
  for (int size = LargestPointSize; size >= SmallestPointSize; --size) {
    if (TTF_SetFontSize(font, size) != 0) return false;
    if (TTF_FontHeight(font) <= LineHeight) return true;
  }
  return false;
}

}  // namespace

std::optional<std::string> FindTextFont() { return FindHelpFont(); }

bool RenderHelpBitmap(TBitmap& AOverlay, std::string& AError) {
  const std::optional<std::string> fontFile = FindHelpFont();
  if (!fontFile) {
    AError = std::string("no font for the help line (fontconfig found neither ") +
             PreferredFamily + " nor any sans-serif font)";
    return false;
  }
  const TtfSession ttf;
  if (!ttf.Ok()) {
    AError = std::string("SDL_ttf cannot start: ") + TTF_GetError();
    return false;
  }
  const FontPtr font(TTF_OpenFont(fontFile->c_str(), LargestPointSize));
  if (!font || !FitLineHeight(font.get())) {
    AError = "cannot use the font " + *fontFile + " for the help line: " + TTF_GetError();
    return false;
  }
  // Solid rendering: one palette index per pixel, 0 for the background and
  // 1 for the glyphs, with no shades in between.
  const SDL_Color white{255, 255, 255, 255};
  const SurfacePtr text(TTF_RenderUTF8_Solid(font.get(), HelpText, white));
  if (!text || text->format->BytesPerPixel != 1) {
    AError = std::string("cannot render the help line: ") + TTF_GetError();
    return false;
  }
  TBitmap overlay;
  overlay.SetSize(HelpWidth, HelpHeight);
  FillRect(overlay, TRect{0, 0, HelpWidth, HelpHeight}, 0);
  const int width = std::min(text->w, HelpWidth);
  const int height = std::min(text->h, HelpHeight);
  const auto* pixels = static_cast<const uint8_t*>(text->pixels);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      if (pixels[y * text->pitch + x] != 0) SetPixel(overlay, x, y, 0xFFFFFF);
    }
  }
  AOverlay = std::move(overlay);
  return true;
}

}  // namespace world3d
