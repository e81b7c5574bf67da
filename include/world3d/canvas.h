// Canvas operations on a frame, for a program that paints its own pixels
// around Render: a background before it, an overlay after it.
//
// Each operation is defined to the pixel and clipped to the frame: parts of
// a rectangle or a point outside it are left out, never an error, and the
// time taken is bounded by the pixels written. Colours are TColor (red in
// the low byte, color.h); a pixel gets the colour in bytes 0-2 (blue, green,
// red) and 0 in byte 3. None of them shows a message or throws.
#pragma once

#include <cstdint>

#include "world3d/bitmap.h"
#include "world3d/color.h"

namespace world3d {

// Fills the pixels of `rect` (Left and Top inclusive, Right and Bottom
// exclusive) with `color`.
void FillRect(TBitmap& target, const TRect& rect, TColor color);

// Sets pixel (x, y) to `color`.
void SetPixel(TBitmap& target, int32_t x, int32_t y, TColor color);

// Copies all four bytes of the pixels of `sourceRect` unscaled to
// `destRect` (the smaller of the two sizes; an empty rectangle copies
// nothing), as far as both lie inside their frames. Source and target may be
// the same frame, with overlapping rectangles: every pixel gets what the
// source held before the copy.
void CopyRect(TBitmap& target, const TRect& destRect, const TBitmap& source,
              const TRect& sourceRect);

// Draws `graphic` with its top-left corner at (x, y), leaving the target
// unchanged wherever the graphic's pixel (bytes 0-2) equals `transparent`,
// an RGB-order value (TRGBColor; bits 24-31 are ignored); the other pixels
// get the graphic's bytes 0-2 and 0 in byte 3.
void DrawTransparent(TBitmap& target, int32_t x, int32_t y, const TBitmap& graphic,
                     uint32_t transparent);

}  // namespace world3d
