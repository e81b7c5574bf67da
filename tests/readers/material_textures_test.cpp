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
#include <iterator>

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

// The quad of kQuadObj as glTF's binary data: four corners, their
// texture coordinates (glTF's v grows downwards: the image's top row at
// v = 0) and two triangles; then, for a GLB, the image.
std::string QuadBuffer() {
  const float positions[12] = {-1, -1, 0, 1, -1, 0, 1, 1, 0, -1, 1, 0};
  const float uv[8] = {0, 1, 1, 1, 1, 0, 0, 0};
  const uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
  std::string bytes(reinterpret_cast<const char*>(positions), sizeof positions);
  bytes.append(reinterpret_cast<const char*>(uv), sizeof uv);
  bytes.append(reinterpret_cast<const char*>(indices), sizeof indices);
  return bytes;  // 92 bytes: 48 + 32 + 12
}

std::string Base64(const std::string& bytes) {
  static const char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    uint32_t v = uint32_t(uint8_t(bytes[i])) << 16;
    if (i + 1 < bytes.size()) v |= uint32_t(uint8_t(bytes[i + 1])) << 8;
    if (i + 2 < bytes.size()) v |= uint8_t(bytes[i + 2]);
    for (std::size_t k = 0; k < 4; ++k) out += i + k <= bytes.size() ? kDigits[(v >> (18 - 6 * k)) & 63] : '=';
  }
  return out;
}

// The glTF document of the quad: its buffer and image given as JSON
// fragments ("uri": ... or "bufferView": 3).
std::string QuadGltf(const std::string& buffer, std::size_t bufferBytes, const std::string& image,
                     std::size_t imageBytes) {
  std::string views =
      R"({"buffer":0,"byteOffset":0,"byteLength":48},{"buffer":0,"byteOffset":48,"byteLength":32},)"
      R"({"buffer":0,"byteOffset":80,"byteLength":12})";
  if (imageBytes > 0) {
    views += R"(,{"buffer":0,"byteOffset":92,"byteLength":)" + std::to_string(imageBytes) + "}";
  }
  return R"({"asset":{"version":"2.0"},"scene":0,"scenes":[{"nodes":[0]}],"nodes":[{"mesh":0}],)"
         R"("meshes":[{"primitives":[{"attributes":{"POSITION":0,"TEXCOORD_0":1},"indices":2,"material":0}]}],)"
         R"("materials":[{"pbrMetallicRoughness":{"baseColorTexture":{"index":0}}}],)"
         R"("textures":[{"source":0}],"images":[{)" + image + R"(}],)"
         R"("buffers":[{"byteLength":)" + std::to_string(bufferBytes) + buffer + R"(}],)"
         R"("bufferViews":[)" + views + R"(],)"
         R"("accessors":[{"bufferView":0,"componentType":5126,"count":4,"type":"VEC3",)"
         R"("min":[-1,-1,0],"max":[1,1,0]},{"bufferView":1,"componentType":5126,"count":4,"type":"VEC2"},)"
         R"({"bufferView":2,"componentType":5123,"count":6,"type":"SCALAR"}]})";
}

// A GLB: the JSON chunk (padded with spaces) and the binary one (with zeros).
std::string Glb(std::string json, std::string binary) {
  while (json.size() % 4 != 0) json += ' ';
  while (binary.size() % 4 != 0) binary += '\0';
  const auto word = [](uint32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); };
  return word(0x46546C67u) + word(2) + word(uint32_t(12 + 8 + json.size() + 8 + binary.size())) +
         word(uint32_t(json.size())) + word(0x4E4F534Au) + json + word(uint32_t(binary.size())) +
         word(0x004E4942u) + binary;
}

// The quad as glTF with its buffer and image beside it, with both as data
// URIs, and as a GLB holding both: each quadrant of the image in its
// quarter, the right way up.
TEST(MaterialTextures, AGltfQuadShowsItsImageInEveryForm) {
  testing::ScratchFolder folder;
  WriteQuadrantsPng(folder.File("quadrants.png"));
  std::ifstream in(folder.File("quadrants.png"), std::ios::binary);
  const std::string png((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::string buffer = QuadBuffer();
  std::ofstream(folder.File("quad.bin"), std::ios::binary) << buffer;
  Write(folder.File("beside.gltf"), QuadGltf(R"(,"uri":"quad.bin")", buffer.size(),
                                             R"("uri":"quadrants.png")", 0));
  Write(folder.File("embedded.gltf"),
        QuadGltf(R"(,"uri":"data:application/octet-stream;base64,)" + Base64(buffer) + "\"",
                 buffer.size(), R"("uri":"data:image/png;base64,)" + Base64(png) + "\"", 0));
  std::ofstream(folder.File("quad.glb"), std::ios::binary)
      << Glb(QuadGltf("", buffer.size() + png.size(), R"("bufferView":3,"mimeType":"image/png")",
                      png.size()),
             buffer + png);
  for (const char* name : {"beside.gltf", "embedded.gltf", "quad.glb"}) {
    TTriangleMeshData data;
    std::string error;
    std::vector<std::string> warnings;
    ASSERT_TRUE(ReadTriangleMeshFile(folder.File(name), {}, MachineLoadBudget(), data, error,
                                     nullptr, &warnings))
        << name << ": " << error;
    EXPECT_TRUE(warnings.empty()) << name;
    EXPECT_EQ(QuarterColours(std::move(data)), kQuadrants) << name;
  }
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
