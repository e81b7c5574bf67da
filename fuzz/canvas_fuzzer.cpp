// Fuzz target: the canvas primitives (pen line, solid polygon, filled
// rectangle, single pixel) with any corners in the 32-bit range, on a frame
// of any size from 1 x 1. Every primitive is defined to the pixel and so does
// not change under a whole-pixel shift: the same shape drawn shifted into a
// larger frame must show, in the window that matches the small frame, exactly
// what the small frame shows. That catches clipping that drops or adds
// pixels; the sanitizers catch writes outside the frame, the fuzzer's time
// limit work that grows with how far outside the frame a corner lies.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <vector>

#include "fuzz_input.h"
#include "exact/render/canvas.h"

using namespace world3d;
using namespace world3d::fuzz;

namespace {

enum class Primitive { Line, Polygon, Rectangle, Pixel };

void Draw(TBitmap& target, Primitive primitive, const std::vector<TPoint>& points,
          TColor color) {
  switch (primitive) {
    case Primitive::Line: DrawLine(target, points[0], points[1], color); break;
    case Primitive::Polygon: DrawPolygon(target, points, color); break;
    case Primitive::Rectangle:
      FillRect(target, TRect{points[0].X, points[0].Y, points[1].X, points[1].Y}, color);
      break;
    case Primitive::Pixel: SetPixel(target, points[0].X, points[0].Y, color); break;
  }
}

// The points moved by (dx, dy), or false when a moved point leaves the
// 32-bit range.
bool Shifted(const std::vector<TPoint>& points, int32_t dx, int32_t dy,
             std::vector<TPoint>& moved) {
  moved.clear();
  for (const TPoint& p : points) {
    const int64_t x = int64_t(p.X) + dx;
    const int64_t y = int64_t(p.Y) + dy;
    if (x > std::numeric_limits<int32_t>::max() || y > std::numeric_limits<int32_t>::max()) {
      return false;
    }
    moved.push_back(TPoint{int32_t(x), int32_t(y)});
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  FuzzInput in(data, size);
  const int32_t width = in.IntInRange(1, 64);
  const int32_t height = in.IntInRange(1, 64);
  const int32_t dx = in.IntInRange(0, 16);
  const int32_t dy = in.IntInRange(0, 16);
  const auto primitive = Primitive(in.IntInRange(0, 3));
  const TColor color = in.Color();
  const int32_t count = primitive == Primitive::Polygon ? in.IntInRange(0, 12) : 2;
  std::vector<TPoint> points;
  for (int32_t i = 0; i < count; ++i) {
    const int32_t x = in.AnyInt(width);
    const int32_t y = in.AnyInt(height);
    points.push_back(TPoint{x, y});
  }

  TBitmap small;
  small.SetSize(width, height);
  Draw(small, primitive, points, color);

  std::vector<TPoint> moved;
  if (!Shifted(points, dx, dy, moved)) return 0;
  TBitmap large;
  large.SetSize(width + 2 * dx, height + 2 * dy);
  Draw(large, primitive, moved, color);
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      if (small.Pixel(x, y) != large.Pixel(x + dx, y + dy)) {
        std::fprintf(stderr, "pixel (%d, %d) differs once the shape is shifted by (%d, %d)\n",
                     x, y, dx, dy);
        std::abort();
      }
    }
  }
  return 0;
}
