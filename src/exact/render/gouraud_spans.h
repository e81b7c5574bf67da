// The Gouraud scan converter's triangle fill in three forms with identical
// pixels: Path::Plain writes a span pixel by pixel, three bytes at a time,
// and is kept as the reference; Path::Words writes whole 32-bit pixels
// several at a time, reading byte 3 back; Path::Fast (the one GouraudPoly
// uses) stores bytes 0-2 sixteen pixels at a time under a byte mask where
// the processor has AVX-512, and is Path::Words elsewhere. Internal to the
// renderer; the tests compare the forms on random triangles.
//
// A frame drawn in bands prepares each triangle once (Prepare) and draws the
// rows of each band with a Cursor (DrawRows); FillTriangle is the walk of a
// whole triangle in one go.
#pragma once

#include <array>
#include <cstdint>

#include "exact/render/drawn_blocks.h"
#include "exact/render/target_rows.h"
#include "exact/render/triangle_walk.h"
#include "world3d/world.h"

namespace world3d::gouraud_spans {

enum class Path { Plain, Words, Fast };

// Blue, green and red of an edge (or steps per row), index = pixel byte.
// Fixed point with 23 fraction bits: 255 is 2139095040, still a positive
// int32. Sums wrap at 32 bits; a pixel byte is bits 23 to 30 of its value.
struct Channels {
  std::array<uint32_t, 3> value{};

  static Channels At(const TGouraudVertex& corner) {
    const auto rgb = uint32_t(corner.Color);
    return {{(rgb & 255u) << 23, ((rgb >> 8) & 255u) << 23, ((rgb >> 16) & 255u) << 23}};
  }

  // Trunc((lower - upper) * r): the difference of two values in 0..255 x 2^23
  // is an exact int32; the product is exact (TruncProductLow32).
  static Channels PerRow(const TGouraudVertex& upper, const TGouraudVertex& lower, float r) {
    return Between(At(upper), At(lower), r);
  }

  // Step from `from` to `to` over 1 / r pixels; the difference is taken in
  // 32 bits, as the values themselves wrap.
  static Channels Between(const Channels& from, const Channels& to, float r) {
    Channels step;
    for (int i = 0; i < 3; ++i) {
      const auto difference = int32_t(to.value[i] - from.value[i]);
      step.value[i] = triangle_walk::TruncProductLow32(difference, r);
    }
    return step;
  }

  void Add(const Channels& step) {
    for (int i = 0; i < 3; ++i) value[i] += step.value[i];
  }

  // n steps added one by one wrap to start + n * step modulo 2^32: exact.
  static Channels Jumped(const Channels& start, const Channels& step, long double n) {
    const uint32_t times = triangle_walk::LowBits32(n);
    Channels moved;
    for (int i = 0; i < 3; ++i) moved.value[i] = start.value[i] + times * step.value[i];
    return moved;
  }
};

using Prepared = triangle_walk::Triangle<TGouraudVertex>;
using Cursor = triangle_walk::Cursor<Channels, TGouraudVertex>;

// Sorts the corners and sets up the walk; throws GuardFault where
// GouraudPoly reports a failure before its first row.
inline Prepared Prepare(const TGouraudTriangle& triangle, int32_t maxX, int32_t maxY,
                        int32_t rowWidth) {
  return triangle_walk::SetUp(triangle, maxX, maxY, rowWidth);
}

// Draws the triangle's spans in the rows of `rows` with the fast fill. The
// cursor is started (or started again) when it cannot go on from where it
// stands, so a cursor reused for the windows below walks each row once.
void DrawRows(const Prepared& triangle, Cursor& cursor, const TargetRows& rows);

// Fills one triangle into `rows` (clipped to columns 0..maxX and rows
// 0..maxY, then to the window). Throws GuardFault where GouraudPoly reports
// a failure, after drawing the rows before it. Returns the smallest box
// holding every pixel written.
PixelBox FillTriangle(const TGouraudTriangle& triangle, int32_t maxX, int32_t maxY,
                      const TargetRows& rows, Path path);

}  // namespace world3d::gouraud_spans
