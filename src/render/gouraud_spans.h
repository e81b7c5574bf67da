// The Gouraud scan converter's triangle fill in two forms with identical
// pixels: Path::Plain writes a span pixel by pixel, three bytes at a time,
// and is kept as the reference; Path::Fast (the one GouraudPoly uses) writes
// whole 32-bit pixels several at a time. Internal to the renderer; the tests
// compare the two on random triangles.
#pragma once

#include <cstdint>

#include "render/drawn_blocks.h"
#include "render/world.h"

namespace world3d::gouraud_spans {

enum class Path { Plain, Fast };

// Fills one triangle into `rows` (row width `rowWidth` pixels), clipped to
// columns 0..maxX and rows 0..maxY. Throws GuardFault where GouraudPoly
// reports a failure. Returns the smallest box holding every pixel written.
PixelBox FillTriangle(const TGouraudTriangle& triangle, int32_t maxX, int32_t maxY,
                      const TScanlines& rows, int32_t rowWidth, Path path);

}  // namespace world3d::gouraud_spans
