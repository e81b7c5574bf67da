// The resolve of a tile's pixels (pixel_resolve.h).
#include "engine/mesh/pixel_resolve.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

namespace world3d::mesh {

namespace {

// The unit camera-space normal of the sample (sx, sy) of the triangle at
// bin position `position` (mesh_renderer.h's Normal output): the face's
// for Flat, else the corners' normals weighted by the sample's
// perspective-correct barycentric coordinates, as ColorAt weighs them.
void SampleNormal(const FrameContext& frame, const TileScratch& tile, uint32_t binBegin,
                  uint32_t position, int32_t sx, int32_t sy, float* out) {
  // Zeroed before anything can fail, so both early returns below leave the zero vector, the same
  // value an uncovered pixel gets.
  out[0] = out[1] = out[2] = 0.0f;
  TriangleSetup own;
  const TriangleSetup* t = nullptr;
  // Only the first kSetupCache bin positions can have a kept set-up, and setupOk says whether this
  // one is filled. Otherwise the set-up is worked out again into `own`, which lives as long as `t`
  // points at it.
  if (position < kSetupCache && position < tile.setupOk.size() && tile.setupOk[position]) {
    t = &tile.setups[position];
  } else if (SetupEntry(frame, frame.scratch->bins[binBegin + position], own)) {
    t = &own;
  }
  if (!t) return;
  const MeshSlot& slot = frame.SlotOfTriangle(t->triangle);
  // Triangle numbers run through the whole frame, so the slot's first is taken off before indexing
  // its mesh: with firstTriangle 10, triangle 12 reads indices 6, 7 and 8. Adding firstVertex then
  // turns mesh vertices into places in the frame's shared vertex arrays.
  const uint32_t* idx =
      slot.mesh->Indices().data() + 3 * std::size_t(t->triangle - slot.firstTriangle);
  uint32_t q[3];
  for (int i = 0; i < 3; ++i) q[i] = slot.firstVertex + idx[i];
  const VertexScratch& v = frame.scratch->vertices;
  float n[3];
  if (frame.setup->shading == TMeshShading::Flat) {
    // The cross product of the two edges leaving corner 0. Its sign follows the order of the
    // corners, so swapping two of them would turn the normal round.
    const float ax = v.x[q[1]] - v.x[q[0]], ay = v.y[q[1]] - v.y[q[0]],
                az = v.z[q[1]] - v.z[q[0]];
    const float bx = v.x[q[2]] - v.x[q[0]], by = v.y[q[2]] - v.y[q[0]],
                bz = v.z[q[2]] - v.z[q[0]];
    n[0] = ay * bz - az * by;
    n[1] = az * bx - ax * bz;
    n[2] = ax * by - ay * bx;
  } else {
    float p[3];
    // Each edge value is scaled by its corner's k, then all are divided by their sum, so the three
    // weights add up to 1 before they are mapped to the triangle's own corners.
    for (int i = 0; i < 3; ++i) p[i] = float(t->Edge(i, sx, sy)) * t->k[i];
    const float inverse = 1.0f / ((p[0] + p[1]) + p[2]);
    float b[3] = {0.0f, 0.0f, 0.0f};
    for (int i = 0; i < 3; ++i) {
      const float bi = p[i] * inverse;
      // A clipped piece has corners that are themselves mixes of the whole triangle's, so each
      // weight is spread over the three original corners by `bary`. An unclipped set-up may only
      // hold them in another order, which `corner` undoes.
      if (t->piece) {
        for (int k = 0; k < 3; ++k) b[k] += bi * t->piece->bary[t->corner[i]][k];
      } else {
        b[t->corner[i]] += bi;
      }
    }
    // Blending unit normals gives a shorter vector wherever they differ, hence the division by the
    // length at the end.
    const std::vector<float>* axes[3] = {&v.nx, &v.ny, &v.nz};
    for (int a = 0; a < 3; ++a) {
      const std::vector<float>& c = *axes[a];
      n[a] = (b[0] * c[q[0]] + b[1] * c[q[1]]) + b[2] * c[q[2]];
    }
  }
  const float length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
  // Written as a negated test so that a NaN length is turned away along with zero; a degenerate
  // triangle keeps the zero normal.
  if (!(length > 0.0f) || !std::isfinite(length)) return;
  for (int a = 0; a < 3; ++a) out[a] = n[a] / length;
}

// Scales the coverage to 0..255, rounding to nearest and ties to even, in integers alone. One of 4
// samples: 255 / 4 is 63 remainder 3, and 6 > 4 gives 64. Two of 4: 127 remainder 2 is a tie, and
// the odd 127 goes up to 128.
uint8_t CoverageAlpha(uint32_t covered, uint32_t samples) {
  const uint32_t num = 255 * covered;
  uint32_t q = num / samples;
  const uint32_t r = num % samples;
  if (2 * r > samples || (2 * r == samples && (q & 1))) ++q;
  return uint8_t(q);
}

// Every pixel of [px0, px1) x [py0, py1) from its N x N samples: the box
// filter of their colours (empty samples count as the background, or as the
// pixel's own colour when drawing over it; a pixel with none covered then
// stays), the coverage, and the nearest sample's depth and ids. kFactor is N where
// known when compiled (its loops then unrolled), else 0: the frame's.
template <int32_t kFactor>
void ResolvePixels(const FrameContext& frame, const TileScratch& scratch, uint32_t binBegin,
                   int32_t px0, int32_t px1, int32_t py0, int32_t py1, int32_t ox, int32_t oy,
                   const TMeshFrameOutputs& out) {
  const FrameSetup& s = *frame.setup;
  const int32_t n = kFactor ? kFactor : s.factor;
  const uint32_t samples = uint32_t(n * n);
  // The shift stands in for a division by the sample count and is right only for a power of two: N
  // = 4 gives 16 samples and a shift of 4.
  const uint32_t shift = uint32_t(std::countr_zero(samples));  // samples is 4^k
  // With colour and coverage alone wanted, the search for the nearest sample is skipped and invW
  // is not read.
  const bool nearestWanted = out.Depth || out.MeshId || out.FaceId || out.Normal;
  const uint32_t bgR = (s.background >> 16) & 0xFF, bgG = (s.background >> 8) & 0xFF,
                 bgB = s.background & 0xFF;
  for (int32_t py = py0; py < py1; ++py) {
    uint8_t* colorRow = out.Color ? out.Color->ScanLine(py) : nullptr;
    // ox and oy are in samples of the frame, and s.tile is the length of a sample row in the
    // scratch. With N = 4 and oy = 64, pixel row 17 starts at sample row 68 - 64 = 4.
    const std::size_t firstRow = std::size_t(py * n - oy) * s.tile;
    for (int32_t px = px0; px < px1; ++px) {
      // What an empty sample counts as: the background, or the pixel's own
      // colour when drawing over it.
      uint32_t emptyR = bgR, emptyG = bgG, emptyB = bgB;
      // The pixel's bytes lie blue, green, red. They are read here, before the sums are written
      // back over them.
      if (colorRow && s.overColor) {
        const uint8_t* own = colorRow + 4 * std::size_t(px);
        emptyR = own[2];
        emptyG = own[1];
        emptyB = own[0];
      }
      uint32_t sumR = 0, sumG = 0, sumB = 0, covered = 0;
      float nearest = -std::numeric_limits<float>::infinity();
      uint32_t nearestEntry = kNoEntry;
      int32_t nearestI = 0, nearestJ = 0;
      for (int32_t j = 0; j < n; ++j) {
        const std::size_t row = firstRow + std::size_t(j) * s.tile + std::size_t(px * n - ox);
        const uint32_t* entries = scratch.entry.data() + row;
        const uint32_t* colors = colorRow ? scratch.color.data() + row : nullptr;
        for (int32_t i = 0; i < n; ++i) {
          const uint32_t e = entries[i];
          if (e == kNoEntry) {
            // Empty samples add their share too, so the sums always hold N x N values and the
            // fixed shift below stays the right divisor.
            sumR += emptyR;
            sumG += emptyG;
            sumB += emptyB;
            continue;
          }
          ++covered;
          if (nearestWanted) {
            const float iw = scratch.invW[row + i];
            // The kNoEntry test accepts the first covered sample whatever its key, even one not
            // above the starting -infinity. The strict comparison after it keeps the earliest of
            // equal samples.
            if (nearestEntry == kNoEntry || iw > nearest) {
              nearest = iw;
              nearestEntry = e;
              nearestI = i;
              nearestJ = j;
            }
          }
          // Skipped only after coverage and nearest are updated, since those are needed without a
          // colour output; `colors` is null here.
          if (!colorRow) continue;
          const uint32_t c = colors[i];
          sumR += (c >> 16) & 0xFF;
          sumG += (c >> 8) & 0xFF;
          sumB += c & 0xFF;
        }
      }
      const std::size_t at = std::size_t(py) * s.width + px;
      // When drawing over, an uncovered pixel must not be written at all: even with its colour
      // unchanged, its fourth byte would become 0.
      if (colorRow && (covered > 0 || !s.overColor)) {
        uint8_t* p = colorRow + 4 * std::size_t(px);
        // The shift rounds down: two samples of 255 and two of 0 sum to 510, and 510 >> 2 is 127.
        p[0] = uint8_t(sumB >> shift);
        p[1] = uint8_t(sumG >> shift);
        p[2] = uint8_t(sumR >> shift);
        p[3] = 0;
      }
      if (out.Alpha) (*out.Alpha)[at] = CoverageAlpha(covered, samples);
      if (out.Depth) {
        // A covered sample so far away that its 1/w underflowed reads as
        // the largest float, one so near that its 1/w overflowed as the
        // least positive float: +inf means empty, every covered depth is
        // positive and finite.
        float depth = std::numeric_limits<float>::infinity();
        // The camera looks down -Z, so the larger key is the nearer here as well: of Z = -2 and Z
        // = -5 the first wins, and its depth is 2.
        if (nearestEntry != kNoEntry && s.ortho) {
          // The key is the camera-space Z itself (depth_plane.h).
          depth = -nearest;
          constexpr float kMost = std::numeric_limits<float>::max();
          // The negated comparison also sends a NaN to the largest float, where a plain `>` would
          // let it through.
          if (!(depth <= kMost)) depth = kMost;
          if (!(depth > 0.0f)) depth = std::numeric_limits<float>::denorm_min();
        } else if (nearestEntry != kNoEntry) {
          // A key of 0 is kept out of the division. A tiny one can still divide to infinity and an
          // infinite one to 0, which the two clamps below catch.
          depth = nearest > 0.0f ? 1.0f / nearest : std::numeric_limits<float>::max();
          if (!(depth <= std::numeric_limits<float>::max())) depth = std::numeric_limits<float>::max();
          if (!(depth > 0.0f)) depth = std::numeric_limits<float>::denorm_min();
        }
        (*out.Depth)[at] = depth;
      }
      if (out.MeshId || out.FaceId) {
        int32_t meshId = -1;
        int64_t faceId = -1;
        if (nearestEntry != kNoEntry) {
          // A sample's entry is a position in the tile's bin, not a triangle. The bin's value is
          // either a triangle number or, with kPieceBit set, an index into the clipped pieces,
          // which name the triangle they were cut from.
          const uint32_t entry = frame.scratch->bins[binBegin + nearestEntry];
          const uint32_t triangle = (entry & kPieceBit)
                                        ? frame.scratch->pieces[entry & ~kPieceBit].triangle
                                        : entry;
          const MeshSlot& slot = frame.SlotOfTriangle(triangle);
          meshId = slot.id;
          faceId = slot.mesh->FaceNumber(triangle - slot.firstTriangle);
        }
        if (out.MeshId) (*out.MeshId)[at] = meshId;
        if (out.FaceId) (*out.FaceId)[at] = faceId;
      }
      if (out.Normal) {
        float* normal = out.Normal->data() + 3 * at;
        if (nearestEntry == kNoEntry) {
          normal[0] = normal[1] = normal[2] = 0.0f;
        } else {
          // The sample is given in frame coordinates, without taking off ox and oy, unlike the
          // scratch lookups above.
          SampleNormal(frame, scratch, binBegin, nearestEntry, px * n + nearestI,
                       py * n + nearestJ, normal);
        }
      }
    }
  }
}

}  // namespace

void FillEmptyTile(const FrameSetup& s, int32_t px0, int32_t px1, int32_t py0, int32_t py1,
                   const TMeshFrameOutputs& out) {
  const std::size_t count = std::size_t(px1 - px0);
  for (int32_t py = py0; py < py1; ++py) {
    const std::size_t at = std::size_t(py) * s.width + px0;
    // Drawing over spares only the colour. The other outputs are still reset, to the values
    // ResolvePixels gives a pixel with no sample covered.
    if (out.Color && !s.overColor) {
      const uint8_t bgra[4] = {uint8_t(s.background), uint8_t(s.background >> 8),
                               uint8_t(s.background >> 16), 0};
      uint8_t* row = out.Color->ScanLine(py) + 4 * std::size_t(px0);
      for (std::size_t i = 0; i < count; ++i) std::memcpy(row + 4 * i, bgra, 4);
    }
    if (out.Alpha) std::fill_n(out.Alpha->data() + at, count, uint8_t(0));
    if (out.Depth) std::fill_n(out.Depth->data() + at, count, std::numeric_limits<float>::infinity());
    if (out.MeshId) std::fill_n(out.MeshId->data() + at, count, int32_t(-1));
    if (out.FaceId) std::fill_n(out.FaceId->data() + at, count, int64_t(-1));
    if (out.Normal) std::fill_n(out.Normal->data() + 3 * at, 3 * count, 0.0f);
  }
}

void CopySampleColors(const FrameSetup& s, const TileScratch& scratch, int32_t px0, int32_t px1,
                      int32_t py0, int32_t py1, int32_t ox, int32_t oy, TBitmap& color) {
  for (int32_t py = py0; py < py1; ++py) {
    // With one sample a pixel, pixel and sample coordinates are the same, so ox and oy come
    // straight off px0 and py0.
    const std::size_t row = std::size_t(py - oy) * s.tile + std::size_t(px0 - ox);
    const uint32_t* entries = scratch.entry.data() + row;
    const uint32_t* colors = scratch.color.data() + row;
    uint8_t* to = color.ScanLine(py) + 4 * std::size_t(px0);
    for (int32_t i = 0; i < px1 - px0; ++i) {
      // Emptiness is decided by the entry, not by the stored colour, which is not read for an
      // empty sample.
      if (entries[i] == kNoEntry && s.overColor) continue;
      // RGB in the low bytes read as little-endian BGRA, the fourth byte 0.
      const uint32_t c = (entries[i] == kNoEntry ? s.background : colors[i]) & 0xFFFFFFu;
      const uint8_t bgra[4] = {uint8_t(c), uint8_t(c >> 8), uint8_t(c >> 16), 0};
      std::memcpy(to + 4 * std::size_t(i), bgra, 4);
    }
  }
}

void ResolveShadedPixels(const FrameSetup& s, const TileScratch& scratch, int32_t px0, int32_t px1,
                         int32_t py0, int32_t py1, int32_t ox, int32_t oy, TBitmap& color) {
  // pixelColor holds one value a pixel, so its rows are N times shorter than the sample rows: 64
  // samples at N = 4 make 16 pixels. The tile's corner is divided by N in the same way, which
  // needs ox and oy to be multiples of N.
  const int32_t n = s.factor, pixelStride = s.tile / n;
  const uint32_t shift = uint32_t(std::countr_zero(uint32_t(n * n)));
  for (int32_t py = py0; py < py1; ++py) {
    const uint32_t* pixels =
        scratch.pixelColor.data() + std::size_t(py - oy / n) * pixelStride + (px0 - ox / n);
    uint8_t* to = color.ScanLine(py) + 4 * std::size_t(px0);
    for (int32_t i = 0; i < px1 - px0; ++i) {
      uint8_t* p = to + 4 * std::size_t(i);
      uint32_t c = pixels[i];
      // The marks must be told apart before the value is used as a colour. Both have a top byte of
      // 0xFF, so a colour with a lower top byte cannot be mistaken for one.
      if (c == kEmptyPixel) {
        if (s.overColor) continue;
        c = s.background;
      } else if (c == kMixedPixel) {
        // What an empty sample counts as: the background, or the pixel's
        // own colour when drawing over it.
        const uint32_t empty =
            s.overColor ? (uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0]) : s.background;
        uint32_t sumR = 0, sumG = 0, sumB = 0;
        // Only mixed pixels go back to the samples, found with the full sample stride rather than
        // pixelStride.
        const std::size_t first =
            std::size_t(py * n - oy) * s.tile + std::size_t((px0 + i) * n - ox);
        for (int32_t j = 0; j < n; ++j) {
          const uint32_t* entries = scratch.entry.data() + first + std::size_t(j) * s.tile;
          const uint32_t* colors = scratch.color.data() + first + std::size_t(j) * s.tile;
          for (int32_t k = 0; k < n; ++k) {
            const uint32_t sample = entries[k] == kNoEntry ? empty : colors[k];
            sumR += (sample >> 16) & 0xFF;
            sumG += (sample >> 8) & 0xFF;
            sumB += sample & 0xFF;
          }
        }
        // Each channel is shifted down on its own before packing, so no remainder spills into its
        // neighbour, and the rounding matches ResolvePixels.
        c = (sumR >> shift) << 16 | (sumG >> shift) << 8 | (sumB >> shift);
      }
      const uint8_t bgra[4] = {uint8_t(c), uint8_t(c >> 8), uint8_t(c >> 16), 0};
      std::memcpy(p, bgra, 4);
    }
  }
}

void ResolveSamples(const FrameContext& frame, const TileScratch& scratch, uint32_t binBegin,
                    int32_t px0, int32_t px1, int32_t py0, int32_t py1, int32_t ox, int32_t oy,
                    const TMeshFrameOutputs& out, int32_t knownFactor) {
  // A known factor is used in place of s.factor without comparing the two, so the caller must pass
  // the frame's own. Any value other than 1, 2 or 4 takes the form that reads it from the frame.
  switch (knownFactor) {
    case 1: return ResolvePixels<1>(frame, scratch, binBegin, px0, px1, py0, py1, ox, oy, out);
    case 2: return ResolvePixels<2>(frame, scratch, binBegin, px0, px1, py0, py1, ox, oy, out);
    case 4: return ResolvePixels<4>(frame, scratch, binBegin, px0, px1, py0, py1, ox, oy, out);
    default: return ResolvePixels<0>(frame, scratch, binBegin, px0, px1, py0, py1, ox, oy, out);
  }
}

}  // namespace world3d::mesh
