// The batch rejections in their two forms. The SIMD form is compiled once
// per Highway target (foreach_target re-includes this file) and dispatched
// at run time; each lane holds one triangle in 64-bit integers.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "engine/mesh/bin_setup.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

#include <array>

#include "engine/mesh/bin_setup.h"
#include "engine/mesh/mesh_raster.h"
#include "engine/mesh/setup_lanes-inl.h"

HWY_BEFORE_NAMESPACE();
namespace world3d::mesh::HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

using DL = SetupTag;
using VL = SetupVec;
using ML = SetupMask;

// Whether sample (sx, sy) is inside every edge of the set-up corners
// (x[i], y[i]): E_i = dx (256 sy + 128 - a.y) - dy (256 sx + 128 - a.x),
// the form of TriangleSetup::Edge with its terms gathered, the same
// integer; inside where E_i >= 1, or E_i >= 0 on an owned edge.
inline ML Inside(const VL x[3], const VL y[3], VL sx, VL sy) {
  const DL d;
  const VL half = hn::Set(d, kSub / 2), zero = hn::Zero(d);
  const VL px = hn::Add(hn::ShiftLeft<kSubBits>(sx), half);
  const VL py = hn::Add(hn::ShiftLeft<kSubBits>(sy), half);
  ML inside = hn::FirstN(d, hn::Lanes(d));
  for (int i = 0; i < 3; ++i) {
    const int a = (i + 1) % 3, b = (i + 2) % 3;
    const VL dx = hn::Sub(x[b], x[a]), dy = hn::Sub(y[b], y[a]);
    const VL e = hn::Sub(ExactProduct(dx, hn::Sub(py, y[a])), ExactProduct(dy, hn::Sub(px, x[a])));
    const ML owned = OwnedEdge(dx, dy);
    inside = hn::And(inside, hn::Or(hn::Gt(e, zero), hn::And(owned, hn::Eq(e, zero))));
  }
  return inside;
}

void BinBatchLanes(const FrameSetup& s, BinBatch& batch) {
  const DL d;
  const int32_t lanes = int32_t(hn::Lanes(d));
  // Lanes past the batch's triangles: zero corners, no area.
  const int32_t used = (batch.count + lanes - 1) / lanes * lanes;
  for (int32_t j = batch.count; j < used; ++j) {
    for (int i = 0; i < 3; ++i) batch.x[i][j] = batch.y[i][j] = 0;
  }
  const VL zero = hn::Zero(d), one = hn::Set(d, 1), five = hn::Set(d, 5);
  const int32_t* const xs[3] = {batch.x[0], batch.x[1], batch.x[2]};
  const int32_t* const ys[3] = {batch.y[0], batch.y[1], batch.y[2]};
  for (int32_t j = 0; j < used; j += lanes) {
    VL x[3], y[3];
    ML front, keep;
    LoadSetupCorners(s, xs, ys, j, x, y, front, keep);
    VL bx0, by0, bx1, by1;
    SampleBox(s, x, y, bx0, by0, bx1, by1);
    keep = hn::And(keep, hn::Not(hn::Or(hn::Gt(bx0, bx1), hn::Gt(by0, by1))));
    // A box of at most four samples (w x h of 1 x 1..4, 2 x 1..2, 3 x 1
    // or 4 x 1): sample k of it at column (w == 1 ? 0 : w == 2 ? k & 1 : k),
    // row (w == 1 ? k : w == 2 ? k >> 1 : 0), for k < w h.
    const VL w = hn::Add(hn::Sub(bx1, bx0), one), h = hn::Add(hn::Sub(by1, by0), one);
    const VL area = ExactProduct(w, h);
    const ML small = hn::And(hn::And(hn::Lt(w, five), hn::Lt(h, five)), hn::Lt(area, five));
    if (!hn::AllFalse(d, hn::And(keep, small))) {
      const ML w1 = hn::Eq(w, one), w2 = hn::Eq(w, hn::Set(d, 2));
      ML any = hn::Not(hn::FirstN(d, hn::Lanes(d)));
      for (int64_t k = 0; k < 4; ++k) {
        const VL kv = hn::Set(d, k);
        const VL column = hn::IfThenElse(w1, zero, hn::IfThenElse(w2, hn::Set(d, k & 1), kv));
        const VL row = hn::IfThenElse(w1, kv, hn::IfThenElse(w2, hn::Set(d, k >> 1), zero));
        const ML valid = hn::Gt(area, kv);
        any = hn::Or(any, hn::And(valid, Inside(x, y, hn::Add(bx0, column), hn::Add(by0, row))));
      }
      keep = hn::And(keep, hn::Or(hn::Not(small), any));
    }
    hn::StoreU(hn::VecFromMask(d, keep), d, batch.keep + j);
    hn::StoreU(bx0, d, batch.x0 + j);
    hn::StoreU(by0, d, batch.y0 + j);
    hn::StoreU(bx1, d, batch.x1 + j);
    hn::StoreU(by1, d, batch.y1 + j);
  }
}

}  // namespace world3d::mesh::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace world3d::mesh {

HWY_EXPORT(BinBatchLanes);

void BinBatchPlain(const FrameSetup& setup, BinBatch& batch) {
  for (int32_t j = 0; j < batch.count; ++j) {
    const std::array<int32_t, 3> x{batch.x[0][j], batch.x[1][j], batch.x[2][j]};
    const std::array<int32_t, 3> y{batch.y[0][j], batch.y[1][j], batch.y[2][j]};
    TriangleSetup t;
    batch.keep[j] = SetupCorners(setup, x, y, {0.0f, 0.0f, 0.0f}, t, SetupFor::Binning);
    if (!batch.keep[j]) continue;
    batch.x0[j] = t.x0;
    batch.y0[j] = t.y0;
    batch.x1[j] = t.x1;
    batch.y1[j] = t.y1;
  }
}

void BinBatchSimd(const FrameSetup& setup, BinBatch& batch) {
  HWY_DYNAMIC_DISPATCH(BinBatchLanes)(setup, batch);
}

}  // namespace world3d::mesh
#endif  // HWY_ONCE
