// The surface readout's reduction. A sample's depth is held as its
// reciprocal (depth_band.h): the nearest sample has the largest, an empty
// one 0. The depth given out is 1 / that reciprocal in double, rounded to
// float: the Z of the face's plane along the sample's ray to within a float
// rounding or two.
#include "render/surface_rows.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace world3d::surface_rows {

void Clear(TSurface& surface, int64_t y) {
  const std::size_t begin = std::size_t(y) * std::size_t(surface.Width);
  const std::size_t end = begin + std::size_t(surface.Width);
  std::fill(surface.Depth.begin() + begin, surface.Depth.begin() + end,
            std::numeric_limits<float>::infinity());
  std::fill(surface.ModelIndex.begin() + begin, surface.ModelIndex.begin() + end, -1);
  std::fill(surface.FaceIndex.begin() + begin, surface.FaceIndex.begin() + end, -1);
  std::fill(surface.Alpha.begin() + begin, surface.Alpha.begin() + end, uint8_t(0));
}

void ClearAll(TSurface& surface) {
  for (int64_t y = 0; y < surface.Height; ++y) Clear(surface, y);
}

void Reduce(const DepthRows& depth, const JoinedPlan& plan, int64_t factor, int64_t y,
            int32_t from, int32_t to, TSurface& surface) {
  const int64_t samples = factor * factor;
  for (int32_t x = from; x < to; ++x) {
    float nearest = 0.0f;
    int32_t item = -1;
    int64_t covered = 0;
    // Row by row, column by column: a later sample wins only when strictly
    // nearer, so of equally near ones the first in row-major order does.
    for (int64_t r = 0; r < factor; ++r) {
      const int64_t row = y * factor + r;
      const float* values = depth.Row(row) + int64_t(x) * factor;
      const int32_t* items = depth.ItemRow(row) + int64_t(x) * factor;
      for (int64_t c = 0; c < factor; ++c) {
        if (values[c] > 0.0f) ++covered;
        if (values[c] > nearest) {
          nearest = values[c];
          item = items[c];
        }
      }
    }
    const std::size_t at = std::size_t(y) * std::size_t(surface.Width) + std::size_t(x);
    if (item < 0) {
      surface.Depth[at] = std::numeric_limits<float>::infinity();
      surface.ModelIndex[at] = -1;
      surface.FaceIndex[at] = -1;
    } else {
      const FaceDepth& face = plan.DepthOf(uint32_t(item));
      surface.Depth[at] = float(1.0 / double(nearest));
      surface.ModelIndex[at] = face.model;
      surface.FaceIndex[at] = face.face;
    }
    // 255 x covered / samples is exact in double (samples is a power of 4).
    surface.Alpha[at] = uint8_t(std::nearbyint(255.0 * double(covered) / double(samples)));
  }
}

}  // namespace world3d::surface_rows
