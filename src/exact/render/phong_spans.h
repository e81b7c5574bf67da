// The Phong scan converter's triangle fill in two forms with identical
// pixels: Path::Plain shades pixel by pixel with the reference light level
// and is kept as the reference; Path::Fast (the one PhongPoly uses) steps the
// running vectors exactly as the plain form does and shades runs of them
// eight pixels at a time (phong_pixels.h), where the processor allows it.
// Internal to the renderer; the tests compare the two on random triangles.
//
// A frame drawn in bands prepares each triangle once (Prepare) and draws the
// rows of each band with a Cursor (DrawRows); FillTriangle is the walk of a
// whole triangle in one go.
#pragma once

#include <cstdint>

#include "exact/render/drawn_blocks.h"
#include "exact/render/phong_pixels.h"
#include "exact/render/target_rows.h"
#include "exact/render/triangle_walk.h"
#include "world3d/world.h"

namespace world3d::phong_spans {

enum class Path { Plain, Fast };

// The face's hue and saturation and the light levels: the same four bytes
// the pixels are shaded with.
using Light = phong_pixels::Shade;

// Each component rounded to a Single once, from a long double expression.
template <class Combine>
TVectorS Componentwise(const TVectorS& a, const TVectorS& b, Combine combine) {
  return {static_cast<float>(combine(a.X, b.X)), static_cast<float>(combine(a.Y, b.Y)),
          static_cast<float>(combine(a.Z, b.Z))};
}

// (lower - upper) * r per component; r is the reciprocal of the distance.
inline TVectorS StepBetween(const TVectorS& from, const TVectorS& to, float r) {
  return Componentwise(from, to,
                       [r](float f, float t) { return (static_cast<long double>(t) - f) * r; });
}

// What a Phong edge carries: the interpolated normal and light vector.
struct LightVectors {
  TVectorS normal;
  TVectorS light;

  static LightVectors At(const TPhongVertex& corner) { return {corner.Normal, corner.Light}; }

  static LightVectors PerRow(const TPhongVertex& upper, const TPhongVertex& lower, float r) {
    return Between(At(upper), At(lower), r);
  }

  static LightVectors Between(const LightVectors& from, const LightVectors& to, float r) {
    return {StepBetween(from.normal, to.normal, r), StepBetween(from.light, to.light, r)};
  }

  // One float addition per component, as Single + Single rounds the same in
  // float as in long double.
  void Add(const LightVectors& step) {
    normal.X += step.normal.X;
    normal.Y += step.normal.Y;
    normal.Z += step.normal.Z;
    light.X += step.light.X;
    light.Y += step.light.Y;
    light.Z += step.light.Z;
  }

  // start + n * step per component (closed form, for edges far above the frame).
  static LightVectors Jumped(const LightVectors& start, const LightVectors& step, long double n) {
    auto along = [n](float s, float d) { return s + n * d; };
    return {Componentwise(start.normal, step.normal, along),
            Componentwise(start.light, step.light, along)};
  }
};

using Prepared = triangle_walk::Triangle<TPhongVertex>;
using Cursor = triangle_walk::Cursor<LightVectors, TPhongVertex>;

// Sorts the corners and sets up the walk; throws GuardFault where PhongPoly
// reports a failure before its first row.
inline Prepared Prepare(const TPhongTriangle& triangle, int32_t maxX, int32_t maxY,
                        int32_t rowWidth) {
  return triangle_walk::SetUp(triangle, maxX, maxY, rowWidth);
}

// Draws the triangle's spans in the rows of `rows` with the fast fill (see
// gouraud_spans::DrawRows for the cursor).
void DrawRows(const Prepared& triangle, const Light& light, Cursor& cursor,
              const TargetRows& rows);

// Fills one triangle into `rows` (clipped to columns 0..maxX and rows
// 0..maxY, then to the window). Throws GuardFault where PhongPoly reports a
// failure, after drawing the rows before it. Returns the smallest box holding
// every pixel written.
PixelBox FillTriangle(const TPhongTriangle& triangle, int32_t maxX, int32_t maxY,
                      const TargetRows& rows, const Light& light, Path path);

}  // namespace world3d::phong_spans
