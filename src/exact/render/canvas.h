// The canvas operations the renderer draws with, beside the public ones
// (world3d/canvas.h) that a program paints its own pixels with. Each one is
// defined to the pixel, so two implementations agree bit for bit; everything
// is clipped to the target, and the time taken is bounded by the pixels
// written plus a constant per row or column crossed, never by how far outside
// the target a point lies. Drawing stores the colour in bytes 0-2 and 0 in
// byte 3. Colours are TColor (red in the low byte), as on a canvas. Internal
// to the renderer.
#pragma once

#include <span>

#include "exact/render/target_rows.h"
#include "world3d/bitmap.h"
#include "world3d/canvas.h"
#include "world3d/mesh.h"

namespace world3d {

// Pen line of width 1 from `from` to `to`: the start point is drawn, the end
// point is not; n = max(|dx|, |dy|) pixels at x0 + R(i*dx, n), y0 + R(i*dy, n)
// with R the nearest integer, halves rounded up.
void DrawLine(TBitmap& target, TPoint from, TPoint to, TColor color);
// The pixels of that line that lie in the rows of `rows` (clipped to the
// whole target as above): a band of a frame gets exactly its share.
void DrawLine(const TargetRows& rows, TPoint from, TPoint to, TColor color);

// Solid polygon: even-odd fill sampled at pixel centres (exact arithmetic),
// then the closed outline with DrawLine, all in one colour.
void DrawPolygon(TBitmap& target, std::span<const TPoint> points, TColor color);
// The rows of `rows` of that polygon.
void DrawPolygon(const TargetRows& rows, std::span<const TPoint> points, TColor color);

// Enlarges `source` by the integral `factor` into `target`: source pixel
// (x, y) becomes the factor x factor block at (factor*x, factor*y), all four
// bytes copied.
void StretchCopy(TBitmap& target, const TBitmap& source, int32_t factor);

// One row of that stretch: pixel x of `out` (cols pixels) becomes pixel
// x / factor of `in`, all four bytes.
void StretchRow(uint8_t* out, const uint8_t* in, int64_t cols, int64_t factor);

}  // namespace world3d
