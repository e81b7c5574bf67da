// Saves a frame as an 8-bit RGB (or RGBA) PNG file, all or nothing: the picture is
// written to a temporary file beside the target and renamed over it only
// once complete, so no partial file is ever left under the target's name.
//
// Reads no PNG and knows nothing of the demonstration.
#pragma once

#include <string>

#include "world3d/bitmap.h"

namespace world3d {

// What becomes of byte 3 of each pixel: dropped (an RGB file), or written
// as the pixel's alpha, not premultiplied (an RGBA file).
enum class PngAlpha { None, FromByte3 };

// Red from byte 2 of each pixel, green from byte 1, blue from byte 0; byte 3
// as AAlpha says. Returns false with a one-line AError naming the file.
bool WritePng(const std::string& APath, const TBitmap& AFrame, std::string& AError,
              PngAlpha AAlpha = PngAlpha::None);

}  // namespace world3d
