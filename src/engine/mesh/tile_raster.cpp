// The depth and entry pass of one tile: its triangles in bin order (global
// submission order), each over 8 x 8 sample blocks with trivial accept and
// reject, or over its own box when that fits in one block. Per covered
// sample: 1/w from the exact edge functions, kept where nearer than what
// the sample has (ties keep the earlier triangle); a triangle whose
// material cuts out goes sample by sample (alpha_cutout.h).
#include <algorithm>
#include <limits>

#include "engine/mesh/alpha_cutout.h"
#include "engine/mesh/depth_rows.h"
#include "engine/mesh/draw_setup.h"
#include "engine/mesh/mesh_raster.h"

namespace world3d::mesh {

namespace {

struct TileView {
  int32_t x0, y0, x1, y1;  // samples, inclusive
  int32_t stride;
  float* invW;
  uint32_t* entry;
  uint16_t* cover;  // frame-wide, or null
  int32_t samplesX;
  bool plain;       // the plain form of the depth boxes
};

// Test hook: every sample of [sx0, sx1] x [sy0, sy1] inside the triangle
// counted, before the depth test.
void CountCover(const TriangleSetup& s, const TileView& v, int32_t sx0, int32_t sx1, int32_t sy0,
                int32_t sy1) {
  for (int32_t sy = sy0; sy <= sy1; ++sy) {
    for (int32_t sx = sx0; sx <= sx1; ++sx) {
      if (s.Covers(sx, sy)) ++v.cover[std::size_t(sy) * v.samplesX + sx];
    }
  }
}

// Samples [sx0, sx1] x [sy0, sy1]; `test`: the edges are checked. The
// SIMD form where its numbers allow and its rows hold a vector or more,
// unless the plain one is asked for.
constexpr int32_t kSimdWidth = 4;
void Samples(const TriangleSetup& s, const TileView& v, bool test, int32_t sx0, int32_t sx1,
             int32_t sy0, int32_t sy1) {
  if (v.cover) CountCover(s, v, sx0, sx1, sy0, sy1);
  DepthBox box;
  for (int i = 0; i < 3; ++i) {
    box.e[i] = s.Edge(i, sx0, sy0);
    box.stepX[i] = s.stepX[i];
    box.stepY[i] = s.stepY[i];
    box.bias[i] = s.bias[i];
    box.k[i] = s.depthK[i];
  }
  box.entry = s.entry;
  box.width = sx1 - sx0 + 1;
  box.rows = sy1 - sy0 + 1;
  const std::size_t at = std::size_t(sy0 - v.y0) * v.stride + std::size_t(sx0 - v.x0);
  if (!v.plain && box.width >= kSimdWidth && DepthFitsSimd(box)) {
    DepthBoxSimd(box, test, v.invW + at, v.entry + at, std::size_t(v.stride));
  } else {
    DepthBoxPlain(box, test, v.invW + at, v.entry + at, std::size_t(v.stride));
  }
}

void DrawTriangle(const TriangleSetup& s, const TileView& v) {
  const int32_t bx0 = std::max(s.x0, v.x0), bx1 = std::min(s.x1, v.x1);
  const int32_t by0 = std::max(s.y0, v.y0), by1 = std::min(s.y1, v.y1);
  if (bx0 > bx1 || by0 > by1) return;
  if (bx1 - bx0 < kBlock && by1 - by0 < kBlock) {
    // The fast form: a box no bigger than a block, tested sample by sample.
    Samples(s, v, true, bx0, bx1, by0, by1);
    return;
  }
  for (int32_t by = by0 - (by0 - v.y0) % kBlock; by <= by1; by += kBlock) {
    const int32_t y0 = std::max(by, by0), y1 = std::min(by + kBlock - 1, by1);
    for (int32_t bx = bx0 - (bx0 - v.x0) % kBlock; bx <= bx1; bx += kBlock) {
      const int32_t x0 = std::max(bx, bx0), x1 = std::min(bx + kBlock - 1, bx1);
      bool reject = false, accept = true;
      for (int i = 0; i < 3 && !reject; ++i) {
        const int64_t a = s.Edge(i, x0, y0) - s.bias[i];
        const int64_t dx = int64_t(x1 - x0) * s.stepX[i];
        const int64_t dy = int64_t(y1 - y0) * s.stepY[i];
        const int64_t lo = a + std::min<int64_t>(dx, 0) + std::min<int64_t>(dy, 0);
        const int64_t hi = a + std::max<int64_t>(dx, 0) + std::max<int64_t>(dy, 0);
        if (hi < 0) reject = true;
        if (lo < 0) accept = false;
      }
      if (reject) continue;
      Samples(s, v, !accept, x0, x1, y0, y1);
    }
  }
}

// A triangle whose material cuts out: its box within the tile, sample by
// sample (alpha_cutout.h).
void DrawCutout(const TriangleSetup& s, const Cutout& cutout, const TileView& v) {
  const int32_t bx0 = std::max(s.x0, v.x0), bx1 = std::min(s.x1, v.x1);
  const int32_t by0 = std::max(s.y0, v.y0), by1 = std::min(s.y1, v.y1);
  if (bx0 > bx1 || by0 > by1) return;
  if (v.cover) CountCover(s, v, bx0, bx1, by0, by1);
  const std::size_t at = std::size_t(by0 - v.y0) * v.stride + std::size_t(bx0 - v.x0);
  CutoutSamples(s, cutout, bx0, bx1, by0, by1, v.invW + at, v.entry + at, std::size_t(v.stride));
}

}  // namespace

void RasterTile(const FrameContext& frame, int32_t tile, TileScratch& scratch) {
  const FrameSetup& s = *frame.setup;
  const int32_t tx = tile % s.tilesX, ty = tile / s.tilesX;
  TileView v;
  v.x0 = tx * s.tile;
  v.y0 = ty * s.tile;
  v.x1 = std::min(v.x0 + s.tile, s.samplesX) - 1;
  v.y1 = std::min(v.y0 + s.tile, s.samplesY) - 1;
  v.stride = s.tile;
  const FrameScratch& f = *frame.scratch;
  const uint32_t begin = f.binStart[tile], count = f.binStart[tile + 1] - begin;
  if (count == 0) return;  // ShadeTile fills an empty tile without its scratch
  const std::size_t size = std::size_t(s.tile) * s.tile;
  std::fill_n(scratch.invW.data(), size, -std::numeric_limits<float>::infinity());
  std::fill_n(scratch.entry.data(), size, kNoEntry);
  v.invW = scratch.invW.data();
  v.entry = scratch.entry.data();
  v.cover = frame.coverCount;
  v.samplesX = s.samplesX;
  v.plain = frame.plain;
  // The first kSetupCache set-ups stay in the tile's cache for the shading
  // pass; kSetupCache is a multiple of kDrawBatch, so a batch lies wholly
  // within the cache or wholly beyond it.
  static_assert(kSetupCache % kDrawBatch == 0);
  const uint32_t cached = uint32_t(std::min<std::size_t>(count, kSetupCache));
  Cutout cutout;
  TriangleSetup spare[kDrawBatch];
  uint8_t spareOk[kDrawBatch];
  for (uint32_t b = 0; b < count; b += kDrawBatch) {
    const int32_t n = int32_t(std::min<uint32_t>(kDrawBatch, count - b));
    TriangleSetup* setups = b < cached ? scratch.setups.data() + b : spare;
    uint8_t* ok = b < cached ? scratch.setupOk.data() + b : spareOk;
    if (frame.plain) {
      SetupEntriesPlain(frame, f.bins.data() + begin + b, n, setups, ok);
    } else {
      SetupEntriesSimd(frame, f.bins.data() + begin + b, n, setups, ok);
    }
    for (int32_t j = 0; j < n; ++j) {
      if (!ok[j]) continue;
      setups[j].entry = b + uint32_t(j);  // the samples keep the bin position
      if (s.materials && CutoutOf(frame, setups[j], cutout)) {
        DrawCutout(setups[j], cutout, v);
      } else {
        DrawTriangle(setups[j], v);
      }
    }
  }
}

}  // namespace world3d::mesh
