// Mesh files read through the importer, one of each format written here by
// the test: OBJ with materials, text and binary STL, text and binary PLY
// with vertex colours, OFF, glTF 2 with two nodes placing one mesh, and GLB,
// 3MF and Collada written by the importer's own exporter from the OBJ. Then
// a table of files that must be refused, each with its reason.
#include "bridge/model_file.h"

#include <assimp/Exporter.hpp>
#include <assimp/Importer.hpp>
#include <assimp/postprocess.h>
#include <assimp/scene.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "builders/model_checks.h"
#include "io/sample_mesh_files.h"
#include "engine/import/scene_meshes.h"
#include "support/message_recorder.h"
#include "world3d/color.h"

namespace world3d {
namespace {

namespace fs = std::filesystem;

using testing::Append;
using testing::GltfTwoNodes;
using testing::MtlShapes;
using testing::ObjShapes;
using testing::OffPentagon;
using testing::Plenty;
using testing::PlyBinary;
using testing::PlyQuadHeader;

class ModelFile : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() /
              ("world3d_model_file_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  std::string Write(const std::string& name, const std::string& content) {
    const std::string path = (folder_ / name).string();
    std::ofstream(path, std::ios::binary) << content;
    return path;
  }
  std::string PathOf(const std::string& name) const { return (folder_ / name).string(); }

  // Loads a file that must load, with no message from any model operation.
  ModelList MustLoad(const std::string& path) {
    testing::MessageRecorder messages;
    ModelList models;
    std::string error;
    EXPECT_TRUE(LoadModelFile(path, 400.0, Plenty, models, error)) << path << ": " << error;
    EXPECT_TRUE(messages.Texts().empty()) << path << ": " << messages.Texts().front();
    return models;
  }

  fs::path folder_;
};

// Corner counts of every face of every model, each model's list sorted and
// the models ordered by their lists.
std::vector<std::vector<size_t>> Shapes(const ModelList& models) {
  std::vector<std::vector<size_t>> shapes;
  for (const auto& model : models) {
    std::vector<size_t> counts;
    for (const TFace& face : model->Faces) counts.push_back(face.Vertices.size());
    std::sort(counts.begin(), counts.end());
    shapes.push_back(counts);
  }
  std::sort(shapes.begin(), shapes.end());
  return shapes;
}

std::vector<int32_t> Colors(const ModelList& models) {
  std::vector<int32_t> colors;
  for (const auto& model : models) colors.push_back(model->Color);
  std::sort(colors.begin(), colors.end());
  return colors;
}

// A unit square as two triangles; the importer joins the shared corners.
constexpr char StlText[] =
    "solid square\n"
    "facet normal 0 0 1\nouter loop\nvertex 0 0 0\nvertex 1 0 0\nvertex 1 1 0\nendloop\nendfacet\n"
    "facet normal 0 0 1\nouter loop\nvertex 0 0 0\nvertex 1 1 0\nvertex 0 1 0\nendloop\nendfacet\n"
    "endsolid square\n";

std::string StlBinary(uint32_t declared) {
  std::string bytes(80, ' ');
  Append<uint32_t>(bytes, declared);
  const float triangles[2][9] = {{0, 0, 0, 1, 0, 0, 1, 1, 0}, {0, 0, 0, 1, 1, 0, 0, 1, 0}};
  for (const auto& triangle : triangles) {
    for (float n : {0.0f, 0.0f, 1.0f}) Append(bytes, n);
    for (float c : triangle) Append(bytes, c);
    Append<uint16_t>(bytes, 0);
  }
  return bytes;
}

std::string PlyText() {
  return std::string("ply\nformat ascii 1.0\n") + PlyQuadHeader +
         "0 0 0 255 0 0\n1 0 0 255 0 0\n1 1 0 255 0 0\n0 1 0 255 0 0\n4 0 1 2 3\n";
}

// A triangle whose positions lie in an external buffer.
std::string GltfWithBuffer(const std::string& uri, int byteLength) {
  return R"({"asset":{"version":"2.0"},"scene":0,"scenes":[{"nodes":[0]}],"nodes":[{"mesh":0}],)"
         R"("meshes":[{"primitives":[{"attributes":{"POSITION":0}}]}],)"
         R"("buffers":[{"byteLength":)" + std::to_string(byteLength) + R"(,"uri":")" + uri +
         R"("}],"bufferViews":[{"buffer":0,"byteOffset":0,"byteLength":36}],)"
         R"("accessors":[{"bufferView":0,"componentType":5126,"count":3,"type":"VEC3",)"
         R"("min":[0,0,0],"max":[0,0,0]}]})";
}

TEST_F(ModelFile, ReadsObjWithMaterialsAsOneModelPerObject) {
  Write("shapes.mtl", MtlShapes);
  const ModelList models = MustLoad(Write("shapes.obj", ObjShapes));
  EXPECT_EQ((std::vector<std::vector<size_t>>{{4}, {5}}), Shapes(models));
  EXPECT_EQ((std::vector<int32_t>{0x00FF00, 0xFF0000}), Colors(models));
}

TEST_F(ModelFile, ReadsStlTextAndBinaryWithSharedCorners) {
  for (const auto& [name, content] :
       {std::pair{"text.stl", std::string(StlText)}, std::pair{"binary.stl", StlBinary(2)}}) {
    const ModelList models = MustLoad(Write(name, content));
    ASSERT_EQ(1u, models.size()) << name;
    EXPECT_EQ(2u, models[0]->Faces.size()) << name;
    EXPECT_EQ(4u, models[0]->Vertices.size()) << name;
    EXPECT_EQ(DefaultMeshColor, models[0]->Color) << name;
  }
}

TEST_F(ModelFile, ReadsPlyTextAndBinaryWithVertexColours) {
  for (const auto& [name, content, rgb] : {std::tuple{"text.ply", PlyText(), 0xFF0000},
                                           std::tuple{"binary.ply", PlyBinary(), 0x0000FF}}) {
    const ModelList models = MustLoad(Write(name, content));
    ASSERT_EQ(1u, models.size()) << name;
    EXPECT_EQ((std::vector<std::vector<size_t>>{{4}}), Shapes(models)) << name;
    THSL expected;
    RGBToHSL(rgb, expected);
    EXPECT_EQ(expected.Hue, models[0]->Faces[0].Hue) << name;
    EXPECT_EQ(expected.Saturation, models[0]->Faces[0].Saturation) << name;
  }
}

TEST_F(ModelFile, ReadsOffAndKeepsItsConvexPentagon) {
  const ModelList models = MustLoad(Write("pentagon.off", OffPentagon));
  EXPECT_EQ((std::vector<std::vector<size_t>>{{5}}), Shapes(models));
}

TEST_F(ModelFile, ReadsGltfWithEveryNodePlacement) {
  const ModelList models = MustLoad(Write("two.gltf", GltfTwoNodes()));
  ASSERT_EQ(2u, models.size());
  EXPECT_EQ((std::vector<int32_t>{0x0000FF, 0x0000FF}), Colors(models));
  // The box spans x 0..11: the copies' centres lie 10 units apart, scaled.
  const double apart = std::fabs(models[1]->BoundingSphere.Center.X -
                                 models[0]->BoundingSphere.Center.X);
  const double scale = 400.0 / std::hypot(5.5, 0.5);
  EXPECT_NEAR(10 * scale, apart, 1e-9);
  EXPECT_EQ(models[0]->BoundingSphere.Center.Y, models[1]->BoundingSphere.Center.Y);
}

TEST_F(ModelFile, TurnsTheUpAxisOfTheFormat) {
  // The triangle's apex is up in the file: +Y in OBJ, +Z in STL. Screen Y
  // points down, so the apex must have the least Y.
  const std::string obj = "v 0 0 0\nv 1 0 0\nv 0.5 1 0\nf 1 2 3\n";
  const std::string stl =
      "solid up\nfacet normal 0 -1 0\nouter loop\nvertex 0 0 0\nvertex 1 0 0\nvertex 0.5 0 1\n"
      "endloop\nendfacet\nendsolid up\n";
  for (const auto& [name, content] : {std::pair{"up.obj", obj}, std::pair{"up.stl", stl}}) {
    const ModelList models = MustLoad(Write(name, content));
    ASSERT_EQ(1u, models.size()) << name;
    const auto& vertices = models[0]->Vertices;
    const auto lowest = std::min_element(vertices.begin(), vertices.end(), [](auto& a, auto& b) {
      return a.Position.Y < b.Position.Y;
    });
    EXPECT_NEAR(0.0, lowest->Position.X, 1e-9) << name;  // the apex sits in the middle
    // Facing the camera: the normal points toward -Z, where the camera stands.
    EXPECT_LT(models[0]->Faces[0].Normal.Z, 0.0) << name;
  }
}

TEST_F(ModelFile, TakesTheUpAxisAndTheDefaultColourAskedFor) {
  // One OBJ triangle whose apex lies along X, Y or Z: asked to take that
  // axis as up, the apex has the least screen Y (screen Y points down).
  const struct {
    const char* apex;
    UpAxis up;
  } cases[] = {{"1 0 0", UpAxis::X}, {"0 1 0", UpAxis::Y}, {"0 0 1", UpAxis::Z}};
  for (const auto& c : cases) {
    const std::string obj = std::string("v 0 0 0\nv 0.3 0.3 0.3\nv ") + c.apex + "\nf 1 2 3\n";
    ModelList models;
    std::string error;
    ImportChoices choices;
    choices.Up = c.up;
    choices.DefaultColor = 0x123456;
    ASSERT_TRUE(LoadModelFile(Write("apex.obj", obj), 400.0, Plenty, models, error, choices))
        << error;
    const auto& vertices = models[0]->Vertices;
    const auto lowest = std::min_element(vertices.begin(), vertices.end(), [](auto& a, auto& b) {
      return a.Position.Y < b.Position.Y;
    });
    EXPECT_EQ(2, lowest - vertices.begin()) << c.apex;
    EXPECT_EQ(0x123456, models[0]->Color) << c.apex;
  }
}

// A caller that draws no wireframe may leave the edge lists out; the models
// are otherwise the same, bit for bit.
TEST_F(ModelFile, LeavesTheEdgeListsOutWhenAsked) {
  Write("shapes.mtl", MtlShapes);
  const std::string path = Write("shapes.obj", ObjShapes);
  const ModelList full = MustLoad(path);
  ModelList models;
  std::string error;
  ImportChoices choices;
  choices.Edges = false;
  ASSERT_TRUE(LoadModelFile(path, 400.0, Plenty, models, error, choices)) << error;
  ASSERT_EQ(full.size(), models.size());
  for (std::size_t m = 0; m < models.size(); ++m) {
    EXPECT_TRUE(models[m]->Edges.empty());
    EXPECT_FALSE(full[m]->Edges.empty());
    models[m]->Edges = full[m]->Edges;
    testing::ExpectSameModel(*models[m], *full[m]);
  }
}

TEST_F(ModelFile, ReadsGlbThreeMfAndColladaWrittenByTheExporter) {
  Write("shapes.mtl", MtlShapes);
  Assimp::Importer importer;
  // Triangles only: the 3MF and glTF exporters write nothing else.
  const aiScene* scene = importer.ReadFile(Write("shapes.obj", ObjShapes), aiProcess_Triangulate);
  ASSERT_NE(nullptr, scene) << importer.GetErrorString();
  Assimp::Exporter exporter;
  for (const auto& [format, name] : {std::pair{"glb2", "shapes.glb"}, std::pair{"3mf", "shapes.3mf"},
                                     std::pair{"collada", "shapes.dae"}}) {
    ASSERT_EQ(AI_SUCCESS, exporter.Export(scene, format, PathOf(name)))
        << format << ": " << exporter.GetErrorString();
    const ModelList models = MustLoad(PathOf(name));
    size_t faces = 0;
    for (const auto& model : models) faces += model->Faces.size();
    EXPECT_EQ(5u, faces) << name;  // the quad's two triangles and the pentagon's three
    EXPECT_EQ((std::vector<int32_t>{0x00FF00, 0xFF0000}), Colors(models)) << name;
  }
}

struct TBadFile {
  const char* name;
  std::string content;
  const char* reason;
};

TEST_F(ModelFile, RefusesBadFilesWithTheirReason) {
  fs::create_directories(folder_ / "folder.obj");
  fs::create_symlink("/dev/zero", folder_ / "zero");  // a buffer without end
  const std::vector<TBadFile> cases = {
      {"empty.obj", "", "the file is empty"},
      {"garbage.xyz", "this is no mesh\n", "unknown format"},
      {"broken.ply", "ply\nformat ascii 1.0\nelement vertex 3\nend_header\nx y\n",
       "malformed file"},
      {"points.obj", "v 0 0 0\nv 1 0 0\n", "malformed file"},
      {"lines.obj", "v 0 0 0\nv 1 0 0\nl 1 2\n", "the file holds no faces"},
      {"outside.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 9\n", "malformed file"},
      {"outside.ply",
       "ply\nformat ascii 1.0\nelement vertex 3\nproperty float x\nproperty float y\n"
       "property float z\nelement face 1\nproperty list uchar int vertex_indices\nend_header\n"
       "0 0 0\n1 0 0\n0 1 0\n3 0 1 9\n",
       "malformed file"},
      {"nan.obj", "v 0 0 0\nv nan 0 0\nv 0 1 0\nf 1 2 3\n", "not finite"},
      {"flat.obj", "v 0 0 0\nv 1 1 1\nv 2 2 2\nf 1 2 3\n", "every face of the file has zero area"},
      {"vertices.ply",
       "ply\nformat ascii 1.0\nelement vertex 4000000000\nproperty float x\nend_header\n0\n",
       "header declares 4000000000 vertex elements, more than a file of"},
      {"counts.off", "OFF\n1000000000 1000000000 0\n0 0 0\n",
       "header declares 1000000000 vertices"},
      {"huge.off", "OFF\n99999999999999999999999 1 0\n0 0 0\n", "header declares"},
      {"short.stl", StlBinary(100000000), "declares 100000000 triangles, but the file has room for 2"},
      {"device.gltf", GltfWithBuffer("zero", 36), "/zero', which is not a regular file"},
  };
  for (const TBadFile& c : cases) {
    const std::string path = Write(c.name, c.content);
    ModelList models;
    std::string error;
    EXPECT_FALSE(LoadModelFile(path, 400.0, Plenty, models, error)) << c.name;
    EXPECT_NE(std::string::npos, error.find("cannot load '" + path + "': ")) << error;
    EXPECT_NE(std::string::npos, error.find(c.reason)) << c.name << ": " << error;
    EXPECT_EQ(std::string::npos, error.find('\n')) << c.name << ": " << error;
    EXPECT_TRUE(models.empty()) << c.name;
  }
  ModelList models;
  std::string error;
  EXPECT_FALSE(LoadModelFile(PathOf("missing.stl"), 400.0, Plenty, models, error));
  EXPECT_EQ("cannot load '" + PathOf("missing.stl") + "': no such file", error);
  EXPECT_FALSE(LoadModelFile(PathOf("folder.obj"), 400.0, Plenty, models, error));
  EXPECT_EQ("cannot load '" + PathOf("folder.obj") + "': it is a folder, not a file", error);
}

TEST_F(ModelFile, RefusesWhatExceedsTheBudgetBeforeReadingIt) {
  // A budget of 1 MB allows files of 25 kB and some 4,000 faces.
  const LoadBudget small{1000000};
  const std::string big = PathOf("big.stl");
  { std::ofstream(big, std::ios::binary) << std::string(30000, ' '); }
  ModelList models;
  std::string error;
  EXPECT_FALSE(LoadModelFile(big, 400.0, small, models, error));
  EXPECT_NE(std::string::npos, error.find("the file is 30.0 kB, more than this machine can load"))
      << error;
  // A small glTF file whose external buffer is the large file.
  EXPECT_FALSE(LoadModelFile(Write("external.gltf", GltfWithBuffer("big.stl", 30000)), 400.0,
                             small, models, error));
  EXPECT_NE(std::string::npos,
            error.find("big.stl' (30.0 kB) it reads more than this machine can load")) << error;
  // 5,000 faces declared in a file that could hold them.
  std::string counts = "OFF\n5000 5000 0\n";
  counts.resize(20000, '\n');
  EXPECT_FALSE(LoadModelFile(Write("many.off", counts), 400.0, small, models, error));
  EXPECT_NE(std::string::npos, error.find("more than this machine can spare memory for")) << error;
}

}  // namespace
}  // namespace world3d
