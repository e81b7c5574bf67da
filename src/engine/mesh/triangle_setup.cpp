// Triangle set-up and binning: fixed-point edge functions, the rejections
// before any per-sample work, clipping in homogeneous space, and the bins
// of the tiles filled in global submission order.
#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/mesh/bin_setup.h"
#include "engine/mesh/depth_plane.h"
#include "engine/mesh/mesh_raster.h"

namespace world3d::mesh {

namespace {

// A corner of a polygon being clipped: homogeneous sample position, w,
// barycentric coordinates in the whole triangle, its own corner number or
// -1, and its depth (-C.Z: w itself in perspective; w is 1 orthographic).
struct ClipVertex {
  double hx, hy, w;
  double b[3];
  int orig;
  double depth;
};

double PlaneDistance(const FrameSetup& s, const ClipVertex& v, int plane) {
  switch (plane) {
    case 0: return (s.ortho ? v.depth : v.w) - s.nearW;
    case 1: return kGuard * v.w - v.hx;
    case 2: return kGuard * v.w + v.hx;
    case 3: return kGuard * v.w - v.hy;
    default: return kGuard * v.w + v.hy;
  }
}

// Sutherland-Hodgman against the near plane and the guard band. A new
// corner is always computed from the inside end towards the outside one,
// so two triangles sharing the edge make the same corner.
int ClipPolygon(const FrameSetup& s, ClipVertex* poly, int count) {
  ClipVertex out[12];
  for (int plane = 0; plane < 5 && count >= 3; ++plane) {
    int n = 0;
    for (int i = 0; i < count; ++i) {
      const ClipVertex& a = poly[i];
      const ClipVertex& b = poly[(i + 1) % count];
      const double da = PlaneDistance(s, a, plane);
      const double db = PlaneDistance(s, b, plane);
      const bool ina = da >= 0.0, inb = db >= 0.0;
      if (ina) out[n++] = a;
      if (ina != inb) {
        const ClipVertex& in = ina ? a : b;
        const ClipVertex& o = ina ? b : a;
        const double di = ina ? da : db, dout = ina ? db : da;
        const double t = di / (di - dout);
        ClipVertex v;
        v.hx = in.hx + t * (o.hx - in.hx);
        v.hy = in.hy + t * (o.hy - in.hy);
        v.w = in.w + t * (o.w - in.w);
        for (int k = 0; k < 3; ++k) v.b[k] = in.b[k] + t * (o.b[k] - in.b[k]);
        v.orig = -1;
        v.depth = in.depth + t * (o.depth - in.depth);
        out[n++] = v;
      }
    }
    std::copy(out, out + n, poly);
    count = n;
  }
  return count;
}

// Entry `entry`, whose sample box is [x0, x1] x [y0, y1], into the
// chunk's list and its tiles' counts.
void AddVisible(const FrameSetup& s, int64_t x0, int64_t y0, int64_t x1, int64_t y1,
                uint32_t entry, ChunkScratch& chunk) {
  Visible v{entry, uint16_t(x0 / s.tile), uint16_t(y0 / s.tile), uint16_t(x1 / s.tile),
            uint16_t(y1 / s.tile)};
  chunk.visible.push_back(v);
  for (int32_t ty = v.ty0; ty <= v.ty1; ++ty) {
    for (int32_t tx = v.tx0; tx <= v.tx1; ++tx) ++chunk.tileCounts[std::size_t(ty) * s.tilesX + tx];
  }
}

// The corners of global triangle `triangle` (vertex numbers gv), clipped
// into pieces of the chunk; each piece that covers samples is binned
// (bothSides: its back too).
void ClipTriangle(const FrameContext& frame, uint32_t triangle, const uint32_t gv[3],
                  ChunkScratch& chunk, bool bothSides) {
  const FrameSetup& s = *frame.setup;
  const VertexScratch& v = frame.scratch->vertices;
  ClipVertex poly[12];
  for (int i = 0; i < 3; ++i) {
    const double depth = -double(v.z[gv[i]]);
    const double w = s.ortho ? 1.0 : depth;
    poly[i] = {s.fx * double(v.x[gv[i]]) + s.cx * w, -s.fy * double(v.y[gv[i]]) + s.cy * w, w,
               {i == 0 ? 1.0 : 0.0, i == 1 ? 1.0 : 0.0, i == 2 ? 1.0 : 0.0}, i, depth};
    if (!std::isfinite(poly[i].hx) || !std::isfinite(poly[i].hy) || !std::isfinite(depth)) return;
  }
  const int count = ClipPolygon(s, poly, 3);
  if (count < 3) return;
  std::array<int32_t, 12> fx, fy;
  std::array<float, 12> fw;
  constexpr double kLimit = (kGuard + 2.0) * kSub;
  for (int i = 0; i < count; ++i) {
    const ClipVertex& c = poly[i];
    if (c.orig >= 0 && v.sx[gv[c.orig]] != kClipMark) {
      fx[i] = v.sx[gv[c.orig]];
      fy[i] = v.sy[gv[c.orig]];
    } else {
      const double x = std::clamp(std::nearbyint(c.hx / c.w * kSub), -kLimit, kLimit);
      const double y = std::clamp(std::nearbyint(c.hy / c.w * kSub), -kLimit, kLimit);
      if (!std::isfinite(x) || !std::isfinite(y)) return;
      fx[i] = int32_t(x);
      fy[i] = int32_t(y);
    }
    fw[i] = ToFloat(c.w);
  }
  for (int i = 1; i + 1 < count; ++i) {
    const int k[3] = {0, i, i + 1};
    Piece piece;
    for (int j = 0; j < 3; ++j) {
      piece.x[j] = fx[k[j]];
      piece.y[j] = fy[k[j]];
      piece.w[j] = fw[k[j]];
      for (int b = 0; b < 3; ++b) piece.bary[j][b] = ToFloat(poly[k[j]].b[b]);
    }
    piece.triangle = triangle;
    TriangleSetup t;
    if (!SetupCorners(s, piece.x, piece.y, piece.w, t, SetupFor::Binning, nullptr, bothSides)) {
      continue;
    }
    AddVisible(s, t.x0, t.y0, t.x1, t.y1, kPieceBit | uint32_t(chunk.pieces.size()), chunk);
    chunk.pieces.push_back(piece);
  }
}

}  // namespace

const MeshSlot& FrameContext::SlotOfTriangle(uint32_t triangle) const {
  auto it = std::upper_bound(slots->begin(), slots->end(), triangle,
                             [](uint32_t t, const MeshSlot& m) { return t < m.firstTriangle; });
  return *(it - 1);
}

namespace {

// The global vertex numbers of global triangle `triangle`'s corners.
std::array<uint32_t, 3> TriangleVertices(const FrameContext& frame, uint32_t triangle) {
  const MeshSlot& slot = frame.SlotOfTriangle(triangle);
  const uint32_t* idx = slot.mesh->Indices().data() + 3 * std::size_t(triangle - slot.firstTriangle);
  return {slot.firstVertex + idx[0], slot.firstVertex + idx[1], slot.firstVertex + idx[2]};
}

}  // namespace

bool SetupCorners(const FrameSetup& s, const std::array<int32_t, 3>& x,
                  const std::array<int32_t, 3>& y, const std::array<float, 3>& w,
                  TriangleSetup& out, SetupFor purpose, const DepthPlane* plane,
                  bool bothSides) {
  const int64_t area2 = (int64_t(x[1]) - x[0]) * (int64_t(y[2]) - y[0]) -
                        (int64_t(x[2]) - x[0]) * (int64_t(y[1]) - y[0]);
  // Rows grow downwards: a front face (counter-clockwise as seen) has a
  // negative area here. Zero areas go, and back faces unless drawn too; a
  // back face keeps its corners in order, which turns it as a front face's
  // reversed corners turn that one.
  if (area2 == 0 || (area2 > 0 && s.cullBackFaces && !bothSides)) return false;
  out.corner = area2 < 0 ? std::array<uint8_t, 3>{0, 2, 1} : std::array<uint8_t, 3>{0, 1, 2};
  for (int i = 0; i < 3; ++i) {
    out.x[i] = x[out.corner[i]];
    out.y[i] = y[out.corner[i]];
  }
  const int64_t area = area2 < 0 ? -area2 : area2;
  for (int i = 0; i < 3; ++i) {
    const int a = (i + 1) % 3, b = (i + 2) % 3;
    const int64_t dx = out.x[b] - out.x[a], dy = out.y[b] - out.y[a];
    // E_i(p) = dx (p.y - a.y) - dy (p.x - a.x), p at sample centres.
    out.stepX[i] = -dy * kSub;
    out.stepY[i] = dx * kSub;
    out.c[i] = dx * (kSub / 2 - out.y[a]) - dy * (kSub / 2 - out.x[a]);
    // Top-left: a left edge (going up) or a top edge (going right) owns
    // the samples on it.
    out.bias[i] = (dy < 0 || (dy == 0 && dx > 0)) ? 0 : 1;
    if (purpose == SetupFor::Drawing) {
      out.k[i] = ToFloat((1.0 / double(w[out.corner[i]])) / double(area));
    }
  }
  if (purpose == SetupFor::Drawing && s.ortho) {
    for (int i = 0; i < 3; ++i) {
      out.depthK[i] = OrthoDepthWeight(s, plane, out.x[i], out.y[i], double(area));
    }
  } else if (purpose == SetupFor::Drawing) {
    double invW[3];
    for (int i = 0; i < 3; ++i) invW[i] = 1.0 / double(w[out.corner[i]]);
    const double lo = std::min({invW[0], invW[1], invW[2]});
    const double hi = std::max({invW[0], invW[1], invW[2]});
    for (int i = 0; i < 3; ++i) {
      const double onPlane = plane ? PlaneInvW(s, *plane, out.x[i], out.y[i])
                                   : std::numeric_limits<double>::quiet_NaN();
      out.depthK[i] = DepthWeight(onPlane, invW[i], lo, hi, double(area));
    }
  }
  const int64_t minX = std::min({out.x[0], out.x[1], out.x[2]});
  const int64_t maxX = std::max({out.x[0], out.x[1], out.x[2]});
  const int64_t minY = std::min({out.y[0], out.y[1], out.y[2]});
  const int64_t maxY = std::max({out.y[0], out.y[1], out.y[2]});
  const int64_t x0 = std::max<int64_t>(0, FloorDiv(minX - kSub / 2 + kSub - 1, kSub));
  const int64_t x1 = std::min<int64_t>(s.samplesX - 1, FloorDiv(maxX - kSub / 2, kSub));
  const int64_t y0 = std::max<int64_t>(0, FloorDiv(minY - kSub / 2 + kSub - 1, kSub));
  const int64_t y1 = std::min<int64_t>(s.samplesY - 1, FloorDiv(maxY - kSub / 2, kSub));
  if (x0 > x1 || y0 > y1) return false;
  out.x0 = int32_t(x0);
  out.x1 = int32_t(x1);
  out.y0 = int32_t(y0);
  out.y1 = int32_t(y1);
  // A box of a few samples: tested here, so a sliver between sample
  // centres costs no tile any work.
  if (purpose == SetupFor::Binning && (x1 - x0 + 1) * (y1 - y0 + 1) <= 4) {
    bool any = false;
    for (int64_t sy = y0; sy <= y1 && !any; ++sy) {
      for (int64_t sx = x0; sx <= x1 && !any; ++sx) any = out.Covers(sx, sy);
    }
    if (!any) return false;
  }
  out.piece = nullptr;
  return true;
}

bool SetupEntry(const FrameContext& frame, uint32_t entry, TriangleSetup& out) {
  const FrameScratch& scratch = *frame.scratch;
  const VertexScratch& v = scratch.vertices;
  const Piece* piece = (entry & kPieceBit) ? &scratch.pieces[entry & ~kPieceBit] : nullptr;
  const uint32_t triangle = piece ? piece->triangle : entry;
  const std::array<uint32_t, 3> g = TriangleVertices(frame, triangle);
  const bool bothSides =
      frame.setup->materials &&
      DrawsBothSides(FrameMaterial(*frame.setup, frame.SlotOfTriangle(triangle), triangle));
  // A piece's depth is that of its whole triangle's plane.
  float px[3], py[3], pz[3];
  for (int i = 0; i < 3; ++i) {
    px[i] = v.x[g[i]];
    py[i] = v.y[g[i]];
    pz[i] = v.z[g[i]];
  }
  const DepthPlane plane = PlaneOfCorners(*frame.setup, px, py, pz);
  if (piece) {
    if (!SetupCorners(*frame.setup, piece->x, piece->y, piece->w, out, SetupFor::Drawing, &plane,
                      bothSides)) {
      return false;
    }
  } else {
    std::array<int32_t, 3> x, y;
    std::array<float, 3> w;
    for (int i = 0; i < 3; ++i) {
      x[i] = v.sx[g[i]];
      y[i] = v.sy[g[i]];
      w[i] = frame.setup->ortho ? 1.0f : -v.z[g[i]];
    }
    if (!SetupCorners(*frame.setup, x, y, w, out, SetupFor::Drawing, &plane, bothSides)) {
      return false;
    }
  }
  out.piece = piece;
  out.triangle = triangle;
  out.entry = entry;
  if (frame.setup->shading == TMeshShading::Flat) {
    out.flatLevel = FlatLightLevel(*frame.setup, v, g.data());
  }
  return true;
}

void SetupChunk(const FrameContext& frame, std::size_t chunkNumber) {
  const FrameSetup& s = *frame.setup;
  ChunkScratch& chunk = frame.scratch->chunks[chunkNumber];
  chunk.visible.clear();
  chunk.pieces.clear();
  std::fill(chunk.tileCounts.begin(), chunk.tileCounts.end(), 0u);
  const VertexScratch& v = frame.scratch->vertices;
  const uint32_t begin = uint32_t(chunkNumber * kTriangleChunk);
  const uint32_t end = uint32_t(std::min<std::size_t>(frame.triangles, begin + kTriangleChunk));
  const MeshSlot* slot = &frame.SlotOfTriangle(begin);
  const MeshSlot* slotsEnd = frame.slots->data() + frame.slots->size();
  // Triangles whose corners are all drawn go through a batch's rejections;
  // a batch is binned before any later triangle (a clipped one's pieces
  // and a two-sided one included), so the chunk's list keeps submission
  // order. Only culling frames look two-sided materials up.
  const bool lookUpSides = s.materials && s.cullBackFaces;
  BinBatch batch;
  uint32_t batchTriangles[kBinBatch];
  auto binBatch = [&] {
    if (batch.count == 0) return;
    if (frame.plain) {
      BinBatchPlain(s, batch);
    } else {
      BinBatchSimd(s, batch);
    }
    for (int32_t j = 0; j < batch.count; ++j) {
      if (batch.keep[j]) {
        AddVisible(s, batch.x0[j], batch.y0[j], batch.x1[j], batch.y1[j], batchTriangles[j], chunk);
      }
    }
    batch.count = 0;
  };
  for (uint32_t t = begin; t < end; ++t) {
    while (slot + 1 != slotsEnd && slot[1].firstTriangle <= t) ++slot;
    const uint32_t* idx = slot->mesh->Indices().data() + 3 * std::size_t(t - slot->firstTriangle);
    const uint32_t gv[3] = {slot->firstVertex + idx[0], slot->firstVertex + idx[1],
                            slot->firstVertex + idx[2]};
    const bool bothSides = lookUpSides && DrawsBothSides(FrameMaterial(s, *slot, t));
    if (v.sx[gv[0]] == kClipMark || v.sx[gv[1]] == kClipMark || v.sx[gv[2]] == kClipMark) {
      binBatch();
      ClipTriangle(frame, t, gv, chunk, bothSides);
      continue;
    }
    if (bothSides) {
      // Set up on its own: the batches cull by the frame's rule.
      binBatch();
      TriangleSetup one;
      const std::array<int32_t, 3> x{v.sx[gv[0]], v.sx[gv[1]], v.sx[gv[2]]};
      const std::array<int32_t, 3> y{v.sy[gv[0]], v.sy[gv[1]], v.sy[gv[2]]};
      if (SetupCorners(s, x, y, {1.0f, 1.0f, 1.0f}, one, SetupFor::Binning, nullptr, true)) {
        AddVisible(s, one.x0, one.y0, one.x1, one.y1, t, chunk);
      }
      continue;
    }
    const int32_t j = batch.count++;
    for (int i = 0; i < 3; ++i) {
      batch.x[i][j] = v.sx[gv[i]];
      batch.y[i][j] = v.sy[gv[i]];
    }
    batchTriangles[j] = t;
    if (batch.count == kBinBatch) binBatch();
  }
  binBatch();
}

void BinOffsets(const FrameContext& frame, std::size_t chunks) {
  const FrameSetup& s = *frame.setup;
  FrameScratch& scratch = *frame.scratch;
  const std::size_t tiles = std::size_t(s.tilesX) * s.tilesY;
  scratch.binStart.assign(tiles + 1, 0);
  scratch.chunkOffsets.resize(chunks * tiles);
  uint64_t total = 0;
  for (std::size_t t = 0; t < tiles; ++t) {
    scratch.binStart[t] = uint32_t(total);
    for (std::size_t c = 0; c < chunks; ++c) {
      scratch.chunkOffsets[c * tiles + t] = uint32_t(total);
      total += scratch.chunks[c].tileCounts[t];
    }
    // Bin positions are 32-bit (and kNoEntry is one of them).
    if (total >= 0x7FFFFFFFu) {
      throw std::length_error(
          "TMeshRenderer: more than 2^31 triangle-tile pairs to bin; a larger TileSize bins fewer");
    }
  }
  scratch.binStart[tiles] = uint32_t(total);
  scratch.bins.resize(total);
  scratch.pieces.clear();
  for (std::size_t c = 0; c < chunks; ++c) {
    ChunkScratch& chunk = scratch.chunks[c];
    chunk.pieceBase = uint32_t(scratch.pieces.size());
    scratch.pieces.insert(scratch.pieces.end(), chunk.pieces.begin(), chunk.pieces.end());
  }
}

void Scatter(const FrameContext& frame, std::size_t chunkNumber) {
  const FrameSetup& s = *frame.setup;
  FrameScratch& scratch = *frame.scratch;
  const ChunkScratch& chunk = scratch.chunks[chunkNumber];
  const std::size_t tiles = std::size_t(s.tilesX) * s.tilesY;
  uint32_t* offsets = scratch.chunkOffsets.data() + chunkNumber * tiles;
  for (const Visible& v : chunk.visible) {
    const uint32_t entry = (v.entry & kPieceBit) ? kPieceBit | ((v.entry & ~kPieceBit) + chunk.pieceBase)
                                                 : v.entry;
    for (int32_t ty = v.ty0; ty <= v.ty1; ++ty) {
      for (int32_t tx = v.tx0; tx <= v.tx1; ++tx) {
        scratch.bins[offsets[std::size_t(ty) * s.tilesX + tx]++] = entry;
      }
    }
  }
}

}  // namespace world3d::mesh
