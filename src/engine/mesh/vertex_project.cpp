// The vertex projection in its two forms. The SIMD form is compiled once
// per Highway target (foreach_target re-includes this file) and dispatched
// at run time; each lane holds one vertex in double.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "engine/mesh/vertex_project.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/mesh/float_lanes-inl.h"
#include "engine/mesh/vertex_project.h"

HWY_BEFORE_NAMESPACE();
namespace world3d::mesh::HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

using DD = hn::CappedTag<double, 8>;
using DF = hn::Rebind<float, DD>;
using DI = hn::Rebind<int32_t, DD>;
using VD = hn::Vec<DD>;

void ProjectLanes(const FrameSetup& s, const SlotFrame& f, const TPoint3f* positions,
                  std::size_t count, const ProjectedRun& out) {
  const DD dd;
  const DF df;
  const DI di;
  const std::size_t lanes = hn::Lanes(dd);
  VD a[3][3], b[3];
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) a[r][c] = hn::Set(dd, f.a[r][c]);
    b[r] = hn::Set(dd, f.b[r]);
  }
  const VD fx = hn::Set(dd, s.fx), minusFy = hn::Set(dd, -s.fy), cx = hn::Set(dd, s.cx),
           cy = hn::Set(dd, s.cy), nearW = hn::Set(dd, s.nearW), guard = hn::Set(dd, kGuard),
           sub = hn::Set(dd, double(kSub));
  const auto mark = hn::Set(di, kClipMark);
  // A block of positions at a time, taken apart into coordinates.
  constexpr std::size_t kBlock = 64;
  HWY_ALIGN float p[3][kBlock];
  for (std::size_t first = 0; first < count; first += kBlock) {
    const std::size_t n = std::min(kBlock, count - first);
    for (std::size_t i = 0; i < n; ++i) {
      p[0][i] = positions[first + i].X;
      p[1][i] = positions[first + i].Y;
      p[2][i] = positions[first + i].Z;
    }
    const std::size_t whole = n / lanes * lanes;
    for (std::size_t i = 0; i < whole; i += lanes) {
      const VD px = hn::PromoteTo(dd, hn::LoadU(df, p[0] + i));
      const VD py = hn::PromoteTo(dd, hn::LoadU(df, p[1] + i));
      const VD pz = hn::PromoteTo(dd, hn::LoadU(df, p[2] + i));
      hn::Vec<DF> camera[3];
      for (int r = 0; r < 3; ++r) {
        camera[r] = LanesToFloat(dd, hn::Add(
            hn::Add(hn::Add(hn::Mul(a[r][0], px), hn::Mul(a[r][1], py)), hn::Mul(a[r][2], pz)),
            b[r]));
      }
      const std::size_t at = first + i;
      hn::StoreU(camera[0], df, out.x + at);
      hn::StoreU(camera[1], df, out.y + at);
      hn::StoreU(camera[2], df, out.z + at);
      const VD w = hn::Neg(hn::PromoteTo(dd, camera[2]));
      const VD wp = s.ortho ? hn::Set(dd, 1.0) : w;  // as the plain form's
      const VD hx = hn::Add(hn::Mul(fx, hn::PromoteTo(dd, camera[0])), hn::Mul(cx, wp));
      const VD hy = hn::Add(hn::Mul(minusFy, hn::PromoteTo(dd, camera[1])), hn::Mul(cy, wp));
      // In front of the near plane (NaN is not) and within the guard band.
      const auto drawn = hn::Ge(w, nearW);
      const VD divisor = hn::IfThenElse(drawn, wp, hn::Set(dd, 1.0));
      const VD sx = hn::Div(hx, divisor), sy = hn::Div(hy, divisor);
      const auto fits = hn::And(drawn, hn::And(hn::Le(hn::Abs(sx), guard), hn::Le(hn::Abs(sy), guard)));
      const VD fixedX = hn::IfThenElse(fits, hn::Round(hn::Mul(sx, sub)), hn::Zero(dd));
      const VD fixedY = hn::IfThenElse(fits, hn::Round(hn::Mul(sy, sub)), hn::Zero(dd));
      // (The mask reaches the int32 lanes as a demoted 1 or 0.)
      const auto keep = hn::Ne(hn::DemoteTo(di, hn::IfThenElse(fits, hn::Set(dd, 1.0), hn::Zero(dd))),
                               hn::Zero(di));
      hn::StoreU(hn::IfThenElse(keep, hn::DemoteTo(di, fixedX), mark), di, out.sx + at);
      hn::StoreU(hn::IfThenElse(keep, hn::DemoteTo(di, fixedY), hn::Zero(di)), di, out.sy + at);
    }
    if (whole < n) {
      const std::size_t at = first + whole;
      ProjectVerticesPlain(s, f, positions + at, n - whole,
                           {out.x + at, out.y + at, out.z + at, out.sx + at, out.sy + at});
    }
  }
}

}  // namespace world3d::mesh::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace world3d::mesh {

HWY_EXPORT(ProjectLanes);

void ProjectVerticesPlain(const FrameSetup& s, const SlotFrame& f, const TPoint3f* positions,
                          std::size_t count, const ProjectedRun& out) {
  for (std::size_t i = 0; i < count; ++i) {
    const double px = positions[i].X, py = positions[i].Y, pz = positions[i].Z;
    const float cxf = ToFloat(f.a[0][0] * px + f.a[0][1] * py + f.a[0][2] * pz + f.b[0]);
    const float cyf = ToFloat(f.a[1][0] * px + f.a[1][1] * py + f.a[1][2] * pz + f.b[1]);
    const float czf = ToFloat(f.a[2][0] * px + f.a[2][1] * py + f.a[2][2] * pz + f.b[2]);
    out.x[i] = cxf;
    out.y[i] = cyf;
    out.z[i] = czf;
    // Projection from the stored floats, as the clipper does it; w is the
    // depth, the homogeneous wp the same in perspective, 1 orthographic.
    const double w = -double(czf);
    const double wp = s.ortho ? 1.0 : w;
    int32_t fxp = kClipMark, fyp = 0;
    if (w >= s.nearW) {
      const double hx = s.fx * double(cxf) + s.cx * wp;
      const double hy = -s.fy * double(cyf) + s.cy * wp;
      const double sx = hx / wp, sy = hy / wp;
      if (std::fabs(sx) <= kGuard && std::fabs(sy) <= kGuard) {
        fxp = int32_t(std::nearbyint(sx * kSub));
        fyp = int32_t(std::nearbyint(sy * kSub));
      }
    }
    out.sx[i] = fxp;
    out.sy[i] = fyp;
  }
}

void ProjectVerticesSimd(const FrameSetup& s, const SlotFrame& f, const TPoint3f* positions,
                         std::size_t count, const ProjectedRun& out) {
  HWY_DYNAMIC_DISPATCH(ProjectLanes)(s, f, positions, count, out);
}

}  // namespace world3d::mesh
#endif  // HWY_ONCE
