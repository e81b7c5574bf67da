// Shading of one tile: every covered sample shaded once, row by row in
// runs of samples of one triangle (its set-up and colours made ready once
// for the run, its edge functions stepped along it), or under
// supersampling each triangle once per pixel (ShadePixels); then the
// tile's pixels resolved from its samples (pixel_resolve.h).
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

#include "engine/mesh/mesh_raster.h"
#include "engine/mesh/pixel_resolve.h"
#include "engine/mesh/sample_weights.h"
#include "engine/mesh/shade_rows.h"
#include "engine/mesh/specular_light.h"
#include "engine/texture/texture_sampling.h"

namespace world3d::mesh {

namespace {

struct Rgb {
  float r, g, b;
};

Rgb Unpack(uint32_t c) {
  return {float((c >> 16) & 0xFF), float((c >> 8) & 0xFF), float(c & 0xFF)};
}

// Levels scale colours by level * (1 / 255) (one rounding of the constant,
// then products: the same bits everywhere).
constexpr float kBy255 = 1.0f / 255.0f;

uint32_t Channel(float v) {
  if (!(v > 0.0f)) return 0;
  if (v >= 255.0f) return 255;
  return uint32_t(v);
}

// A colour lit to a level by the caller's coloring: its key made from the
// channels as drawn, the level truncated.
uint32_t KeyOf(const TMeshLevelColoring& coloring, const Rgb& c) {
  return coloring.KeyOf((Channel(c.r) << 16) | (Channel(c.g) << 8) | Channel(c.b));
}

uint32_t LitBy(const TMeshLevelColoring& coloring, uint32_t key, float level) {
  return coloring.Lit(key, Channel(level)) & 0xFFFFFFu;
}

// Runs shorter than a vector are shaded in the plain form.
constexpr int32_t kSimdRun = 4;

// What a triangle's samples share, made once per run of samples.
struct Shader {
  const FrameContext* frame;
  TriangleSetup own;              // set up here when the tile's cache has it not
  const TriangleSetup* setup = nullptr;
  const MeshSlot* slot = nullptr;
  uint32_t local = 0;       // triangle in its mesh
  uint32_t vertex[3];       // global vertex numbers of the corners
  Rgb color[3];             // per corner (all three the same without vertex colours)
  bool perCorner = false;
  float flatLevel = 0.0f;
  uint32_t flatColor = 0;
  uint32_t colorKey = 0;  // Phong with a coloring, one colour: its key
  // What the SIMD runs of a whole triangle read; its lit colours (colour
  // times level / 255 per corner) are Gouraud's in either form.
  SimdRun vectors;
  // The triangle's texture, or null, with its corners' coordinates.
  const TTexture* texture = nullptr;
  TextureWraps wraps;
  TTexCoord uv[3];
  // Its material's surface: -1 lights the back of a two-sided triangle
  // with the turned normal; a highlight (none with a caller's coloring):
  // its colour times the level of specular_light.h, added after the
  // diffuse light and the texture, Phong's per sample, Gouraud's per corner
  // (interpolated), Flat's per face. Either keeps the triangle in the plain
  // form.
  float normalSign = 1.0f;
  bool highlight = false;
  float specular[3] = {0, 0, 0};  // the material's colour
  float shininess = 0.0f;
  Rgb cornerHighlight[3];         // Gouraud
  Rgb flatHighlight{0, 0, 0};     // Flat
  bool plainOnly = false;

  bool Prepare(const TileScratch& tile, uint32_t binBegin, uint32_t position) {
    if (position < kSetupCache) {
      if (!tile.setupOk[position]) return false;
      setup = &tile.setups[position];
    } else {
      if (!SetupEntry(*frame, frame->scratch->bins[binBegin + position], own)) return false;
      setup = &own;
    }
    // Mostly the mesh of the triangle this shader had before.
    if (!slot || setup->triangle < slot->firstTriangle ||
        setup->triangle - slot->firstTriangle >= slot->mesh->TriangleCount()) {
      slot = &frame->SlotOfTriangle(setup->triangle);
    }
    local = setup->triangle - slot->firstTriangle;
    const TTriangleMesh& m = *slot->mesh;
    const uint32_t* idx = m.Indices().data() + 3 * std::size_t(local);
    for (int i = 0; i < 3; ++i) vertex[i] = slot->firstVertex + idx[i];
    perCorner = false;
    texture = nullptr;
    const TMeshMaterial* material = m.MaterialOf(local);
    if (material && material->BaseColorTexture && !m.TexCoords().empty() &&
        frame->setup->textures) {
      texture = material->BaseColorTexture.get();
      wraps = {material->WrapS, material->WrapT};
      for (int i = 0; i < 3; ++i) uv[i] = m.TexCoords()[idx[i]];
    }
    if (!m.FaceColors().empty()) {
      color[0] = color[1] = color[2] = Unpack(m.FaceColors()[local]);
    } else if (!m.VertexColors().empty()) {
      for (int i = 0; i < 3; ++i) color[i] = Unpack(m.VertexColors()[idx[i]]);
      perCorner = true;
    } else {
      color[0] = color[1] = color[2] = Unpack(m.Color());
    }
    const FrameSetup& s = *frame->setup;
    const VertexScratch& v = frame->scratch->vertices;
    PrepareSurface(s.materials ? material : nullptr);
    if (s.shading == TMeshShading::Flat) {
      flatLevel = setup->flatLevel;  // made by the set-up
      if (normalSign < 0.0f) flatLevel = FlatLightLevel(s, v, vertex, -1.0f);
      if (highlight) {
        const float level = FlatSpecularLevel(s, v, vertex, normalSign, shininess);
        flatHighlight = {specular[0] * level, specular[1] * level, specular[2] * level};
      }
      if (perCorner) {
        const Rgb mean{(color[0].r + color[1].r + color[2].r) / 3.0f,
                       (color[0].g + color[1].g + color[2].g) / 3.0f,
                       (color[0].b + color[1].b + color[2].b) / 3.0f};
        color[0] = color[1] = color[2] = mean;
        perCorner = false;
      }
      flatColor = s.coloring ? LitBy(*s.coloring, KeyOf(*s.coloring, color[0]), flatLevel)
                              : (Channel(color[0].r * flatLevel * kBy255) << 16) |
                                    (Channel(color[0].g * flatLevel * kBy255) << 8) |
                                    Channel(color[0].b * flatLevel * kBy255);
      if (highlight) flatColor = Lit(color[0], flatLevel, flatHighlight);
    } else if (s.shading == TMeshShading::Gouraud) {
      for (int i = 0; i < 3; ++i) {
        const uint32_t q = vertex[i];
        const float l = normalSign < 0.0f
                            ? LightLevel(s, -v.nx[q], -v.ny[q], -v.nz[q], v.x[q], v.y[q], v.z[q])
                            : v.level[q];
        if (highlight) {
          const float h = SpecularLevel(s, normalSign * v.nx[q], normalSign * v.ny[q],
                                        normalSign * v.nz[q], v.x[q], v.y[q], v.z[q], shininess);
          cornerHighlight[i] = {specular[0] * h, specular[1] * h, specular[2] * h};
        }
        if (s.coloring) {
          const Rgb lit = Unpack(LitBy(*s.coloring, KeyOf(*s.coloring, color[i]), l));
          vectors.litR[i] = lit.r;
          vectors.litG[i] = lit.g;
          vectors.litB[i] = lit.b;
        } else {
          vectors.litR[i] = color[i].r * l * kBy255;
          vectors.litG[i] = color[i].g * l * kBy255;
          vectors.litB[i] = color[i].b * l * kBy255;
        }
      }
    } else if (s.coloring && !perCorner) {
      colorKey = KeyOf(*s.coloring, color[0]);
    }
    if (s.shading != TMeshShading::Flat && !setup->piece) PrepareVectors();
    return true;
  }

  // The material's part in the triangle's colours and light (see the
  // members above); material is null where the frame has no surfaces.
  void PrepareSurface(const TMeshMaterial* material) {
    normalSign = 1.0f;
    highlight = false;
    plainOnly = false;
    if (material == nullptr) return;
    const auto& f = material->BaseColorFactor;
    if (f[0] != 1.0f || f[1] != 1.0f || f[2] != 1.0f) {
      for (Rgb& c : color) c = {c.r * f[0], c.g * f[1], c.b * f[2]};
    }
    if (material->DoubleSided && setup->Back()) normalSign = -1.0f;
    highlight = material->HasSpecular() && frame->setup->coloring == nullptr;
    if (highlight) {
      for (int i = 0; i < 3; ++i) specular[i] = material->SpecularColor[i];
      shininess = material->Shininess;
    }
    plainOnly = normalSign < 0.0f || highlight;
  }

  // Gouraud's highlights of the corners, interpolated, added to c.
  void AddCornerHighlights(const float b[3], Rgb& c) const {
    const Rgb* h = cornerHighlight;
    c.r += (b[0] * h[0].r + b[1] * h[1].r) + b[2] * h[2].r;
    c.g += (b[0] * h[0].g + b[1] * h[1].g) + b[2] * h[2].g;
    c.b += (b[0] * h[0].b + b[1] * h[1].b) + b[2] * h[2].b;
  }

  // Colour c lit to level, the highlight added after the diffuse light.
  static uint32_t Lit(const Rgb& c, float level, const Rgb& added) {
    return (Channel(c.r * level * kBy255 + added.r) << 16) |
           (Channel(c.g * level * kBy255 + added.g) << 8) |
           Channel(c.b * level * kBy255 + added.b);
  }

  // Phong's light at a sample of weights b: the diffuse level, and the
  // highlight where there is one (else zero).
  float PhongLevel(const float b[3], Rgb& added) const {
    const VertexScratch& v = frame->scratch->vertices;
    const uint32_t* q = vertex;
    const auto at = [&](const std::vector<float>& a) {
      return (b[0] * a[q[0]] + b[1] * a[q[1]]) + b[2] * a[q[2]];
    };
    float nx = at(v.nx), ny = at(v.ny), nz = at(v.nz);
    if (normalSign < 0.0f) {
      nx = -nx;
      ny = -ny;
      nz = -nz;
    }
    const float px = at(v.x), py = at(v.y), pz = at(v.z);
    added = {0, 0, 0};
    if (highlight) {
      const float h = SpecularLevel(*frame->setup, nx, ny, nz, px, py, pz, shininess);
      added = {specular[0] * h, specular[1] * h, specular[2] * h};
    }
    return LightLevel(*frame->setup, nx, ny, nz, px, py, pz);
  }

  void PrepareVectors() {
    const FrameSetup& s = *frame->setup;
    const VertexScratch& v = frame->scratch->vertices;
    vectors.stepX = setup->stepX;
    vectors.k = setup->k;
    for (int i = 0; i < 3; ++i) vectors.setupCorner[setup->corner[i]] = i;
    for (int c = 0; c < 3; ++c) {
      vectors.colorR[c] = color[c].r;
      vectors.colorG[c] = color[c].g;
      vectors.colorB[c] = color[c].b;
    }
    vectors.perCorner = perCorner;
    if (s.shading == TMeshShading::Phong) {
      for (int c = 0; c < 3; ++c) {
        const uint32_t q = vertex[c];
        vectors.nx[c] = v.nx[q];
        vectors.ny[c] = v.ny[q];
        vectors.nz[c] = v.nz[q];
        vectors.px[c] = v.x[q];
        vectors.py[c] = v.y[q];
        vectors.pz[c] = v.z[q];
      }
      vectors.frame = &s;
    }
  }

  // The colour, RGB order, of the sample whose edge functions are e (the
  // set-up's corners): 1/w of each corner from them, barycentric
  // coordinates in the whole triangle, then the light.
  template <TMeshShading kShading, bool kPiece>
  uint32_t ColorAt(const int64_t e[3]) const {
    if (texture) return TexturedColorAt<kShading, kPiece>(e);
    if constexpr (kShading == TMeshShading::Flat) {
      return flatColor;
    } else {
      const TriangleSetup& t = *setup;
      float p[3];
      for (int i = 0; i < 3; ++i) p[i] = float(e[i]) * t.k[i];
      const float sum = (p[0] + p[1]) + p[2];
      const float inverse = 1.0f / sum;
      float b[3] = {0.0f, 0.0f, 0.0f};
      for (int i = 0; i < 3; ++i) {
        const float bi = p[i] * inverse;
        if constexpr (kPiece) {
          for (int k = 0; k < 3; ++k) b[k] += bi * t.piece->bary[t.corner[i]][k];
        } else {
          b[t.corner[i]] += bi;
        }
      }
      Rgb c;
      if constexpr (kShading == TMeshShading::Gouraud) {
        const float* r = vectors.litR;
        const float* g = vectors.litG;
        const float* bl = vectors.litB;
        c.r = (b[0] * r[0] + b[1] * r[1]) + b[2] * r[2];
        c.g = (b[0] * g[0] + b[1] * g[1]) + b[2] * g[2];
        c.b = (b[0] * bl[0] + b[1] * bl[1]) + b[2] * bl[2];
        if (highlight) AddCornerHighlights(b, c);
        return (Channel(c.r) << 16) | (Channel(c.g) << 8) | Channel(c.b);
      } else {
        if (perCorner) {
          c.r = (b[0] * color[0].r + b[1] * color[1].r) + b[2] * color[2].r;
          c.g = (b[0] * color[0].g + b[1] * color[1].g) + b[2] * color[2].g;
          c.b = (b[0] * color[0].b + b[1] * color[1].b) + b[2] * color[2].b;
        } else {
          c = color[0];
        }
        Rgb added;
        const float level = PhongLevel(b, added);
        if (const TMeshLevelColoring* coloring = frame->setup->coloring) {
          return LitBy(*coloring, perCorner ? KeyOf(*coloring, c) : colorKey, level);
        }
        if (highlight) return Lit(c, level, added);
        return (Channel(c.r * level * kBy255) << 16) | (Channel(c.g * level * kBy255) << 8) |
               Channel(c.b * level * kBy255);
      }
    }
  }

  // A textured triangle's sample: the perspective-correct barycentric
  // coordinates and their exact derivatives across the screen (from the
  // edge functions' steps), the texture coordinate and its steps across a
  // pixel (GL's level of detail is per pixel, whatever the supersampling),
  // the texture read trilinearly, and the base colour multiplied by it
  // before the light (Gouraud: the lit colour multiplied, as GL modulates).
  template <TMeshShading kShading, bool kPiece>
  uint32_t TexturedColorAt(const int64_t e[3]) const {
    const SampleWeights weights = WeightsAt<kPiece>(*setup, e);
    const float* b = weights.b;
    const auto mix = [](const float* w, float a0, float a1, float a2) { return Mix(w, a0, a1, a2); };
    const TexelColor texel = TexelAt(*texture, wraps, uv, weights, frame->setup->factor);
    const TMeshLevelColoring* coloring = frame->setup->coloring;
    if constexpr (kShading == TMeshShading::Gouraud) {
      const Rgb lit{mix(b, vectors.litR[0], vectors.litR[1], vectors.litR[2]),
                    mix(b, vectors.litG[0], vectors.litG[1], vectors.litG[2]),
                    mix(b, vectors.litB[0], vectors.litB[1], vectors.litB[2])};
      if (highlight) {
        Rgb c{lit.r * texel.R * kBy255, lit.g * texel.G * kBy255, lit.b * texel.B * kBy255};
        AddCornerHighlights(b, c);
        return (Channel(c.r) << 16) | (Channel(c.g) << 8) | Channel(c.b);
      }
      return (Channel(lit.r * texel.R * kBy255) << 16) | (Channel(lit.g * texel.G * kBy255) << 8) |
             Channel(lit.b * texel.B * kBy255);
    } else {
      Rgb c = color[0];
      if (perCorner) {
        c = {mix(b, color[0].r, color[1].r, color[2].r), mix(b, color[0].g, color[1].g, color[2].g),
             mix(b, color[0].b, color[1].b, color[2].b)};
      }
      c = {c.r * texel.R * kBy255, c.g * texel.G * kBy255, c.b * texel.B * kBy255};
      float level = flatLevel;
      Rgb added = flatHighlight;
      if constexpr (kShading == TMeshShading::Phong) level = PhongLevel(b, added);
      if (coloring) return LitBy(*coloring, KeyOf(*coloring, c), level);
      if (highlight) return Lit(c, level, added);
      return (Channel(c.r * level * kBy255) << 16) | (Channel(c.g * level * kBy255) << 8) |
             Channel(c.b * level * kBy255);
    }
  }

  // The plain form: samples sx0, sx0 + step, ... (count of them) of row sy
  // into out, one after another, the edge functions stepped along the row.
  template <TMeshShading kShading, bool kPiece>
  void PlainRunOf(int32_t sx0, int32_t sy, int32_t count, int32_t step, uint32_t* out) const {
    const TriangleSetup& t = *setup;
    int64_t e[3], stepX[3];
    for (int i = 0; i < 3; ++i) {
      e[i] = t.Edge(i, sx0, sy);
      stepX[i] = t.stepX[i] * step;
    }
    for (int32_t j = 0; j < count; ++j) {
      out[j] = ColorAt<kShading, kPiece>(e);
      for (int i = 0; i < 3; ++i) e[i] += stepX[i];
    }
  }

  void PlainRun(int32_t sx0, int32_t sy, int32_t count, uint32_t* out, int32_t step = 1) const {
    const bool piece = setup->piece != nullptr;
    switch (frame->setup->shading) {
      case TMeshShading::Flat:
        return piece && texture ? PlainRunOf<TMeshShading::Flat, true>(sx0, sy, count, step, out)
                                : PlainRunOf<TMeshShading::Flat, false>(sx0, sy, count, step, out);
      case TMeshShading::Gouraud:
        return piece ? PlainRunOf<TMeshShading::Gouraud, true>(sx0, sy, count, step, out)
                     : PlainRunOf<TMeshShading::Gouraud, false>(sx0, sy, count, step, out);
      case TMeshShading::Phong:
        return piece ? PlainRunOf<TMeshShading::Phong, true>(sx0, sy, count, step, out)
                     : PlainRunOf<TMeshShading::Phong, false>(sx0, sy, count, step, out);
    }
  }

  // The same run, whole triangles' Gouraud and Phong samples in SIMD where
  // their numbers allow, as many as fill whole vectors; the rest plain.
  // Phong with a caller's coloring takes its levels from the vectors and
  // turns each into a colour here (with colours per corner: plain).
  void Run(int32_t sx0, int32_t sy, int32_t count, uint32_t* out, int32_t step = 1) {
    const TMeshShading shading = frame->setup->shading;
    const TMeshLevelColoring* coloring = frame->setup->coloring;
    // A textured triangle, or one with a back lit or a highlight, is
    // shaded in the plain form alone.
    const bool vectorised = !texture && !plainOnly && (shading == TMeshShading::Gouraud ||
                            (shading == TMeshShading::Phong && !(coloring && perCorner)));
    if (vectorised && !setup->piece && count >= kSimdRun) {
      for (int i = 0; i < 3; ++i) {
        vectors.e[i] = setup->Edge(i, sx0, sy);
        vectors.stepX[i] = setup->stepX[i] * step;
      }
      vectors.count = count;
      if (ShadeFitsSimd(vectors)) {
        int32_t done = 0;
        if (shading == TMeshShading::Gouraud) {
          done = ShadeGouraudSimd(vectors, out);
        } else if (coloring) {
          done = PhongLevelsSimd(vectors, out);
          // Neighbouring samples mostly share a level: its colour is kept.
          uint32_t level = 256, lit = 0;
          for (int32_t i = 0; i < done; ++i) {
            if (out[i] != level) {
              level = out[i];
              lit = coloring->Lit(colorKey, level) & 0xFFFFFFu;
            }
            out[i] = lit;
          }
        } else {
          done = ShadePhongSimd(vectors, out);
        }
        sx0 += done * step;
        count -= done;
        out += done;
      }
    }
    if (count > 0) PlainRun(sx0, sy, count, out, step);
  }
};

// The last few triangles made ready, by bin position (direct-mapped):
// neighbouring runs take turns among a few small triangles.
class ShaderWays {
 public:
  ShaderWays(const FrameContext& frame, const TileScratch& tile, uint32_t binBegin)
      : tile_(tile), binBegin_(binBegin) {
    for (uint32_t k = 0; k < kWays; ++k) {
      shaders_[k].frame = &frame;
      keys_[k] = kNoEntry;
      ready_[k] = false;
    }
  }

  // The shader of the triangle at bin position e, or null when it is not
  // drawn after all.
  Shader* Of(uint32_t e) {
    const uint32_t way = e % kWays;
    if (keys_[way] != e) {
      keys_[way] = e;
      ready_[way] = shaders_[way].Prepare(tile_, binBegin_, e);
    }
    return ready_[way] ? &shaders_[way] : nullptr;
  }

 private:
  static constexpr uint32_t kWays = 16;
  const TileScratch& tile_;
  uint32_t binBegin_;
  Shader shaders_[kWays];
  uint32_t keys_[kWays];
  bool ready_[kWays];
};

// The colour of every covered sample of the tile's sample box [sx0, sx1) x
// [sy0, sy1) into scratch.color, RGB order: along each row, a run of
// samples of one triangle at a time (one sample at a time in the plain
// form).
void ShadeSamples(const FrameContext& frame, TileScratch& scratch, uint32_t binBegin,
                  int32_t sx0, int32_t sx1, int32_t sy0, int32_t sy1, int32_t ox, int32_t oy) {
  const int32_t stride = frame.setup->tile;
  ShaderWays shaders(frame, scratch, binBegin);
  const bool plain = frame.plain;
  for (int32_t sy = sy0; sy < sy1; ++sy) {
    // The row's samples from the tile's left edge: sample sx is at sx - ox.
    const std::size_t row = std::size_t(sy - oy) * stride;
    const uint32_t* entries = scratch.entry.data() + row;
    uint32_t* colors = scratch.color.data() + row;
    for (int32_t sx = sx0; sx < sx1;) {
      const uint32_t e = entries[sx - ox];
      int32_t end = sx + 1;
      if (!plain) {
        while (end < sx1 && entries[end - ox] == e) ++end;
      }
      if (e != kNoEntry) {
        Shader* shader = shaders.Of(e);
        if (!shader) {
          std::fill(colors + (sx - ox), colors + (end - ox), frame.setup->background);
        } else if (plain) {
          shader->PlainRun(sx, sy, 1, colors + (sx - ox));
        } else {
          shader->Run(sx, sy, end - sx, colors + (sx - ox));
        }
      }
      sx = end;
    }
  }
}

// One pixel's N x N samples in the tile's scratch: sample (i, j) of the
// pixel at at + j * stride + i.
struct PixelSamples {
  std::size_t at;
  int32_t stride, n;
  std::size_t Index(int32_t i, int32_t j) const { return at + std::size_t(j) * stride + i; }
};

// The entry every sample of the pixel has, or kMixed.
constexpr uint32_t kMixed = kNoEntry - 1;
uint32_t UniformEntry(const uint32_t* entries, const PixelSamples& p) {
  const uint32_t first = entries[p.at];
  for (int32_t j = 0; j < p.n; ++j) {
    const uint32_t* row = entries + p.Index(0, j);
    for (int32_t i = 0; i < p.n; ++i) {
      if (row[i] != first) return kMixed;
    }
  }
  return first;
}

void FillPixel(uint32_t* colors, const PixelSamples& p, uint32_t color) {
  for (int32_t j = 0; j < p.n; ++j) std::fill_n(colors + p.Index(0, j), p.n, color);
}

// The colours of a pixel whose samples are of several triangles (or partly
// empty): each triangle shaded once, at the middle sample where it has
// it, else at its first sample row by row, that colour given to all its
// samples of the pixel.
void ShadeMixedPixel(ShaderWays& shaders, TileScratch& scratch, const PixelSamples& p,
                     int32_t sx, int32_t sy, uint32_t background) {
  const uint32_t* entries = scratch.entry.data();
  uint32_t* colors = scratch.color.data();
  constexpr int32_t kMost = 16 * 16;
  uint32_t seen[kMost], shaded[kMost];
  int32_t count = 0;
  const auto colorOf = [&](uint32_t e, int32_t i, int32_t j) {
    for (int32_t k = 0; k < count; ++k) {
      if (seen[k] == e) return shaded[k];
    }
    uint32_t c = background;
    if (Shader* shader = shaders.Of(e)) shader->PlainRun(sx + i, sy + j, 1, &c);
    seen[count] = e;
    shaded[count++] = c;
    return c;
  };
  const int32_t mid = p.n / 2;
  if (const uint32_t e = entries[p.Index(mid, mid)]; e != kNoEntry) colorOf(e, mid, mid);
  for (int32_t j = 0; j < p.n; ++j) {
    for (int32_t i = 0; i < p.n; ++i) {
      const std::size_t at = p.Index(i, j);
      if (entries[at] != kNoEntry) colors[at] = colorOf(entries[at], i, j);
    }
  }
}

// Under supersampling, each triangle shaded once per pixel (depth and
// coverage stay per sample): the colours of every covered sample of the
// tile's pixels [px0, px1) x [py0, py1) into scratch.color, each the
// colour of its triangle at the pixel's middle sample (ShadeMixedPixel for
// the pixels of several triangles). Pixels all of one triangle are shaded
// together along the row, their middle samples N apart (one at a time in
// the plain form). `byPixel`: a pixel all of one triangle, or all empty,
// is written to scratch.pixelColor alone (its samples' colours unset),
// as ResolveShadedPixels reads it.
void ShadePixels(const FrameContext& frame, TileScratch& scratch, uint32_t binBegin,
                 int32_t px0, int32_t px1, int32_t py0, int32_t py1, int32_t ox, int32_t oy,
                 bool byPixel) {
  const int32_t n = frame.setup->factor, mid = n / 2, stride = frame.setup->tile;
  const int32_t pixelStride = stride / n;
  const auto pixelAt = [&](int32_t px, int32_t py) {
    return scratch.pixelColor.data() + std::size_t(py - oy / n) * pixelStride + (px - ox / n);
  };
  const uint32_t background = frame.setup->background;
  ShaderWays shaders(frame, scratch, binBegin);
  const bool plain = frame.plain;
  const uint32_t* entries = scratch.entry.data();
  uint32_t* colors = scratch.color.data();
  constexpr int32_t kMostPixels = 1024 / 2;  // a row of the largest tile
  uint32_t run[kMostPixels];
  const auto pixel = [&](int32_t px, int32_t py) {
    return PixelSamples{std::size_t(py * n - oy) * stride + std::size_t(px * n - ox), stride, n};
  };
  for (int32_t py = py0; py < py1; ++py) {
    // The entry of the pixel that ended the last run, found there already.
    uint32_t carried = kMixed;
    bool isCarried = false;
    for (int32_t px = px0; px < px1;) {
      const PixelSamples first = pixel(px, py);
      const uint32_t e = isCarried ? carried : UniformEntry(entries, first);
      isCarried = false;
      if (e == kMixed) {
        ShadeMixedPixel(shaders, scratch, first, px * n, py * n, background);
        if (byPixel) *pixelAt(px, py) = kMixedPixel;
        ++px;
        continue;
      }
      int32_t end = px + 1;
      if (!plain) {
        for (; end < px1; ++end) {
          const uint32_t next = UniformEntry(entries, pixel(end, py));
          if (next != e) {
            carried = next;
            isCarried = true;
            break;
          }
        }
      }
      const int32_t count = end - px;
      if (e == kNoEntry) {
        if (byPixel) std::fill_n(pixelAt(px, py), count, kEmptyPixel);
      } else {
        Shader* shader = shaders.Of(e);
        uint32_t* to = byPixel ? pixelAt(px, py) : run;
        if (!shader) {
          std::fill_n(to, count, background);
        } else if (plain) {
          shader->PlainRun(px * n + mid, py * n + mid, 1, to);
        } else {
          shader->Run(px * n + mid, py * n + mid, count, to, n);
        }
        if (!byPixel) {
          for (int32_t k = 0; k < count; ++k) FillPixel(colors, pixel(px + k, py), run[k]);
        }
      }
      px = end;
    }
  }
}

}  // namespace

void ShadeTile(const FrameContext& frame, int32_t tile, TileScratch& scratch,
               const TMeshFrameOutputs& out) {
  const FrameSetup& s = *frame.setup;
  const int32_t n = s.factor;
  const int32_t tx = tile % s.tilesX, ty = tile / s.tilesX;
  const int32_t px0 = tx * s.tile / n, py0 = ty * s.tile / n;
  const int32_t px1 = std::min(px0 + s.tile / n, s.width), py1 = std::min(py0 + s.tile / n, s.height);
  const int32_t ox = tx * s.tile, oy = ty * s.tile;
  const uint32_t binBegin = frame.scratch->binStart[tile];
  if (frame.scratch->binStart[tile + 1] == binBegin) {
    FillEmptyTile(s, px0, px1, py0, py1, out);
    return;
  }
  const bool colorAlone =
      out.Color && !(out.Alpha || out.Depth || out.MeshId || out.FaceId || out.Normal);
  // The fast forms' resolves of the colour alone (the plain form resolves
  // every output with the factor read at run time).
  const bool byPixel = !frame.plain && colorAlone && s.shadePerPixel;
  if (out.Color && s.shadePerPixel) {
    ShadePixels(frame, scratch, binBegin, px0, px1, py0, py1, ox, oy, byPixel);
  } else if (out.Color) {
    ShadeSamples(frame, scratch, binBegin, px0 * n, px1 * n, py0 * n, py1 * n, ox, oy);
  }
  if (byPixel) return ResolveShadedPixels(s, scratch, px0, px1, py0, py1, ox, oy, *out.Color);
  const int32_t known = frame.plain ? 0 : n;
  if (known == 1 && colorAlone) {
    return CopySampleColors(s, scratch, px0, px1, py0, py1, ox, oy, *out.Color);
  }
  ResolveSamples(frame, scratch, binBegin, px0, px1, py0, py1, ox, oy, out, known);
}

}  // namespace world3d::mesh
