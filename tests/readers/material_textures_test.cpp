// The images a model's materials name: where they are looked for (never
// outside the model's folder), read and decoded through the one loader so
// that a textured quad from OBJ, PLY, glTF and GLB shows each quadrant of its
// image in its quarter, and a missing image leaves the base colour with one
// warning naming it.
#include <gtest/gtest.h>
#include <png.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "engine/import/material_textures.h"
#include "engine/import/mesh_file_reading.h"
#include "support/scratch_folder.h"
#include "world3d/mesh_renderer.h"

namespace world3d {
namespace {

TEST(MaterialTextures, NamesStayInTheModelsFolder) {
  const struct {
    const char* name;
    const char* path;
  } cases[] = {
      {"wood.png", "/m/wood.png"},
      {"maps\\wood.png", "/m/maps/wood.png"},
      {"maps/./a/../wood.png", "/m/maps/wood.png"},
      {"/etc/wood.png", "/m/wood.png"},
      {"../../wood.png", "/m/wood.png"},
      {"maps/../../wood.png", "/m/wood.png"},
      {"C:\\Users\\me\\wood.png", "/m/wood.png"},
  };
  for (const auto& c : cases) EXPECT_EQ(TexturePathOf("/m/model.obj", c.name), c.path) << c.name;
}

// A 4 x 4 PNG, a 2 x 2 block a colour: red top-left, green top-right, blue
// bottom-left, white bottom-right.
void WriteQuadrantsPng(const std::string& path) {
  std::vector<uint8_t> pixels(64);
  for (int r = 0; r < 4; ++r) {
    for (int i = 0; i < 4; ++i) {
      const uint32_t c = r < 2 ? (i < 2 ? 0xFF0000u : 0x00FF00u) : (i < 2 ? 0x0000FFu : 0xFFFFFFu);
      uint8_t* p = &pixels[std::size_t(r * 4 + i) * 4];
      p[0] = uint8_t(c >> 16), p[1] = uint8_t(c >> 8), p[2] = uint8_t(c), p[3] = 255;
    }
  }
  png_image png;
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  png.width = png.height = 4;
  png.format = PNG_FORMAT_RGBA;
  ASSERT_TRUE(png_image_write_to_file(&png, path.c_str(), 0, pixels.data(), 0, nullptr));
}

void Write(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

// The mesh drawn from the front, filling an 8 x 8 frame, at full light.
std::array<uint32_t, 4> QuarterColours(TTriangleMeshData data) {
  TMeshRenderer r;
  r.AddMesh(TTriangleMesh::Make(std::move(data)));
  r.Camera.Position = {0, 0, 1};
  r.Camera.Fx = r.Camera.Fy = r.Camera.Cx = r.Camera.Cy = 4;
  r.Ambient = 255;
  r.Diffuse = 0;
  TBitmap color;
  r.Render(8, 8, {&color});
  const auto at = [&](int x, int y) {
    const uint8_t* p = color.ScanLine(y) + 4 * x;
    return uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
  };
  return {at(2, 2), at(5, 2), at(2, 5), at(5, 5)};
}

constexpr std::array<uint32_t, 4> kQuadrants = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};

const char kQuadObj[] =
    "mtllib quad.mtl\nv -1 -1 0\nv 1 -1 0\nv 1 1 0\nv -1 1 0\n"
    "vt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\nusemtl picture\nf 1/1 2/2 3/3 4/4\n";

TEST(MaterialTextures, AnObjQuadShowsItsImage) {
  testing::ScratchFolder folder;
  WriteQuadrantsPng(folder.File("quadrants.png"));
  Write(folder.File("quad.obj"), kQuadObj);
  Write(folder.File("quad.mtl"), "newmtl picture\nKd 1 1 1\nmap_Kd -s 1 1 1 quadrants.png\n");
  TTriangleMeshData data;
  std::string error;
  std::vector<std::string> warnings;
  ASSERT_TRUE(ReadTriangleMeshFile(folder.File("quad.obj"), {}, MachineLoadBudget(), data, error,
                                   nullptr, &warnings))
      << error;
  EXPECT_TRUE(warnings.empty());
  EXPECT_EQ(QuarterColours(std::move(data)), kQuadrants);
}

TEST(MaterialTextures, APlyQuadShowsTheImageItsCommentNames) {
  testing::ScratchFolder folder;
  WriteQuadrantsPng(folder.File("quadrants.png"));
  Write(folder.File("quad.ply"),
        "ply\nformat ascii 1.0\ncomment TextureFile quadrants.png\nelement vertex 4\n"
        "property float x\nproperty float y\nproperty float z\nproperty float u\n"
        "property float v\nelement face 1\nproperty list uchar int vertex_indices\nend_header\n"
        "-1 -1 0 0 0\n1 -1 0 1 0\n1 1 0 1 1\n-1 1 0 0 1\n4 0 1 2 3\n");
  TTriangleMeshData data;
  std::string error;
  ASSERT_TRUE(ReadTriangleMeshFile(folder.File("quad.ply"), {}, MachineLoadBudget(), data, error))
      << error;
  data.Color = 0xFFFFFF;
  EXPECT_EQ(QuarterColours(std::move(data)), kQuadrants);
}

TEST(MaterialTextures, AMissingImageLeavesTheBaseColourWithAWarning) {
  testing::ScratchFolder folder;
  Write(folder.File("quad.obj"), kQuadObj);
  Write(folder.File("quad.mtl"), "newmtl picture\nKd 0.2 0.4 0.6\nmap_Kd ..\\elsewhere\\gone.png\n");
  TTriangleMeshData data;
  std::string error;
  std::vector<std::string> warnings;
  ASSERT_TRUE(ReadTriangleMeshFile(folder.File("quad.obj"), {}, MachineLoadBudget(), data, error,
                                   nullptr, &warnings));
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("texture '..\\elsewhere\\gone.png'"), std::string::npos) << warnings[0];
  EXPECT_NE(warnings[0].find("no such file; drawn in its base colour"), std::string::npos);
  EXPECT_EQ(QuarterColours(std::move(data))[0], 0x336699u);
}

// Assimp's textured box in its three glTF forms (an image beside it,
// embedded in a GLB, embedded as a data URI): every face textured.
TEST(MaterialTextures, TheTexturedBoxInEveryGltfForm) {
  const std::filesystem::path models = "/usr/share/assimp/models/glTF2";
  if (!std::filesystem::is_directory(models)) GTEST_SKIP() << "assimp-testmodels not installed";
  for (const char* file : {"BoxTextured-glTF/BoxTextured.gltf",
                           "BoxTextured-glTF-Binary/BoxTextured.glb",
                           "BoxTextured-glTF-Embedded/BoxTextured.gltf"}) {
    TTriangleMeshData data;
    std::string error;
    std::vector<std::string> warnings;
    ASSERT_TRUE(ReadTriangleMeshFile((models / file).string(), {}, MachineLoadBudget(), data,
                                     error, nullptr, &warnings))
        << error;
    EXPECT_TRUE(warnings.empty()) << file;
    ASSERT_FALSE(data.Materials.empty()) << file;
    EXPECT_EQ(data.TexCoords.size(), data.Positions.size()) << file;
    for (const TMeshMaterial& material : data.Materials) {
      ASSERT_TRUE(material.BaseColorTexture) << file;
      EXPECT_EQ(material.BaseColorTexture->Width(), 211) << file;  // CesiumLogoFlat.png
    }
  }
}

}  // namespace
}  // namespace world3d
