// The depth box in its two forms. The SIMD form is compiled once per
// Highway target (foreach_target re-includes this file) and dispatched at
// run time; a vector holds as many samples of a row as int64 lanes (up to
// four, simd_edges-inl.h), their floats in a vector of the same lane count.
#undef HWY_TARGET_INCLUDE
// Keeps, for each sample of a triangle's box, the nearer of the stored depth and the triangle's
// own, along with the entry that gave it. DepthFitsSimd must have accepted a box before
// DepthBoxSimd gets it; that call dispatches to DepthBoxVectors, which hands narrow boxes and
// leftover columns to DepthBoxPlain. Both forms can thus write into one box, so a change to the
// arithmetic or the comparisons of one must be made in the other.
#define HWY_TARGET_INCLUDE "engine/mesh/depth_rows.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

#include "engine/mesh/depth_rows.h"
#include "engine/mesh/simd_edges-inl.h"

HWY_BEFORE_NAMESPACE();
namespace world3d::mesh::HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

void DepthBoxVectors(const DepthBox& box, bool test, float* depth, uint32_t* entry,
                     std::size_t stride) {
  const EdgeTag di;
  const hn::Rebind<float, decltype(di)> df;
  const hn::Rebind<uint32_t, decltype(di)> du;
  const int32_t lanes = int32_t(hn::Lanes(di));
  // With 4 lanes and a width of 10, whole is 8 and two columns are left for the plain form.
  const int32_t whole = box.width / lanes * lanes;
  if (whole == 0) return DepthBoxPlain(box, test, depth, entry, stride);
  // Lane j of the first row starts at sample j.
  auto r0 = LaneSteps(box.e[0], box.stepX[0]), r1 = LaneSteps(box.e[1], box.stepX[1]),
       r2 = LaneSteps(box.e[2], box.stepX[2]);
  // A step across moves a whole vector on, so each lane advances by lanes samples; a step down
  // moves one row and is not multiplied.
  const auto across0 = hn::Set(di, box.stepX[0] * lanes),
             across1 = hn::Set(di, box.stepX[1] * lanes),
             across2 = hn::Set(di, box.stepX[2] * lanes);
  const auto down0 = hn::Set(di, box.stepY[0]), down1 = hn::Set(di, box.stepY[1]),
             down2 = hn::Set(di, box.stepY[2]);
  // A bias of 0 gives the threshold -1, which E = 0 passes; a bias of 1 gives 0, which it fails.
  const auto below0 = hn::Set(df, float(box.bias[0] - 1)),
             below1 = hn::Set(df, float(box.bias[1] - 1)),
             below2 = hn::Set(df, float(box.bias[2] - 1));
  const auto k0 = hn::Set(df, box.k[0]), k1 = hn::Set(df, box.k[1]), k2 = hn::Set(df, box.k[2]);
  const auto id = hn::Set(du, box.entry);
  for (int32_t y = 0; y < box.rows; ++y) {
    float* depthRow = depth + std::size_t(y) * stride;
    uint32_t* entryRow = entry + std::size_t(y) * stride;
    auto e0 = r0, e1 = r1, e2 = r2;
    for (int32_t x = 0; x < whole; x += lanes) {
      const auto f0 = EdgeFloats(e0), f1 = EdgeFloats(e1), f2 = EdgeFloats(e2);
      // Products and sums stay separate operations: a fused multiply-add would round once instead
      // of twice and could differ from PlainBox in the last bit.
      const auto iw = hn::Add(hn::Add(hn::Mul(f0, k0), hn::Mul(f1, k1)), hn::Mul(f2, k2));
      const auto old = hn::LoadU(df, depthRow + x);
      // The comparison is strict, so at equal depth the entry drawn earlier stays; a NaN never
      // wins.
      auto nearer = hn::Gt(iw, old);
      if (test) {
        nearer = hn::And(nearer, hn::And(hn::And(hn::Gt(f0, below0), hn::Gt(f1, below1)),
                                         hn::Gt(f2, below2)));
      }
      // The whole vector is written back, losing lanes with their old value, so no other thread
      // may be writing these samples meanwhile.
      hn::StoreU(hn::IfThenElse(nearer, iw, old), df, depthRow + x);
      const auto oldEntry = hn::LoadU(du, entryRow + x);
      hn::StoreU(hn::IfThenElse(hn::RebindMask(du, nearer), id, oldEntry), du, entryRow + x);
      e0 = hn::Add(e0, across0);
      e1 = hn::Add(e1, across1);
      e2 = hn::Add(e2, across2);
    }
    r0 = hn::Add(r0, down0);
    r1 = hn::Add(r1, down1);
    r2 = hn::Add(r2, down2);
  }
  if (whole < box.width) {
    // The columns left over, sample by sample.
    DepthBox rest = box;
    // For whole = 8 the edge values move on by 8 stepX, to the first column not yet drawn.
    for (int i = 0; i < 3; ++i) rest.e[i] = box.e[i] + int64_t(whole) * box.stepX[i];
    rest.width = box.width - whole;
    DepthBoxPlain(rest, test, depth + whole, entry + whole, stride);
  }
}

}  // namespace world3d::mesh::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace world3d::mesh {

HWY_EXPORT(DepthBoxVectors);

namespace {

// kTest is a template parameter so that a box known to lie inside pays for no edge test per
// sample.
template <bool kTest>
void PlainBox(const DepthBox& box, float* depth, uint32_t* entry, std::size_t stride) {
  for (int32_t y = 0; y < box.rows; ++y) {
    // Row starts are multiplied out here and accumulated in the vector form; in integers both are
    // exact and agree.
    int64_t e0 = box.e[0] + int64_t(y) * box.stepY[0];
    int64_t e1 = box.e[1] + int64_t(y) * box.stepY[1];
    int64_t e2 = box.e[2] + int64_t(y) * box.stepY[2];
    float* depthRow = depth + std::size_t(y) * stride;
    uint32_t* entryRow = entry + std::size_t(y) * stride;
    for (int32_t x = 0; x < box.width; ++x) {
      const bool inside = !kTest || ((e0 - box.bias[0]) >= 0 && (e1 - box.bias[1]) >= 0 &&
                                     (e2 - box.bias[2]) >= 0);
      if (inside) {
        const float iw = (float(e0) * box.k[0] + float(e1) * box.k[1]) + float(e2) * box.k[2];
        if (iw > depthRow[x]) {
          depthRow[x] = iw;
          entryRow[x] = box.entry;
        }
      }
      e0 += box.stepX[0];
      e1 += box.stepX[1];
      e2 += box.stepX[2];
    }
  }
}

}  // namespace

void DepthBoxPlain(const DepthBox& box, bool test, float* depth, uint32_t* entry,
                   std::size_t stride) {
  if (test) {
    PlainBox<true>(box, depth, entry, stride);
  } else {
    PlainBox<false>(box, depth, entry, stride);
  }
}

// The bound on edge values is not checked here: the caller must have asked DepthFitsSimd.
void DepthBoxSimd(const DepthBox& box, bool test, float* depth, uint32_t* entry,
                  std::size_t stride) {
  HWY_DYNAMIC_DISPATCH(DepthBoxVectors)(box, test, depth, entry, stride);
}

bool DepthFitsSimd(const DepthBox& box) {
  constexpr int64_t kLimit = kSimdEdgeLimit;
  for (int i = 0; i < 3; ++i) {
    // The last sample is width - 1 steps from the first: a width of 5 reaches e + 4 stepX. Values
    // stepped to beyond it are never turned into floats.
    const int64_t dx = int64_t(box.width - 1) * box.stepX[i];
    const int64_t dy = int64_t(box.rows - 1) * box.stepY[i];
    for (int64_t corner : {box.e[i], box.e[i] + dx, box.e[i] + dy, box.e[i] + dx + dy}) {
      if (corner <= -kLimit || corner >= kLimit) return false;
    }
  }
  return true;
}

std::vector<int64_t> SimdTargets() { return hwy::SupportedAndGeneratedTargets(); }

const char* SimdTargetName(int64_t target) { return hwy::TargetName(target); }

// The restriction holds for the whole process, not just the calling thread.
void UseOnlySimdTarget(int64_t target) { hwy::SetSupportedTargetsForTest(target); }

}  // namespace world3d::mesh
#endif  // HWY_ONCE
