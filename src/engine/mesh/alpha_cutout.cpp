// Alpha cut-outs in the depth pass, one sample at a time.
#include "engine/mesh/alpha_cutout.h"

#include "engine/mesh/sample_weights.h"

namespace world3d::mesh {

namespace {

// CutoutOf gathers a triangle's alpha inputs from its slot and material, and CutoutSamples then
// tests its samples with them, so it must run only after CutoutOf has returned true. Samples walks
// the box row by row, stepping integer edge values and testing coverage, then depth, then alpha,
// so the texture is read only for samples that could win.
template <bool kPiece>
void Samples(const TriangleSetup& t, const Cutout& cutout, int32_t sx0, int32_t sx1, int32_t sy0,
             int32_t sy1, float* depth, uint32_t* entry, std::size_t stride) {
  constexpr float kBy255 = 1.0f / 255.0f;
  for (int32_t sy = sy0; sy <= sy1; ++sy) {
    int64_t e[3];
    for (int i = 0; i < 3; ++i) e[i] = t.Edge(i, sx0, sy);
    float* depthRow = depth + std::size_t(sy - sy0) * stride;
    uint32_t* entryRow = entry + std::size_t(sy - sy0) * stride;
    for (int32_t x = 0; x <= sx1 - sx0; ++x) {
      // The bias enters this test alone; depth and texture weights use the unbiased edge values.
      const bool inside = e[0] - t.bias[0] >= 0 && e[1] - t.bias[1] >= 0 && e[2] - t.bias[2] >= 0;
      if (inside) {
        const float iw =
            (float(e[0]) * t.depthK[0] + float(e[1]) * t.depthK[1]) + float(e[2]) * t.depthK[2];
        // Larger is nearer, and a tie keeps the earlier entry.
        if (iw > depthRow[x]) {
          float alpha = cutout.alpha;
          if (cutout.texture) {
            const TexelColor texel =
                TexelAt(*cutout.texture, cutout.wraps, cutout.uv, WeightsAt<kPiece>(t, e),
                        cutout.factor);
            // With a factor alpha of 0.5, a texel alpha of 128 gives about 0.25, cut out at a
            // cut-off of 0.5.
            alpha = alpha * (texel.A * kBy255);
          }
          if (alpha >= cutout.cutoff) {
            depthRow[x] = iw;
            entryRow[x] = t.entry;
          }
        }
      }
      // Stepped for rejected samples too, or later columns would test the wrong position.
      for (int i = 0; i < 3; ++i) e[i] += t.stepX[i];
    }
  }
}

}  // namespace

bool CutoutOf(const FrameContext& frame, const TriangleSetup& t, Cutout& out) {
  const FrameSetup& s = *frame.setup;
  if (!s.materials) return false;
  const MeshSlot& slot = frame.SlotOfTriangle(t.triangle);
  const TMeshMaterial* material = FrameMaterial(s, slot, t.triangle);
  if (material == nullptr || !material->CutsOut()) return false;
  const TTriangleMesh& mesh = *slot.mesh;
  // Cleared first because out may still hold another triangle's texture; wraps and uv count only
  // when it is set.
  out.texture = nullptr;
  if (material->BaseColorTexture && !mesh.TexCoords().empty() && s.textures) {
    out.texture = material->BaseColorTexture.get();
    out.wraps = {material->WrapS, material->WrapT};
    // Triangle 105 in a slot starting at 100 is the mesh's triangle 5, with indices 15 to 17.
    const uint32_t* idx = mesh.Indices().data() + 3 * std::size_t(t.triangle - slot.firstTriangle);
    for (int i = 0; i < 3; ++i) out.uv[i] = mesh.TexCoords()[idx[i]];
  }
  out.alpha = material->BaseColorFactor[3];
  out.cutoff = material->Cutoff();
  out.factor = s.factor;
  return true;
}

void CutoutSamples(const TriangleSetup& t, const Cutout& cutout, int32_t sx0, int32_t sx1,
                   int32_t sy0, int32_t sy1, float* depth, uint32_t* entry, std::size_t stride) {
  if (t.piece) {
    Samples<true>(t, cutout, sx0, sx1, sy0, sy1, depth, entry, stride);
  } else {
    Samples<false>(t, cutout, sx0, sx1, sy0, sy1, depth, entry, stride);
  }
}

}  // namespace world3d::mesh
