// A frame copied into a texture's pixel buffer, as the window presents it:
// the texture is RGB888 (blue, green, red, an ignored byte), the frame's
// own layout, so each row is one copy; only the row pitch may differ.
//
// Not here: the texture itself (the window locks SDL's, the benchmark holds
// a plain buffer).
#pragma once

#include <cstdint>

#include "world3d/bitmap.h"

namespace world3d {

// Copies AFrame's rows into APixels, rows APitch bytes apart (at least the
// frame's row size).
void CopyFrameRows(const TBitmap& AFrame, uint8_t* APixels, int32_t APitch);

}  // namespace world3d
