// The depth test's per-sample state and the test itself. DepthRows is the
// depth of a window of rows of the drawing target, beside the colour of the
// same rows (TargetRows): a band's worth, kept by the worker that draws the
// band, never a whole frame. DepthTest is one face's test against it.
// Internal to the renderer.
//
// A sample holds the reciprocal depth (depth_plane.h: larger is nearer, 0
// nothing drawn yet). A face writes a sample only where its value is
// strictly greater than the one there, so of two faces at exactly the same
// depth the one drawn first keeps the sample: with faces drawn in a fixed
// order (the frame's plan) the winner of a tie is fixed too, whatever the
// band or thread. A face writes nothing nearer than the camera's near plane
// (a value above nearLimit), so the part of a face crossing that plane is cut
// off sample by sample, and nothing where its plane lies behind the camera (a
// value not above 0). Not-a-number fails every comparison and writes nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>

#include "render/depth_plane.h"

namespace world3d {

struct DepthRows {
  float* base = nullptr;      // the sample of column 0, row `first`
  // Per sample, the plan item that wrote it (for the surface readout), or
  // null when nobody asks.
  int32_t* items = nullptr;
  std::size_t stride = 0;     // samples from one row to the next
  int64_t first = 0;          // target row of `base`
  // The largest reciprocal depth written: 1 / the camera's Near (infinity
  // when Near is not above 0).
  float nearLimit = std::numeric_limits<float>::infinity();

  float* Row(int64_t y) const { return base + std::size_t(y - first) * stride; }
  int32_t* ItemRow(int64_t y) const { return items + std::size_t(y - first) * stride; }
};

// 1 / near rounded to a float, or infinity for a near distance not above 0.
float NearLimit(double nearDistance);

namespace depth_detail {

// Spans shorter than this are tested by the inline loop below; longer ones
// by the vectorised loop of depth_band.cpp. Both form every value with the
// same IEEE operations (DepthPlane::At), so they give the same bits; the
// short loop only saves the call for the few-pixel spans of small faces.
inline constexpr int32_t kShortSpan = 16;

// Tests samples first .. first + count - 1 of a row (depth points at the
// sample of column `first`), writing those that pass; pass[i] is 1 for a
// sample written. Returns how many were.
int32_t TestLongSpan(float* depth, int32_t count, int32_t first, double a, double rowTerm,
                     float nearLimit, uint8_t* pass);

inline int32_t TestShortSpan(float* depth, int32_t count, int32_t first, double a,
                             double rowTerm, float nearLimit, uint8_t* pass) {
  int32_t passed = 0;
  for (int32_t i = 0; i < count; ++i) {
    const float w = float(a * (double(first + i) + 0.5) + rowTerm);
    const bool nearer = w > depth[i] && w <= nearLimit;
    if (nearer) depth[i] = w;
    pass[i] = nearer;
    passed += nearer;
  }
  return passed;
}

void WriteItems(int32_t* items, int32_t count, const uint8_t* pass, int32_t item);

}  // namespace depth_detail

// One face's depth test: its plane, the plan item it draws for, and a
// scratch row of pass flags (one byte per target column).
struct DepthTest {
  const DepthRows* rows = nullptr;
  DepthPlane plane;
  int32_t item = -1;
  uint8_t* pass = nullptr;

  // Tests the samples first..last of row y: pass[i] becomes 1 where sample
  // first + i is written (its depth, and its item when kept), else 0.
  // Returns how many passed.
  int32_t Span(int64_t y, int32_t first, int32_t last) const {
    const int32_t count = last - first + 1;
    if (count <= 0) return 0;
    if (!plane.valid) {
      std::memset(pass, 0, std::size_t(count));
      return 0;
    }
    const double rowTerm = plane.RowTerm(y);
    float* depth = rows->Row(y) + first;
    const int32_t passed =
        count < depth_detail::kShortSpan
            ? depth_detail::TestShortSpan(depth, count, first, plane.a, rowTerm, rows->nearLimit,
                                          pass)
            : depth_detail::TestLongSpan(depth, count, first, plane.a, rowTerm, rows->nearLimit,
                                         pass);
    if (rows->items && passed > 0) {
      depth_detail::WriteItems(rows->ItemRow(y) + first, count, pass, item);
    }
    return passed;
  }
  // Tests and, when it passes, writes the one sample (x, y).
  bool Sample(int64_t y, int64_t x) const {
    if (!plane.valid) return false;
    const float w = plane.At(x, plane.RowTerm(y));
    float& depth = rows->Row(y)[x];
    if (!(w > depth && w <= rows->nearLimit)) return false;
    depth = w;
    if (rows->items) rows->ItemRow(y)[x] = item;
    return true;
  }
};

}  // namespace world3d
