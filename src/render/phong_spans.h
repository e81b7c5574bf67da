// The Phong scan converter's triangle fill in two forms with identical
// pixels: Path::Plain shades pixel by pixel with the reference light level
// and is kept as the reference; Path::Fast (the one PhongPoly uses) steps the
// running vectors exactly as the plain form does and shades runs of them
// eight pixels at a time (phong_pixels.h), where the processor allows it.
// Internal to the renderer; the tests compare the two on random triangles.
#pragma once

#include <cstdint>

#include "render/drawn_blocks.h"
#include "render/phong_pixels.h"
#include "world3d/world.h"

namespace world3d::phong_spans {

enum class Path { Plain, Fast };

// The face's hue and saturation and the light levels: the same four bytes
// the pixels are shaded with.
using Light = phong_pixels::Shade;

// Fills one triangle into `rows` (row width `rowWidth` pixels), clipped to
// columns 0..maxX and rows 0..maxY. Throws GuardFault where PhongPoly
// reports a failure. Returns the smallest box holding every pixel written.
PixelBox FillTriangle(const TPhongTriangle& triangle, int32_t maxX, int32_t maxY,
                      const TScanlines& rows, int32_t rowWidth, const Light& light, Path path);

}  // namespace world3d::phong_spans
