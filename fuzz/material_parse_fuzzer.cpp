// Fuzz target: material parsing on any bytes. The first byte chooses what
// the rest is: MTL text (Kd, Ks, Ns, d, Tr, map_Kd and any garbage), a PLY
// header (its comment TextureFile lines), or an importer's material whose
// keys (alpha mode and cut-off, two sides, colours, opacity, roughness,
// metallic, shininess) take values from the bytes, extremes included.
// Checked: every material comes out with finite values in their stated
// ranges, a mesh takes it (TTriangleMesh::Make does not refuse it), and a
// texture name holds no line end. Seeds in corpus/material_parse.
#include <assimp/GltfMaterial.h>
#include <assimp/material.h>

#include <cmath>
#include <cstdlib>
#include <span>
#include <string>

#include "engine/import/material_surface.h"
#include "engine/readers/mtl_colors.h"
#include "engine/readers/ply_header.h"
#include "fuzz_input.h"
#include "world3d/triangle_mesh.h"

namespace {

using world3d::TMeshMaterial;

void Require(bool condition) {
  if (!condition) std::abort();
}

bool Within(float v, float low, float high) { return std::isfinite(v) && v >= low && v <= high; }

// What every parser promises of a material, and a mesh that takes it.
void CheckMaterial(const TMeshMaterial& m) {
  for (float c : m.SpecularColor) Require(Within(c, 0.0f, 1.0f));
  Require(Within(m.Shininess, 0.0f, 1000.0f));
  Require(Within(m.BaseColorFactor[3], 0.0f, 1.0f));
  Require(std::isfinite(m.AlphaCutoff));
  Require(m.BaseColorTextureFile.find('\n') == std::string::npos);
  world3d::TTriangleMeshData data;
  data.Positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  data.Indices = {0, 1, 2};
  data.Materials = {m};
  world3d::TTriangleMesh::Make(std::move(data), 1);
}

void ParseMtl(std::string_view text) {
  world3d::MtlColors mtl;
  mtl.AddText(text);
  for (const std::string& name : mtl.MaterialNames()) CheckMaterial(mtl.MaterialOf(name));
}

void ParsePly(std::string_view text) {
  world3d::PlyHeader header;
  std::string reason;
  if (world3d::ParsePlyHeader(std::span<const char>(text.data(), text.size()), header, reason)) {
    Require(header.TextureFile.find('\n') == std::string::npos);
  }
}

// A value for a float key: ordinary ones mostly, extremes sometimes.
float KeyValue(world3d::fuzz::FuzzInput& in) { return in.Coordinate(1); }

void ImportMaterial(world3d::fuzz::FuzzInput& in) {
  aiMaterial material;
  const uint8_t keys = in.Byte();
  if (keys & 1) {
    const char* modes[] = {"OPAQUE", "MASK", "BLEND", "mask", ""};
    const aiString mode(modes[in.IntInRange(0, 4)]);
    material.AddProperty(&mode, AI_MATKEY_GLTF_ALPHAMODE);
    const float cutoff = KeyValue(in);
    material.AddProperty(&cutoff, 1, AI_MATKEY_GLTF_ALPHACUTOFF);
  }
  if (keys & 2) {
    const int twoSided = in.IntInRange(-1, 2);
    material.AddProperty(&twoSided, 1, AI_MATKEY_TWOSIDED);
  }
  if (keys & 4) {
    const aiColor4D base(KeyValue(in), KeyValue(in), KeyValue(in), KeyValue(in));
    material.AddProperty(&base, 1, AI_MATKEY_BASE_COLOR);
  }
  if (keys & 8) {
    const float opacity = KeyValue(in);
    material.AddProperty(&opacity, 1, AI_MATKEY_OPACITY);
  }
  if (keys & 16) {
    const float roughness = KeyValue(in), metallic = KeyValue(in);
    material.AddProperty(&roughness, 1, AI_MATKEY_ROUGHNESS_FACTOR);
    if (keys & 32) material.AddProperty(&metallic, 1, AI_MATKEY_METALLIC_FACTOR);
  }
  if (keys & 64) {
    const aiColor4D specular(KeyValue(in), KeyValue(in), KeyValue(in), 1.0f);
    const float shininess = KeyValue(in);
    material.AddProperty(&specular, 1, AI_MATKEY_COLOR_SPECULAR);
    material.AddProperty(&shininess, 1, AI_MATKEY_SHININESS);
  }
  TMeshMaterial out;
  world3d::CopyMaterialSurface(material, out);
  CheckMaterial(out);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  switch (data[0] % 3) {
    case 0: ParseMtl(text); break;
    case 1: ParsePly(text); break;
    default: {
      world3d::fuzz::FuzzInput in(data + 1, size - 1);
      ImportMaterial(in);
    }
  }
  return 0;
}
