// The light level of mesh_renderer.h's light model (LightLevel) lane by
// lane, per Highway target (included from inside each file's
// foreach_target pass): the same float expressions in the same order,
// square roots and divisions exact as IEEE makes them. The one SIMD form
// of the light: the vertices' levels, the flat set-ups' and Phong's runs
// all take it.
#if defined(WORLD3D_MESH_LIGHT_LANES_INL_H_) == defined(HWY_TARGET_TOGGLE)
#ifdef WORLD3D_MESH_LIGHT_LANES_INL_H_
#undef WORLD3D_MESH_LIGHT_LANES_INL_H_
#else
#define WORLD3D_MESH_LIGHT_LANES_INL_H_
#endif

#include <hwy/highway.h>

#include "engine/mesh/mesh_raster.h"

HWY_BEFORE_NAMESPACE();
namespace world3d::mesh::HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

// LightLevel at points p with normals n (any length; zero gives Ambient).
template <class DF, class V = hn::Vec<DF>>
inline V LevelLanes(DF df, const FrameSetup& s, V nx, V ny, V nz, V px, V py, V pz) {
  const V zero = hn::Zero(df);
  V lx = hn::Set(df, s.light[0]), ly = hn::Set(df, s.light[1]), lz = hn::Set(df, s.light[2]);
  if (!s.lightAtInfinity) {
    lx = hn::Sub(lx, px);
    ly = hn::Sub(ly, py);
    lz = hn::Sub(lz, pz);
  }
  const V ll = hn::Sqrt(hn::Add(hn::Add(hn::Mul(lx, lx), hn::Mul(ly, ly)), hn::Mul(lz, lz)));
  const V nn = hn::Sqrt(hn::Add(hn::Add(hn::Mul(nx, nx), hn::Mul(ny, ny)), hn::Mul(nz, nz)));
  const V dot = hn::Add(hn::Add(hn::Mul(nx, lx), hn::Mul(ny, ly)), hn::Mul(nz, lz));
  // Where either length is zero the quotient is no number or an infinity
  // of any sign, and the level is Ambient's as in the plain form.
  const V q = hn::Div(dot, hn::Mul(ll, nn));
  const auto lit = hn::And(hn::And(hn::Gt(ll, zero), hn::Gt(nn, zero)), hn::Gt(q, zero));
  const V level = hn::Add(hn::Set(df, s.ambient), hn::Mul(hn::Set(df, s.diffuse), hn::IfThenElseZero(lit, q)));
  const V most = hn::Set(df, 255.0f);
  return hn::IfThenElse(hn::Lt(level, most), level, most);
}

}  // namespace world3d::mesh::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#endif  // WORLD3D_MESH_LIGHT_LANES_INL_H_
