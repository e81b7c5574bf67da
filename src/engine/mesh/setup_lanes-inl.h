// What the SIMD set-ups share, per Highway target (included from inside
// each file's foreach_target pass): one triangle a 64-bit lane, its drawn
// corners (|x|, |y| <= 2^29 + 2^9, so differences and sample offsets fit
// in 32 bits), exact products, the set-up order and the sample box, the
// same integers as SetupCorners.
#if defined(WORLD3D_MESH_SETUP_LANES_INL_H_) == defined(HWY_TARGET_TOGGLE)
#ifdef WORLD3D_MESH_SETUP_LANES_INL_H_
#undef WORLD3D_MESH_SETUP_LANES_INL_H_
#else
#define WORLD3D_MESH_SETUP_LANES_INL_H_
#endif

#include <hwy/highway.h>

#include "engine/mesh/mesh_raster.h"

HWY_BEFORE_NAMESPACE();
namespace world3d::mesh::HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

using SetupTag = hn::CappedTag<int64_t, 8>;
using SetupVec = hn::Vec<SetupTag>;
using SetupMask = hn::Mask<SetupTag>;

// a * b of lanes holding 32-bit values: exact in 64 bits.
inline SetupVec ExactProduct(SetupVec a, SetupVec b) {
#if HWY_TARGET == HWY_SCALAR
  return hn::Set(SetupTag(), hn::GetLane(a) * hn::GetLane(b));
#else
  const hn::Repartition<int32_t, SetupTag> d32;
  return hn::MulEven(hn::BitCast(d32, a), hn::BitCast(d32, b));
#endif
}

// Twice the signed area of corners (x[i], y[i]); rows grow downwards, so a
// front face's is negative.
inline SetupVec Area2(const SetupVec x[3], const SetupVec y[3]) {
  return hn::Sub(ExactProduct(hn::Sub(x[1], x[0]), hn::Sub(y[2], y[0])),
                 ExactProduct(hn::Sub(x[2], x[0]), hn::Sub(y[1], y[0])));
}

// Corners in set-up order: 0, 2, 1 where front, else as they are.
inline void SetupOrder(hn::Mask<SetupTag> front, SetupVec v[3]) {
  const SetupVec v1 = hn::IfThenElse(front, v[2], v[1]);
  v[2] = hn::IfThenElse(front, v[1], v[2]);
  v[1] = v1;
}

// The lanes from column j of a batch's corner-major corners, put in set-up
// order; `front` holds the front faces and `keep` the triangles set up
// (front faces, or every one with area when back faces are drawn).
// Returns twice their signed areas.
inline SetupVec LoadSetupCorners(const FrameSetup& s, const int32_t* const xs[3],
                                 const int32_t* const ys[3], int32_t j, SetupVec x[3],
                                 SetupVec y[3], SetupMask& front, SetupMask& keep) {
  const SetupTag d;
  const hn::Rebind<int32_t, SetupTag> d32;
  for (int i = 0; i < 3; ++i) {
    x[i] = hn::PromoteTo(d, hn::LoadU(d32, xs[i] + j));
    y[i] = hn::PromoteTo(d, hn::LoadU(d32, ys[i] + j));
  }
  const SetupVec area2 = Area2(x, y);
  front = hn::Lt(area2, hn::Zero(d));
  keep = s.cullBackFaces ? front : hn::Not(hn::Eq(area2, hn::Zero(d)));
  SetupOrder(front, x);
  SetupOrder(front, y);
  return area2;
}

// The sample box of the corners within the frame, inclusive:
// floor((min - 128 + 255) / 256) to floor((max - 128) / 256), each floor
// an arithmetic shift; empty where x0 > x1 or y0 > y1.
inline void SampleBox(const FrameSetup& s, const SetupVec x[3], const SetupVec y[3],
                      SetupVec& x0, SetupVec& y0, SetupVec& x1, SetupVec& y1) {
  const SetupTag d;
  const SetupVec zero = hn::Zero(d), up = hn::Set(d, kSub / 2 - 1), down = hn::Set(d, kSub / 2);
  const SetupVec minX = hn::Min(hn::Min(x[0], x[1]), x[2]), maxX = hn::Max(hn::Max(x[0], x[1]), x[2]);
  const SetupVec minY = hn::Min(hn::Min(y[0], y[1]), y[2]), maxY = hn::Max(hn::Max(y[0], y[1]), y[2]);
  x0 = hn::Max(zero, hn::ShiftRight<kSubBits>(hn::Add(minX, up)));
  y0 = hn::Max(zero, hn::ShiftRight<kSubBits>(hn::Add(minY, up)));
  x1 = hn::Min(hn::Set(d, s.samplesX - 1), hn::ShiftRight<kSubBits>(hn::Sub(maxX, down)));
  y1 = hn::Min(hn::Set(d, s.samplesY - 1), hn::ShiftRight<kSubBits>(hn::Sub(maxY, down)));
}

// Top-left: edge i (from set-up corner i + 1 to i + 2) owns the samples on
// it where it goes up, or right along a row.
inline SetupMask OwnedEdge(SetupVec dx, SetupVec dy) {
  const SetupVec zero = hn::Zero(SetupTag());
  return hn::Or(hn::Lt(dy, zero), hn::And(hn::Eq(dy, zero), hn::Gt(dx, zero)));
}

}  // namespace world3d::mesh::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#endif  // WORLD3D_MESH_SETUP_LANES_INL_H_
