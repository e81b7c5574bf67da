// Doubles made floats lane by lane as ToFloat does, per Highway target
// (included from inside each file's foreach_target pass).
#if defined(WORLD3D_MESH_FLOAT_LANES_INL_H_) == defined(HWY_TARGET_TOGGLE)
#ifdef WORLD3D_MESH_FLOAT_LANES_INL_H_
#undef WORLD3D_MESH_FLOAT_LANES_INL_H_
#else
#define WORLD3D_MESH_FLOAT_LANES_INL_H_
#endif

#include <hwy/highway.h>

#include <limits>

HWY_BEFORE_NAMESPACE();
namespace world3d::mesh::HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

// ToFloat of each lane: beyond the float range an infinity of its sign
// (the conversion alone may give the largest float there), else the
// nearest float; NaN stays NaN. The mask reaches the float lanes as a
// demoted +1, -1 or 0.
template <class DD>
inline hn::Vec<hn::Rebind<float, DD>> LanesToFloat(DD dd, hn::Vec<DD> v) {
  const hn::Rebind<float, DD> df;
  const auto most = hn::Set(dd, double(std::numeric_limits<float>::max()));
  const auto side = hn::IfThenElse(hn::Gt(v, most), hn::Set(dd, 1.0),
                                   hn::IfThenElse(hn::Lt(v, hn::Neg(most)), hn::Set(dd, -1.0),
                                                  hn::Zero(dd)));
  const auto sideF = hn::DemoteTo(df, side);
  const auto inf = hn::Set(df, std::numeric_limits<float>::infinity());
  const auto f = hn::DemoteTo(df, v);
  return hn::IfThenElse(hn::Gt(sideF, hn::Zero(df)), inf,
                        hn::IfThenElse(hn::Lt(sideF, hn::Zero(df)), hn::Neg(inf), f));
}

}  // namespace world3d::mesh::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#endif  // WORLD3D_MESH_FLOAT_LANES_INL_H_
