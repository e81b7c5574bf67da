// The vertices' normals and light levels in their two forms. The SIMD form
// is compiled once per Highway target (foreach_target re-includes this
// file) and dispatched at run time; each lane holds one vertex, its normal
// transformed in double, the rest in float.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "engine/mesh/vertex_light.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/mesh/float_lanes-inl.h"
#include "engine/mesh/light_lanes-inl.h"
#include "engine/mesh/vertex_light.h"

HWY_BEFORE_NAMESPACE();
namespace world3d::mesh::HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

// Fills run.level for Gouraud, else run.nx, ny and nz, so the arrays of the chosen form must hold
// count entries; the other pointers may be null. Whole vectors are done here and the rest is left
// to LightVerticesPlain, which must match bit for bit, or a vertex's result would hang on where
// its run begins.
void LightLanes(const FrameSetup& s, const SlotFrame& f, const TPoint3f* normals,
                std::size_t count, const LitRun& run) {
  using DD = hn::CappedTag<double, 8>;
  const DD dd;
  // As many floats as there are doubles in dd, so that one index steps both.
  const hn::Rebind<float, DD> df;
  using VF = hn::Vec<decltype(df)>;
  const std::size_t lanes = hn::Lanes(dd);
  hn::Vec<DD> n[3][3];
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) n[r][c] = hn::Set(dd, f.n[r][c]);
  }
  const VF zero = hn::Zero(df), infinity = hn::Set(df, std::numeric_limits<float>::infinity());
  const bool gouraud = s.shading == TMeshShading::Gouraud;
  // A block of normals at a time, taken apart into coordinates.
  constexpr std::size_t kBlock = 64;
  // The points hold X, Y and Z side by side; split into three arrays, one load takes the same
  // coordinate of neighbouring vertices.
  HWY_ALIGN float p[3][kBlock];
  for (std::size_t first = 0; first < count; first += kBlock) {
    const std::size_t m = std::min(kBlock, count - first);
    for (std::size_t i = 0; i < m; ++i) {
      p[0][i] = normals[first + i].X;
      p[1][i] = normals[first + i].Y;
      p[2][i] = normals[first + i].Z;
    }
    // Rounded down to full vectors: with 4 lanes and a count of 70, the second block has m = 6 and
    // whole = 4, which leaves vertices 68 and 69 to the plain form.
    const std::size_t whole = m / lanes * lanes;
    for (std::size_t i = 0; i < whole; i += lanes) {
      const hn::Vec<DD> nxd = hn::PromoteTo(dd, hn::LoadU(df, p[0] + i));
      const hn::Vec<DD> nyd = hn::PromoteTo(dd, hn::LoadU(df, p[1] + i));
      const hn::Vec<DD> nzd = hn::PromoteTo(dd, hn::LoadU(df, p[2] + i));
      VF c[3];
      for (int r = 0; r < 3; ++r) {
        // Mul and Add stay separate: a fused multiply-add rounds once instead of twice and could
        // differ from the plain form in the last bit.
        c[r] = LanesToFloat(dd, hn::Add(hn::Add(hn::Mul(n[r][0], nxd), hn::Mul(n[r][1], nyd)),
                                        hn::Mul(n[r][2], nzd)));
      }
      const VF len =
          hn::Sqrt(hn::Add(hn::Add(hn::Mul(c[0], c[0]), hn::Mul(c[1], c[1])), hn::Mul(c[2], c[2])));
      // No unit normal where its length is zero, no number or infinite.
      const auto unit = hn::And(hn::Gt(len, zero), hn::Lt(len, infinity));
      // The division runs in every lane, and the mask then drops quotients such as 0 / 0, as a
      // vector has no branch per vertex.
      for (VF& v : c) v = hn::IfThenElseZero(unit, hn::Div(v, len));
      const std::size_t at = first + i;
      if (gouraud) {
        hn::StoreU(LevelLanes(df, s, c[0], c[1], c[2], hn::LoadU(df, run.x + at),
                              hn::LoadU(df, run.y + at), hn::LoadU(df, run.z + at)),
                   df, run.level + at);
      } else {
        hn::StoreU(c[0], df, run.nx + at);
        hn::StoreU(c[1], df, run.ny + at);
        hn::StoreU(c[2], df, run.nz + at);
      }
    }
    if (whole < m) {
      const std::size_t at = first + whole;
      // Only the last block can come here, since the lane count is a power of two no greater than
      // 8 and so divides 64. Null pointers are passed on as null, not offset.
      LightVerticesPlain(s, f, normals + at, m - whole,
                         {run.x + at, run.y + at, run.z + at, run.level ? run.level + at : nullptr,
                          run.nx ? run.nx + at : nullptr, run.ny ? run.ny + at : nullptr,
                          run.nz ? run.nz + at : nullptr});
    }
  }
}

}  // namespace world3d::mesh::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace world3d::mesh {

// The table of the per-target builds, from which LightVerticesSimd picks one at run time. It
// stands under HWY_ONCE with the plain functions, which the repeated inclusion would otherwise
// define again.
HWY_EXPORT(LightLanes);

void LightVerticesPlain(const FrameSetup& s, const SlotFrame& f, const TPoint3f* normals,
                        std::size_t count, const LitRun& run) {
  for (std::size_t i = 0; i < count; ++i) {
    const double nxd = normals[i].X, nyd = normals[i].Y, nzd = normals[i].Z;
    float nx = ToFloat(f.n[0][0] * nxd + f.n[0][1] * nyd + f.n[0][2] * nzd);
    float ny = ToFloat(f.n[1][0] * nxd + f.n[1][1] * nyd + f.n[1][2] * nzd);
    float nz = ToFloat(f.n[2][0] * nxd + f.n[2][1] * nyd + f.n[2][2] * nzd);
    // Taken from the rounded floats, not the doubles, as in the lanes: (3, 4, 0) has length 5 and
    // becomes (0.6, 0.8, 0). Squares that overflow make it infinite, and the normal then becomes
    // zero.
    const float len = std::sqrt(nx * nx + ny * ny + nz * nz);
    if (len > 0.0f && std::isfinite(len)) {
      nx /= len;
      ny /= len;
      nz /= len;
    } else {
      nx = ny = nz = 0.0f;
    }
    if (s.shading == TMeshShading::Gouraud) {
      // A zero normal gets no diffuse part from LightLevel, just the ambient level, capped at 255.
      run.level[i] = LightLevel(s, nx, ny, nz, run.x[i], run.y[i], run.z[i]);
    } else {
      run.nx[i] = nx;
      run.ny[i] = ny;
      run.nz[i] = nz;
    }
  }
}

void LightVerticesSimd(const FrameSetup& s, const SlotFrame& f, const TPoint3f* normals,
                       std::size_t count, const LitRun& run) {
  HWY_DYNAMIC_DISPATCH(LightLanes)(s, f, normals, count, run);
}

}  // namespace world3d::mesh
#endif  // HWY_ONCE
