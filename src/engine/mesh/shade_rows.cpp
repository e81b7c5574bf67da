// The SIMD shading of runs, compiled once per Highway target (foreach_target
// re-includes this file) and dispatched at run time; up to four samples a
// vector (simd_edges-inl.h), as the depth boxes.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "engine/mesh/shade_rows.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

#include "engine/mesh/depth_rows.h"
#include "engine/mesh/light_lanes-inl.h"
#include "engine/mesh/shade_rows.h"
#include "engine/mesh/simd_edges-inl.h"

HWY_BEFORE_NAMESPACE();
namespace world3d::mesh::HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

using DI = EdgeTag;
using DF = hn::Rebind<float, DI>;
using DI32 = hn::Rebind<int32_t, DI>;
using VF = hn::Vec<DF>;
using VI = hn::Vec<DI>;

// The run's edge functions, lane j at sample j, and their step a vector on.
void FirstEdges(const SimdRun& run, VI e[3], VI step[3]) {
  const DI di;
  const int64_t lanes = int64_t(hn::Lanes(di));
  for (int i = 0; i < 3; ++i) {
    e[i] = LaneSteps(run.e[i], run.stepX[i]);
    step[i] = hn::Set(di, run.stepX[i] * lanes);
  }
}

// The barycentric coordinates b[c] of the triangle's corners: p_i = E_i
// k_i, each divided by their sum, b of corner c = 0 + p of its set-up
// corner times the inverse.
void Barycentric(const SimdRun& run, const VI e[3], VF b[3]) {
  const DF df;
  VF p[3];
  for (int i = 0; i < 3; ++i) p[i] = hn::Mul(EdgeFloats(e[i]), hn::Set(df, run.k[i]));
  const auto inverse = hn::Div(hn::Set(df, 1.0f), hn::Add(hn::Add(p[0], p[1]), p[2]));
  for (int c = 0; c < 3; ++c) {
    b[c] = hn::Add(hn::Zero(df), hn::Mul(p[run.setupCorner[c]], inverse));
  }
}

// (b0 a0 + b1 a1) + b2 a2.
VF Mix(const VF b[3], const float a[3]) {
  const DF df;
  return hn::Add(hn::Add(hn::Mul(b[0], hn::Set(df, a[0])), hn::Mul(b[1], hn::Set(df, a[1]))),
                 hn::Mul(b[2], hn::Set(df, a[2])));
}

// 0 unless above 0, at most 255, truncated.
hn::Vec<DI32> Channel(VF v) {
  const DF df;
  const auto positive = hn::IfThenElseZero(hn::Gt(v, hn::Zero(df)), v);
  return hn::ConvertTo(DI32(), hn::Min(positive, hn::Set(df, 255.0f)));
}

void StoreColors(VF r, VF g, VF b, uint32_t* out) {
  const auto rgb = hn::Or(hn::Or(hn::ShiftLeft<16>(Channel(r)), hn::ShiftLeft<8>(Channel(g))),
                          Channel(b));
  hn::StoreU(hn::BitCast(hn::Rebind<uint32_t, DI>(), rgb), hn::Rebind<uint32_t, DI>(), out);
}

template <class Color>
void Runs(const SimdRun& run, uint32_t* out, const Color& color) {
  const DI di;
  const int32_t lanes = int32_t(hn::Lanes(di));
  VI e[3], step[3];
  FirstEdges(run, e, step);
  for (int32_t x = 0; x + lanes <= run.count; x += lanes) {
    VF b[3];
    Barycentric(run, e, b);
    color(b, out + x);
    for (int i = 0; i < 3; ++i) e[i] = hn::Add(e[i], step[i]);
  }
}

int32_t GouraudVectors(const SimdRun& run, uint32_t* out) {
  Runs(run, out, [&](const VF b[3], uint32_t* to) {
    StoreColors(Mix(b, run.litR), Mix(b, run.litG), Mix(b, run.litB), to);
  });
  return int32_t(run.count / hn::Lanes(DI()) * hn::Lanes(DI()));
}

// The light level of mesh_renderer.h at the mixed normal and position.
VF Level(const SimdRun& run, const VF b[3]) {
  return LevelLanes(DF(), *run.frame, Mix(b, run.nx), Mix(b, run.ny), Mix(b, run.nz),
                    Mix(b, run.px), Mix(b, run.py), Mix(b, run.pz));
}

int32_t PhongVectors(const SimdRun& run, uint32_t* out) {
  const DF df;
  const auto by255 = hn::Set(df, 1.0f / 255.0f);
  Runs(run, out, [&](const VF b[3], uint32_t* to) {
    VF r, g, bl;
    if (run.perCorner) {
      r = Mix(b, run.colorR);
      g = Mix(b, run.colorG);
      bl = Mix(b, run.colorB);
    } else {
      r = hn::Set(df, run.colorR[0]);
      g = hn::Set(df, run.colorG[0]);
      bl = hn::Set(df, run.colorB[0]);
    }
    const VF level = Level(run, b);
    StoreColors(hn::Mul(hn::Mul(r, level), by255), hn::Mul(hn::Mul(g, level), by255),
                hn::Mul(hn::Mul(bl, level), by255), to);
  });
  return int32_t(run.count / hn::Lanes(DI()) * hn::Lanes(DI()));
}

// A caller's coloring's first half: each sample's level as Channel makes
// it (0..255, truncated), one colour for the whole triangle.
int32_t PhongLevelVectors(const SimdRun& run, uint32_t* out) {
  const hn::Rebind<uint32_t, DI> du;
  Runs(run, out, [&](const VF b[3], uint32_t* to) {
    hn::StoreU(hn::BitCast(du, Channel(Level(run, b))), du, to);
  });
  return int32_t(run.count / hn::Lanes(DI()) * hn::Lanes(DI()));
}

}  // namespace world3d::mesh::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace world3d::mesh {

HWY_EXPORT(GouraudVectors);
HWY_EXPORT(PhongVectors);
HWY_EXPORT(PhongLevelVectors);

// The vectors return how many samples they shaded (whole vectors); the
// rest are left to the caller's plain form.
int32_t ShadeGouraudSimd(const SimdRun& run, uint32_t* out) {
  return HWY_DYNAMIC_DISPATCH(GouraudVectors)(run, out);
}

int32_t ShadePhongSimd(const SimdRun& run, uint32_t* out) {
  return HWY_DYNAMIC_DISPATCH(PhongVectors)(run, out);
}

int32_t PhongLevelsSimd(const SimdRun& run, uint32_t* out) {
  return HWY_DYNAMIC_DISPATCH(PhongLevelVectors)(run, out);
}

bool ShadeFitsSimd(const SimdRun& run) {
  constexpr int64_t kLimit = kSimdEdgeLimit;
  for (int i = 0; i < 3; ++i) {
    const int64_t last = run.e[i] + int64_t(run.count - 1) * run.stepX[i];
    if (run.e[i] <= -kLimit || run.e[i] >= kLimit || last <= -kLimit || last >= kLimit) return false;
  }
  return true;
}

}  // namespace world3d::mesh
#endif  // HWY_ONCE
