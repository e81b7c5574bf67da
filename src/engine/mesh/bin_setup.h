// The set-up pass's rejections for a batch of triangles at once: a plain
// form (SetupCorners for binning, one triangle after another) and a SIMD
// form (Google Highway, chosen at run time) that computes the same exact
// integers lane by lane: the area's sign (zero areas and culled back faces
// go), the sample box within the frame (empty boxes go) and, for a box of
// at most four samples, whether any of them is inside (none: it goes).
// A triangle whose material has two sides never joins a batch (the
// set-up pass sets it up alone).
// Every corner of a batch is a drawn one (|x|, |y| <= 2^29 + 2^9), so
// corner differences and sample offsets fit in 32 bits and each product
// is an exact 32 x 32 -> 64-bit one.
#pragma once

#include <cstdint>

namespace world3d::mesh {

struct FrameSetup;

constexpr int32_t kBinBatch = 16;

struct BinBatch {
  int32_t count = 0;                  // triangles in the batch, up to kBinBatch
  int32_t x[3][kBinBatch];            // fixed-point corners, corner-major
  int32_t y[3][kBinBatch];
  // Results: whether the triangle is binned, and its sample box
  // (inclusive, within the frame) where it is.
  int64_t keep[kBinBatch];            // nonzero: binned
  int64_t x0[kBinBatch], y0[kBinBatch], x1[kBinBatch], y1[kBinBatch];
};

void BinBatchPlain(const FrameSetup& setup, BinBatch& batch);
void BinBatchSimd(const FrameSetup& setup, BinBatch& batch);

}  // namespace world3d::mesh
