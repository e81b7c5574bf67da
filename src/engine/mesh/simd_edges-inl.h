// What the SIMD forms of the mesh rasteriser share, per Highway target
// (included from inside each file's foreach_target pass): edge functions
// along a row in int64 lanes, and their exact floats.
#if defined(WORLD3D_MESH_SIMD_EDGES_INL_H_) == defined(HWY_TARGET_TOGGLE)
#ifdef WORLD3D_MESH_SIMD_EDGES_INL_H_
#undef WORLD3D_MESH_SIMD_EDGES_INL_H_
#else
#define WORLD3D_MESH_SIMD_EDGES_INL_H_
#endif

#include <hwy/highway.h>

HWY_BEFORE_NAMESPACE();
namespace world3d::mesh::HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

// Up to four samples a vector: most boxes and runs are a block (8
// samples) wide or less.
using EdgeTag = hn::CappedTag<int64_t, 4>;

// Lane j holds start + j step, made by additions (not every target has
// 64-bit products).
inline hn::Vec<EdgeTag> LaneSteps(int64_t start, int64_t step) {
  const EdgeTag di;
  const auto iota = hn::Iota(di, 0);
  const auto by = hn::Set(di, step);
  auto v = hn::Set(di, start);
  for (int64_t j = 1; j < int64_t(hn::Lanes(di)); ++j) {
    v = hn::IfThenElse(hn::Gt(iota, hn::Set(di, j - 1)), hn::Add(v, by), v);
  }
  return v;
}

// float(E) of each lane, through a double: exact while |E| < 2^53.
inline hn::Vec<hn::Rebind<float, EdgeTag>> EdgeFloats(hn::Vec<EdgeTag> e) {
  return hn::DemoteTo(hn::Rebind<float, EdgeTag>(),
                      hn::ConvertTo(hn::Rebind<double, EdgeTag>(), e));
}

}  // namespace world3d::mesh::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#endif  // WORLD3D_MESH_SIMD_EDGES_INL_H_
