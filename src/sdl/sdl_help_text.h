// The help overlay of both front-ends: the help line rendered once with
// SDL2_ttf, without anti-aliasing, white on black, in a font found through
// fontconfig, and cut to HelpWidth x HelpHeight.
//
// Needs no display. It does not stamp the overlay (the demo does) and does
// not decide what to do without it (the front-ends run on without).
#pragma once

#include <optional>
#include <string>

#include "world3d/bitmap.h"

namespace world3d {

// Fills AOverlay with the rendered help line. Returns false with a one-line
// AError when no usable font exists or the text cannot be rendered; AOverlay
// is then left as it was.
bool RenderHelpBitmap(TBitmap& AOverlay, std::string& AError);

// The file of the font the help line is rendered in (a condensed sans, else
// any sans), for other text drawn with SDL2_ttf; none when fontconfig finds
// no usable one.
std::optional<std::string> FindTextFont();

}  // namespace world3d
