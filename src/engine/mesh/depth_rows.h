// The depth and entry pass over a box of samples of one triangle: the
// inner loops of the tiles' first pass, in a plain form (sample by sample)
// and a SIMD form (Google Highway, the widest target the processor runs,
// chosen at run time). Both give the same bits: the edge tests are exact
// integers, and each sample's 1/w is (float(E0) k0 + float(E1) k1) +
// float(E2) k2 in float arithmetic, products and sums rounded one by one.
// The SIMD form turns E into a float through a double, exact while
// |E| < 2^53, so it is used only where DepthFitsSimd says so; it tests
// the edges on those floats, which is exact as well: rounding keeps the
// order of integers, so E >= 1 exactly when float(E) > 0 and E >= 0
// exactly when float(E) > -1.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace world3d::mesh {

struct DepthBox {
  std::array<int64_t, 3> e;      // edge functions at the box's first sample
  std::array<int64_t, 3> stepX;  // their change per sample along a row
  std::array<int64_t, 3> stepY;  // and per row
  std::array<int64_t, 3> bias;   // 0 where E == 0 is inside, else 1
  std::array<float, 3> k;        // depth weights
  uint32_t entry;                // what a sample keeps where it is nearer
  int32_t width, rows;           // samples of a row, rows
};

// Each sample of the box (depth and entry: its first sample, rows
// `stride` apart): where inside (every E - bias >= 0; all inside when
// !test) and nearer than its depth, its depth and entry are replaced.
void DepthBoxPlain(const DepthBox& box, bool test, float* depth, uint32_t* entry,
                   std::size_t stride);
void DepthBoxSimd(const DepthBox& box, bool test, float* depth, uint32_t* entry,
                  std::size_t stride);

// The SIMD forms' bound on edge values, with a margin below 2^53.
inline constexpr int64_t kSimdEdgeLimit = int64_t(1) << 52;

// Whether every edge value of the box stays below kSimdEdgeLimit in
// magnitude (E is linear: its extremes are at the box's corners).
bool DepthFitsSimd(const DepthBox& box);

// For the tests: the SIMD targets built in that this processor runs, their
// names, and a way to draw with only one of them (0: all again).
std::vector<int64_t> SimdTargets();
const char* SimdTargetName(int64_t target);
void UseOnlySimdTarget(int64_t target);

}  // namespace world3d::mesh
