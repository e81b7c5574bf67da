// The depth test of a span and of a single sample (depth_band.h). The span
// loop is plain code the compiler vectorises (AVX2 where the processor has
// it): every operation is an IEEE double or float operation of its own, so
// any lane width gives the same bits.
#include "render/depth_band.h"

#include "render/cpu_features.h"

namespace world3d {
namespace {

// Reciprocal depths of the span's samples (DepthPlane::At, operation for
// operation), tested and written; pass[i] is 1 for a sample written.
// Returns how many were.
WORLD3D_AVX2_CLONES
int32_t TestDepths(float* depth, int32_t count, int32_t first, double a, double rowTerm,
                   float nearLimit, uint8_t* pass) {
  int32_t passed = 0;
  for (int32_t i = 0; i < count; ++i) {
    const float w = float(a * (double(first + i) + 0.5) + rowTerm);
    const bool nearer = w > depth[i] && w <= nearLimit;
    depth[i] = nearer ? w : depth[i];
    pass[i] = nearer;
    passed += nearer;
  }
  return passed;
}

WORLD3D_AVX2_CLONES
void WriteItems(int32_t* items, int32_t count, const uint8_t* pass, int32_t item) {
  for (int32_t i = 0; i < count; ++i) items[i] = pass[i] ? item : items[i];
}

}  // namespace

float NearLimit(double nearDistance) {
  if (!(nearDistance > 0.0)) return std::numeric_limits<float>::infinity();
  return float(1.0L / nearDistance);
}

int32_t DepthTest::Span(int64_t y, int32_t first, int32_t last) const {
  const int32_t count = last - first + 1;
  if (count <= 0) return 0;
  if (!plane.valid) {
    for (int32_t i = 0; i < count; ++i) pass[i] = 0;
    return 0;
  }
  const int32_t passed = TestDepths(rows->Row(y) + first, count, first, plane.a,
                                    plane.RowTerm(y), rows->nearLimit, pass);
  if (rows->items && passed > 0) WriteItems(rows->ItemRow(y) + first, count, pass, item);
  return passed;
}

bool DepthTest::Sample(int64_t y, int64_t x) const {
  if (!plane.valid) return false;
  const float w = plane.At(x, plane.RowTerm(y));
  float& depth = rows->Row(y)[x];
  if (!(w > depth && w <= rows->nearLimit)) return false;
  depth = w;
  if (rows->items) rows->ItemRow(y)[x] = item;
  return true;
}

}  // namespace world3d
