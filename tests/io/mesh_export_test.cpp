// The demo's models written in every offered format load back through
// Assimp's importer with the same faces, corner by corner, at float
// precision and turned to +Y up, +Z towards the viewer; models that cannot
// be written and paths that cannot be written leave no file.
#include "output/mesh_export.h"

#include <gtest/gtest.h>

#include <assimp/Importer.hpp>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "demo/demo_scene.h"
#include "bridge/model_file.h"
#include "support/scratch_folder.h"

namespace world3d {
namespace {

using testing::ScratchFolder;

using Corner = std::array<float, 3>;
using Face = std::vector<Corner>;

// The faces a file should hold for the models: each face, or its fan of
// triangles, as corner positions turned half about X and rounded to float.
std::vector<Face> ExpectedFaces(const std::vector<std::unique_ptr<T3DModel>>& models,
                                bool keepPolygons) {
  std::vector<Face> faces;
  for (const auto& model : models) {
    // A half turn about X keeps X and negates Y and Z, so (1, 2, 3) becomes (1, -2, -3). The tests
    // compare these floats for exact equality, so the rounding to float here has to match what
    // ends up in the file.
    const auto corner = [&](int32_t index) {
      const TVector& p = model->Vertices[std::size_t(index)].Position;
      return Corner{float(p.X), -float(p.Y), -float(p.Z)};
    };
    for (const TFace& face : model->Faces) {
      // A polygon stays one face with its corners in the model's order, since the later comparison
      // is corner by corner.
      if (keepPolygons) {
        Face polygon;
        for (const int32_t index : face.Vertices) polygon.push_back(corner(index));
        faces.push_back(polygon);
        continue;
      }
      // The fan keeps corner 0 in every triangle: five corners give (0,1,2), (0,2,3) and (0,3,4).
      // Writing the bound as i + 1 < size avoids subtracting from an unsigned size, so a face of
      // fewer than three corners simply yields no triangle.
      for (std::size_t i = 1; i + 1 < face.Vertices.size(); ++i) {
        faces.push_back(
            {corner(face.Vertices[0]), corner(face.Vertices[i]), corner(face.Vertices[i + 1])});
      }
    }
  }
  return faces;
}

// Flattens the scene in mesh order, then face order, the same order ExpectedFaces uses for models.
// Node transforms are not applied, so positions are compared as the meshes store them.
std::vector<Face> LoadedFaces(const aiScene& scene) {
  std::vector<Face> faces;
  for (unsigned m = 0; m < scene.mNumMeshes; ++m) {
    const aiMesh& mesh = *scene.mMeshes[m];
    for (unsigned f = 0; f < mesh.mNumFaces; ++f) {
      Face face;
      for (unsigned i = 0; i < mesh.mFaces[f].mNumIndices; ++i) {
        const aiVector3D& p = mesh.mVertices[mesh.mFaces[f].mIndices[i]];
        face.push_back({p.x, p.y, p.z});
      }
      faces.push_back(face);
    }
  }
  return faces;
}

// GoogleTest constructs a new fixture for each test, so every test has its own demo scene and its
// own folder.
class MeshExport : public ::testing::Test {
 protected:
  void SetUp() override { BuildDemoScene(world); }
  T3DWorld world;
  ScratchFolder folder;
};

// Exports the demo scene once per format into one folder, reads each file back, and compares first
// the faces and then the vertex counts. The folder listing is checked only after the last format.
TEST_F(MeshExport, EveryFormatLoadsBackWithTheSameFacesAndVertices) {
  // How each format stores vertices: shared by faces (and, where it keeps
  // one mesh per model, per mesh), or one per corner of every triangle.
  enum class Vertices { SharedPerMesh, SharedInOneMesh, PerCorner };
  struct Case {
    const char* file;
    unsigned importFlags;  // the OBJ importer gives every corner its own vertex
    Vertices vertices;
  };
  const Case cases[] = {
      {"scene.obj", aiProcess_JoinIdenticalVertices, Vertices::SharedPerMesh},
      {"scene.ply", 0, Vertices::SharedInOneMesh},
      {"scene.stl", 0, Vertices::PerCorner},
      {"scene.gltf", 0, Vertices::SharedPerMesh},
      {"scene.glb", 0, Vertices::SharedPerMesh},
  };
  // The total over all models, needed for the format that merges them into a single mesh.
  std::size_t modelVertices = 0;
  for (const auto& model : world.Models) modelVertices += model->Vertices.size();

  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string path = folder.File(c.file);
    const std::optional<ExportFormat> format = MeshFormatOf(path);
    // Must hold before format is dereferenced below to choose between polygons and triangles.
    ASSERT_TRUE(format.has_value());
    std::string error;
    ASSERT_TRUE(ExportModels(world.Models, path, error)) << error;

    // The importer owns the scene it returns, so it has to outlive every use of the pointer in
    // this pass.
    Assimp::Importer importer;
    const aiScene* scene = importer.ReadFile(path, c.importFlags);
    ASSERT_NE(nullptr, scene) << importer.GetErrorString();
    const std::vector<Face> expected = ExpectedFaces(world.Models, KeepsPolygons(*format));
    const std::vector<Face> loaded = LoadedFaces(*scene);
    // Equal sizes are required before both lists are indexed together; the loop below then stops
    // at the first face that differs.
    ASSERT_EQ(expected.size(), loaded.size());
    for (std::size_t f = 0; f < expected.size(); ++f) {
      ASSERT_EQ(expected[f], loaded[f]) << "face " << f;
    }

    std::size_t loadedVertices = 0;
    for (unsigned m = 0; m < scene->mNumMeshes; ++m) loadedVertices += scene->mMeshes[m]->mNumVertices;
    switch (c.vertices) {
      case Vertices::SharedPerMesh:
        // The mesh count is asserted first because the loop uses the mesh number to index the
        // models, which also requires meshes to come in model order.
        ASSERT_EQ(world.Models.size(), scene->mNumMeshes);
        for (unsigned m = 0; m < scene->mNumMeshes; ++m) {
          EXPECT_EQ(world.Models[m]->Vertices.size(), scene->mMeshes[m]->mNumVertices) << m;
        }
        break;
      case Vertices::SharedInOneMesh:
        EXPECT_EQ(modelVertices, loadedVertices);
        break;
      case Vertices::PerCorner:
        // The expected faces are already fans of triangles here, so each accounts for exactly
        // three vertices.
        EXPECT_EQ(3 * expected.size(), loadedVertices);
        break;
    }
  }
  // Five exports leave six files, because the .gltf export puts its buffer in scene.bin beside it.
  // An exact list also catches any leftover temporary file.
  EXPECT_EQ((std::vector<std::string>{"scene.bin", "scene.glb", "scene.gltf", "scene.obj",
                                      "scene.ply", "scene.stl"}),
            folder.Names());
}

// Only the last extension of the final path component counts: a dot in a folder name, a bare
// "obj", a name that is nothing but ".obj" and an earlier ".obj" before ".tmp" all give no format.
TEST_F(MeshExport, FormatFollowsTheExtensionInAnyCase) {
  struct Case {
    const char* path;
    std::optional<ExportFormat> format;
  };
  const Case cases[] = {
      {"a.obj", ExportFormat::Obj},     {"dir.x/A.PLY", ExportFormat::Ply},
      {"b.Stl", ExportFormat::Stl},     {"c.gltf", ExportFormat::Gltf},
      {"d.GLB", ExportFormat::Glb},     {"e.fbx", std::nullopt},
      {"obj", std::nullopt},            {".obj", std::nullopt},
      {"dir.obj/name", std::nullopt},   {"f.obj.tmp", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(c.format, MeshFormatOf(c.path)) << c.path;
}

TEST_F(MeshExport, RefusesWhatItCannotWriteAndLeavesNoFile) {
  struct Case {
    const char* name;
    void (*spoil)(T3DWorld&);
    std::string file;
    std::string reason;
  };
  // The lambdas index from 0 while the messages count from 1, so Models[2] and Faces[4] are
  // reported as model 3, face 5. Vertex 160 of 160 is the first index past the end, the last good
  // one being 159. The value 1e39 is finite as a double but exceeds the largest float, about
  // 3.4e38.
  const std::vector<Case> cases{
      {"an unknown extension", [](T3DWorld&) {}, "scene.fbx", "does not end in .obj"},
      {"a missing folder", [](T3DWorld&) {}, "missing/scene.gltf", "No such file"},
      {"an index past the vertices",
       [](T3DWorld& w) { w.Models[2]->Faces[4].Vertices[1] = 160; }, "scene.ply",
       "model 3, face 5 names vertex 160 of 160"},
      {"a negative index", [](T3DWorld& w) { w.Models[0]->Faces[0].Vertices[0] = -1; },
       "scene.obj", "model 1, face 1 names vertex -1"},
      {"a face of two corners", [](T3DWorld& w) { w.Models[6]->Faces[15].Vertices.resize(2); },
       "scene.stl", "model 7, face 16 has 2 corners"},
      {"a coordinate that is not finite",
       [](T3DWorld& w) { w.Models[1]->Vertices[3].Position.Y = std::nan(""); }, "scene.glb",
       "model 2 has a coordinate that is not a finite float"},
      {"a coordinate beyond float",
       [](T3DWorld& w) { w.Models[4]->Vertices[0].Position.X = 1e39; }, "scene.gltf",
       "model 5 has a coordinate"},
      {"a model without faces", [](T3DWorld& w) { w.Models[5]->Faces.clear(); }, "scene.obj",
       "model 6 has no faces"},
      {"no models", [](T3DWorld& w) { w.Models.clear(); }, "scene.obj", "no models"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case spoils a newly built scene, so damage from one case cannot cause the refusal in
    // the next.
    T3DWorld spoilt;
    BuildDemoScene(spoilt);
    c.spoil(spoilt);
    std::string error;
    EXPECT_FALSE(ExportModels(spoilt.Models, folder.File(c.file), error));
    // A position of 0 means the message starts with this text, so the full path must come first
    // and the reason after it.
    EXPECT_EQ(0u, error.find("cannot write " + folder.File(c.file) + ": ")) << error;
    EXPECT_NE(std::string::npos, error.find(c.reason)) << error;
    // The cases share the folder, so a file left by any of them would show here.
    EXPECT_TRUE(folder.Names().empty());
  }
}

// A convex pentagon written by the exporter comes back from the loader as
// one face of five corners in the formats that keep polygons.
TEST_F(MeshExport, AConvexPentagonLoadsBackWhole) {
  std::vector<std::unique_ptr<T3DModel>> models;
  models.push_back(std::make_unique<T3DModel>());
  // The five points lie in the plane Z = 0 and are listed in order around the outline.
  for (const TVector& p : std::vector<TVector>{
           {0, 0, 0}, {20, 0, 0}, {30, -10, 0}, {10, -20, 0}, {-10, -10, 0}}) {
    models[0]->Vertices.emplace_back().Position = p;
  }
  models[0]->Faces.emplace_back().Vertices = {0, 1, 2, 3, 4};
  for (const char* file : {"pentagon.obj", "pentagon.ply"}) {
    SCOPED_TRACE(file);
    std::string error;
    ASSERT_TRUE(ExportModels(models, folder.File(file), error)) << error;
    std::vector<std::unique_ptr<T3DModel>> loaded;
    ASSERT_TRUE(
        LoadModelFile(folder.File(file), 100.0, LoadBudget{uint64_t{1} << 30}, loaded, error))
        << error;
    ASSERT_EQ(1u, loaded.size());
    // Had the polygon been split on the way, this would be three faces of three corners. Only
    // counts are compared, not positions.
    ASSERT_EQ(1u, loaded[0]->Faces.size());
    EXPECT_EQ(5u, loaded[0]->Faces[0].Vertices.size());
  }
}

}  // namespace
}  // namespace world3d
