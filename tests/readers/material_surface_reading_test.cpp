// What the files say of a material's surface: MTL's Ks, Ns, d and Tr as
// the OBJ reader takes them (and as the importer reads the same files),
// and glTF's alphaMode, alphaCutoff, doubleSided and roughness through the
// importer.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "engine/import/material_surface.h"
#include "engine/import/mesh_file_reading.h"
#include "engine/readers/mtl_colors.h"
#include "support/scratch_folder.h"

namespace world3d {
namespace {

using testing::ScratchFolder;

// Each case's lines are appended to the same newmtl m with a red Kd, so an expected value that a
// case doesn't set is what the reader leaves by default: black specular, shininess 0, alpha 1,
// opaque.
TEST(MaterialSurfaceReading, MtlLinesGiveTheSurface) {
  struct Case {
    const char* lines;
    std::array<float, 3> specular;
    float shininess, alpha;
    TAlphaMode mode;
  };
  // Ks with one number fills all three channels, and values are clamped: Ks 2 -1 0.5 gives 1, 0,
  // 0.5, Ns 2000 gives 1000 and d -3 gives 0. Tr is the reverse of d, so Tr 0.25 is alpha 1 - 0.25
  // = 0.75. The last line wins: d 1 after d 0.5 makes the material opaque again.
  const Case cases[] = {
      {"Ks 0.5 0.25 1\nNs 40\n", {0.5f, 0.25f, 1.0f}, 40.0f, 1.0f, TAlphaMode::Opaque},
      {"Ks 0.7\nNs 2000\n", {0.7f, 0.7f, 0.7f}, 1000.0f, 1.0f, TAlphaMode::Opaque},
      {"Ks 2 -1 0.5\n", {1.0f, 0.0f, 0.5f}, 0.0f, 1.0f, TAlphaMode::Opaque},
      {"d 0.25\n", {0, 0, 0}, 0.0f, 0.25f, TAlphaMode::Blend},
      {"Tr 0.25\n", {0, 0, 0}, 0.0f, 0.75f, TAlphaMode::Blend},
      {"d 0.5\nd 1\n", {0, 0, 0}, 0.0f, 1.0f, TAlphaMode::Opaque},
      {"d -3\n", {0, 0, 0}, 0.0f, 0.0f, TAlphaMode::Blend},
      // Lines that do not read, or not as finite numbers, leave the material.
      {"Ks nan 0 0\nNs inf\nd\nTr x\nKs\n", {0, 0, 0}, 0.0f, 1.0f, TAlphaMode::Opaque},
  };
  for (const Case& c : cases) {
    // A fresh reader for each case, since all of them name their material m.
    MtlColors mtl;
    mtl.AddText(std::string("newmtl m\nKd 1 0 0\n") + c.lines);
    const TMeshMaterial m = mtl.MaterialOf("m");
    EXPECT_EQ(m.Name, "m");
    EXPECT_EQ(m.SpecularColor, c.specular) << c.lines;
    EXPECT_EQ(m.Shininess, c.shininess) << c.lines;
    // Kd stays out of the factor, whose colour is white; only the fourth number, the alpha,
    // follows d or Tr. The red is asked for through ColorOf.
    EXPECT_EQ(m.BaseColorFactor, (std::array<float, 4>{1, 1, 1, c.alpha})) << c.lines;
    EXPECT_EQ(m.AlphaMode, c.mode) << c.lines;
    EXPECT_EQ(mtl.ColorOf("m"), 0xFF0000u) << c.lines;
  }
  // Lines before any newmtl belong to no material.
  MtlColors loose;
  // The three lines are well formed, so only the lack of a newmtl can keep AnyMaterial false.
  loose.AddText("Ks 1 1 1\nNs 10\nd 0.5\n");
  EXPECT_FALSE(loose.AnyMaterial());
}

// An OBJ file's faces take their material's surface by usemtl, from the
// fast reader as from the importer.
TEST(MaterialSurfaceReading, ObjFacesTakeTheirMaterialsAsTheImporterReadsThem) {
  ScratchFolder folder;
  // The stream is a temporary that closes at the end of its statement, so the whole file is on
  // disk before a reader opens it. The same holds for the OBJ below.
  std::ofstream(folder.File("shiny.mtl")) << "newmtl shiny\nKd 0.5 0.5 0.5\nKs 0.5 0.5 0.5\n"
                                          << "Ns 64\nnewmtl glass\nKd 1 1 1\nd 0.3\n"
                                          << "newmtl matte\nKd 0 1 0\n";
  std::ofstream(folder.File("three.obj"))
      << "mtllib shiny.mtl\nv 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\n"
      << "usemtl shiny\nf 1 2 3\nusemtl glass\nf 1 3 4\nusemtl matte\nf 1 2 4\n";
  TTriangleMeshData fast, imported;
  std::string error;
  ASSERT_TRUE(ReadTriangleMeshFile(folder.File("three.obj"), {}, MachineLoadBudget(), fast, error))
      << error;
  // The same file read past the choice of reader, straight through the importer, to be held to the
  // same expectations.
  ASSERT_TRUE(
      ImportTriangleMeshFile(folder.File("three.obj"), {}, MachineLoadBudget(), imported, error))
      << error;
  for (const TTriangleMeshData* data : {&fast, &imported}) {
    const char* path = data == &fast ? "fast reader" : "importer";
    ASSERT_EQ(data->Indices.size(), 9u) << path;
    ASSERT_FALSE(data->Materials.empty()) << path;
    // Materials are looked up by triangle, so the two readers may number them differently. Empty
    // FaceMaterials means that every face has material 0.
    const auto materialOf = [&](std::size_t t) -> const TMeshMaterial& {
      return data->Materials[data->FaceMaterials.empty() ? 0 : data->FaceMaterials[t]];
    };
    EXPECT_EQ(materialOf(0).SpecularColor, (std::array<float, 3>{0.5f, 0.5f, 0.5f})) << path;
    EXPECT_EQ(materialOf(0).Shininess, 64.0f) << path;
    EXPECT_EQ(materialOf(0).AlphaMode, TAlphaMode::Opaque) << path;
    EXPECT_EQ(materialOf(1).AlphaMode, TAlphaMode::Blend) << path;
    EXPECT_NEAR(materialOf(1).BaseColorFactor[3], 0.3f, 1e-6f) << path;
    // Neither glass nor matte has a Ks line, so the highlight of shiny, read before them, must not
    // carry over.
    EXPECT_FALSE(materialOf(1).HasSpecular()) << path;
    EXPECT_FALSE(materialOf(2).HasSpecular()) << path;
    EXPECT_EQ(materialOf(2).AlphaMode, TAlphaMode::Opaque) << path;
  }
}

// A square of two triangles whose positions (4 x VEC3 float, 48 bytes) and
// indices (0 1 2 0 2 3, uint16, 12 bytes) are one data-URI buffer; each
// triangle a primitive with its own material.
constexpr const char* kTwoMaterialGltf = R"({
  "asset": {"version": "2.0"},
  "scene": 0, "scenes": [{"nodes": [0]}], "nodes": [{"mesh": 0}],
  "buffers": [{"byteLength": 60, "uri": "data:application/octet-stream;base64,AACAvwAAgL8AAAAAAACAPwAAgL8AAAAAAACAPwAAgD8AAAAAAACAvwAAgD8AAAAAAAABAAIAAAACAAMA"}],
  "bufferViews": [{"buffer": 0, "byteOffset": 0, "byteLength": 48},
                  {"buffer": 0, "byteOffset": 48, "byteLength": 12}],
  "accessors": [
    {"bufferView": 0, "componentType": 5126, "count": 4, "type": "VEC3",
     "min": [-1, -1, 0], "max": [1, 1, 0]},
    {"bufferView": 1, "byteOffset": 0, "componentType": 5123, "count": 3, "type": "SCALAR"},
    {"bufferView": 1, "byteOffset": 6, "componentType": 5123, "count": 3, "type": "SCALAR"}],
  "materials": [
    {"name": "leaf", "alphaMode": "MASK", "alphaCutoff": 0.3, "doubleSided": true,
     "pbrMetallicRoughness": {"baseColorFactor": [1, 1, 1, 0.8], "metallicFactor": 0,
                              "roughnessFactor": 0.5}},
    {"name": "glass", "alphaMode": "BLEND",
     "pbrMetallicRoughness": {"baseColorFactor": [0.2, 0.4, 0.6, 0.25], "metallicFactor": 1,
                              "roughnessFactor": 0.25}}],
  "meshes": [{"primitives": [{"attributes": {"POSITION": 0}, "indices": 1, "material": 0},
                             {"attributes": {"POSITION": 0}, "indices": 2, "material": 1}]}]
})";

TEST(MaterialSurfaceReading, GltfAlphaModesTwoSidesAndRoughness) {
  ScratchFolder folder;
  std::ofstream(folder.File("square.gltf")) << kTwoMaterialGltf;
  TTriangleMeshData data;
  std::string error;
  ASSERT_TRUE(ReadTriangleMeshFile(folder.File("square.gltf"), {}, MachineLoadBudget(), data, error))
      << error;
  ASSERT_EQ(data.Indices.size(), 6u);
  ASSERT_EQ(data.Materials.size(), 2u);
  ASSERT_EQ(data.FaceMaterials.size(), 2u);
  // Both slots start null and are filled by name, so the order of the materials doesn't matter.
  // The pointers reach into data.Materials, which must not change while they are used.
  std::array<const TMeshMaterial*, 2> byName{};
  for (const TMeshMaterial& m : data.Materials) byName[m.Name == "leaf" ? 0 : 1] = &m;
  // With two materials, a wrong or repeated name leaves one slot null; stop here before it is
  // dereferenced.
  ASSERT_TRUE(byName[0] && byName[1]);
  const TMeshMaterial& leaf = *byName[0];
  EXPECT_EQ(leaf.AlphaMode, TAlphaMode::Mask);
  EXPECT_NEAR(leaf.AlphaCutoff, 0.3f, 1e-6f);
  EXPECT_TRUE(leaf.DoubleSided);
  EXPECT_NEAR(leaf.BaseColorFactor[3], 0.8f, 1e-6f);
  // A dielectric: 0.04 at normal incidence; roughness 0.5: 2 / 0.5^4 - 2.
  EXPECT_EQ(leaf.SpecularColor, (std::array<float, 3>{0.04f, 0.04f, 0.04f}));
  EXPECT_FLOAT_EQ(leaf.Shininess, 30.0f);
  const TMeshMaterial& glass = *byName[1];
  EXPECT_EQ(glass.AlphaMode, TAlphaMode::Blend);
  // The glass material gives no alphaCutoff, so this is glTF's default of 0.5.
  EXPECT_EQ(glass.Cutoff(), 0.5f);
  EXPECT_FALSE(glass.DoubleSided);
  EXPECT_NEAR(glass.BaseColorFactor[3], 0.25f, 1e-6f);
  // A metal reflects its base colour.
  EXPECT_NEAR(glass.SpecularColor[0], 0.2f, 1e-6f);
  EXPECT_NEAR(glass.SpecularColor[2], 0.6f, 1e-6f);
  // Roughness 0.25 by the same formula: 2 / 0.25^4 - 2 = 512 - 2 = 510.
  EXPECT_FLOAT_EQ(glass.Shininess, 510.0f);
}

TEST(MaterialSurfaceReading, RoughnessToShininess) {
  // Results are kept within 0 to 1000: roughness 0.1 would give 19998, and 2 would give -1.875. At
  // 0 the formula divides by zero, and -1 would give 0 through its even power, yet both must come
  // out as 1000, as must NaN.
  const struct {
    float roughness, shininess;
  } cases[] = {{1.0f, 0.0f}, {0.5f, 30.0f}, {0.25f, 510.0f}, {0.1f, 1000.0f},
               {0.0f, 1000.0f}, {-1.0f, 1000.0f}, {2.0f, 0.0f}, {NAN, 1000.0f}};
  for (const auto& c : cases) {
    EXPECT_FLOAT_EQ(ShininessOfRoughness(c.roughness), c.shininess) << c.roughness;
  }
}

}  // namespace
}  // namespace world3d
