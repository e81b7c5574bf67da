// The depth test's long spans (depth_band.h). The span
// loop is plain code the compiler vectorises (AVX2 where the processor has
// it): every operation is an IEEE double or float operation of its own, so
// any lane width gives the same bits.
#include "render/depth_band.h"

#include "render/cpu_features.h"

namespace world3d {

namespace depth_detail {

WORLD3D_AVX2_CLONES
int32_t TestLongSpan(float* depth, int32_t count, int32_t first, double a, double rowTerm,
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

}  // namespace depth_detail

float NearLimit(double nearDistance) {
  if (!(nearDistance > 0.0)) return std::numeric_limits<float>::infinity();
  return float(1.0L / nearDistance);
}

}  // namespace world3d
