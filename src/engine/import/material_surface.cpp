// The importer's material keys read into TMeshMaterial's surface fields
// (material_surface.h states the rules).
#include "engine/import/material_surface.h"

#include <assimp/GltfMaterial.h>
#include <assimp/material.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace world3d {

namespace {

// Reads optional material keys through small helpers that write their output only when the key is
// present and finite, so a caller's preset value serves as the default. CopyMaterialSurface runs
// the alpha, two-sided and highlight steps in turn; each fills its own fields and leaves them as
// they were when the material says nothing. Alpha and highlight each try the glTF-style keys first
// and return, so the general keys cannot overwrite them. Unit clamps to 0..1.
float Unit(float v) { return std::clamp(v, 0.0f, 1.0f); }

bool ReadFloat(const aiMaterial& m, const char* key, unsigned type, unsigned index, float& out) {
  ai_real value = 0;
  if (m.Get(key, type, index, value) != aiReturn_SUCCESS || !std::isfinite(value)) return false;
  out = float(value);
  return true;
}

// One channel that is not finite rejects the whole colour, so a mix of new and default channels
// cannot arise.
bool ReadColor(const aiMaterial& m, const char* key, unsigned type, unsigned index,
               aiColor4D& out) {
  aiColor4D value;
  if (m.Get(key, type, index, value) != aiReturn_SUCCESS) return false;
  if (!std::isfinite(value.r) || !std::isfinite(value.g) || !std::isfinite(value.b) ||
      !std::isfinite(value.a)) {
    return false;
  }
  out = value;
  return true;
}

// The base colour factor (glTF's), else the diffuse colour; white when none.
aiColor4D BaseColor(const aiMaterial& m) {
  aiColor4D color(1, 1, 1, 1);
  // Each AI_MATKEY macro expands to the key, type and index arguments. If both reads fail, color
  // stays white.
  if (!ReadColor(m, AI_MATKEY_BASE_COLOR, color)) ReadColor(m, AI_MATKEY_COLOR_DIFFUSE, color);
  return color;
}

void CopyAlpha(const aiMaterial& m, TMeshMaterial& out) {
  aiString mode;
  // The mere presence of this key selects the glTF rule. A mode other than MASK or BLEND leaves
  // AlphaMode as it was.
  if (m.Get(AI_MATKEY_GLTF_ALPHAMODE, mode) == aiReturn_SUCCESS) {
    out.BaseColorFactor[3] = Unit(BaseColor(m).a);
    if (std::strcmp(mode.C_Str(), "MASK") == 0) {
      out.AlphaMode = TAlphaMode::Mask;
    } else if (std::strcmp(mode.C_Str(), "BLEND") == 0) {
      out.AlphaMode = TAlphaMode::Blend;
    }
    float cutoff = 0.5f;
    if (ReadFloat(m, AI_MATKEY_GLTF_ALPHACUTOFF, cutoff)) out.AlphaCutoff = cutoff;
    return;
  }
  float opacity = 1.0f;
  // An opacity of 1 or more changes nothing; 0.3 gives alpha 0.3 and blending.
  if (ReadFloat(m, AI_MATKEY_OPACITY, opacity) && opacity < 1.0f) {
    out.BaseColorFactor[3] = Unit(opacity);
    out.AlphaMode = TAlphaMode::Blend;
  }
}

void CopySpecular(const aiMaterial& m, TMeshMaterial& out) {
  float roughness = 1.0f;
  if (ReadFloat(m, AI_MATKEY_ROUGHNESS_FACTOR, roughness)) {
    float metallic = 0.0f;
    if (!ReadFloat(m, AI_MATKEY_METALLIC_FACTOR, metallic)) metallic = 1.0f;  // glTF's default
    metallic = Unit(metallic);
    const aiColor4D base = BaseColor(m);
    const float channels[3] = {base.r, base.g, base.b};
    for (int i = 0; i < 3; ++i) {
      // With metallic 0.5 and a base channel of 0.8, this is 0.04 * 0.5 + 0.8 * 0.5 = 0.42.
      out.SpecularColor[i] = Unit(0.04f * (1.0f - metallic) + Unit(channels[i]) * metallic);
    }
    out.Shininess = ShininessOfRoughness(roughness);
    return;
  }
  aiColor4D specular(0, 0, 0, 1);
  float shininess = 0.0f;
  // Both keys are needed: a specular colour without an exponent, or the reverse, sets no
  // highlight.
  if (ReadColor(m, AI_MATKEY_COLOR_SPECULAR, specular) &&
      ReadFloat(m, AI_MATKEY_SHININESS, shininess)) {
    out.SpecularColor = {Unit(specular.r), Unit(specular.g), Unit(specular.b)};
    out.Shininess = std::clamp(shininess, 0.0f, 1000.0f);
  }
}

}  // namespace

float ShininessOfRoughness(float ARoughness) {
  const double r = std::clamp(double(ARoughness), 0.0, 1.0);
  const double r4 = r * r * r * r;
  // 2 / 1002 is the r^4 at which the formula reaches 1000, so smaller values stop here, and r = 0
  // never gets to the division. Roughness 0.5 gives 2 / 0.0625 - 2 = 30; 0.2 gives r^4 = 0.0016
  // and so 1000.
  if (!(r4 > 2.0 / 1002.0)) return 1000.0f;
  return float(2.0 / r4 - 2.0);
}

void CopyMaterialSurface(const aiMaterial& AMaterial, TMeshMaterial& AOut) {
  CopyAlpha(AMaterial, AOut);
  int twoSided = 0;
  if (AMaterial.Get(AI_MATKEY_TWOSIDED, twoSided) == aiReturn_SUCCESS) AOut.DoubleSided = twoSided != 0;
  CopySpecular(AMaterial, AOut);
}

// ImportedToTriangleMesh keeps the materials when this holds for one mesh, even if no image can be
// used.
bool HasSurface(const TMeshMaterial& AMaterial) {
  return AMaterial.CutsOut() || AMaterial.DoubleSided || AMaterial.HasSpecular();
}

}  // namespace world3d
