// The Gouraud scan converter's triangle fill in three forms with identical
// pixels: Path::Plain writes a span pixel by pixel, three bytes at a time,
// and is kept as the reference; Path::Words writes whole 32-bit pixels
// several at a time, reading byte 3 back; Path::Fast (the one GouraudPoly
// uses) stores bytes 0-2 sixteen pixels at a time under a byte mask where
// the processor has AVX-512, and is Path::Words elsewhere. Internal to the
// renderer; the tests compare the forms on random triangles.
#pragma once

#include <cstdint>

#include "render/drawn_blocks.h"
#include "world3d/world.h"

namespace world3d::gouraud_spans {

enum class Path { Plain, Words, Fast };

// Fills one triangle into `rows` (row width `rowWidth` pixels), clipped to
// columns 0..maxX and rows 0..maxY. Throws GuardFault where GouraudPoly
// reports a failure. Returns the smallest box holding every pixel written.
PixelBox FillTriangle(const TGouraudTriangle& triangle, int32_t maxX, int32_t maxY,
                      const TScanlines& rows, int32_t rowWidth, Path path);

}  // namespace world3d::gouraud_spans
