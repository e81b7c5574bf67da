// The one loader as the demo uses it: a loaded mesh's models (built from
// the mesh when asked for) against the models the importer's path built
// straight from the file; painter's order and wireframe of a loaded STL
// drawn to the same pixels as before; a depth-ordered scene that builds no
// model; models built mid-run standing as the mesh is drawn; one default
// colour whatever the format; the same mesh on 1, 2 and 8 threads.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "bridge/mesh_as_models.h"
#include "bridge/mesh_placing.h"
#include "bridge/model_file.h"
#include "bridge/world_meshes.h"
#include "demo/demo.h"
#include "engine/import/mesh_file_reading.h"
#include "io/sample_mesh_files.h"
#include "program_common/virtual_keys.h"
#include "support/message_recorder.h"
#include "support/scratch_folder.h"

namespace world3d {
namespace {

using testing::Append;
using testing::Plenty;

class OneLoader : public ::testing::Test {
 protected:
  std::string Write(const std::string& name, const std::string& content) {
    const std::string path = folder_.File(name);
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before its path is handed out. Binary mode keeps the bytes of the STL files as they are.
    std::ofstream(path, std::ios::binary) << content;
    return path;
  }
  testing::ScratchFolder folder_;
};

// A bumpy ball of about 2 * rows * columns triangles as a binary STL, with
// one triangle without area and coordinates that are not round.
std::string BumpyStl(int rows, int columns) {
  std::vector<float> corners;
  // A grid point of the ball: i runs from pole to pole and j once round the axis. The radius
  // varies between 0.95 and 1.05, and the ball is raised by 0.3, so its centre is not the origin.
  const auto at = [&](int i, int j) {
    const double t = M_PI * i / rows, p = 2 * M_PI * j / columns;
    const double r = 1.0 + 0.05 * std::sin(7 * t) * std::cos(5 * p);
    return std::vector<float>{float(r * std::sin(t) * std::cos(p)),
                              float(r * std::sin(t) * std::sin(p)), float(r * std::cos(t) + 0.3)};
  };
  // Each grid cell gives two triangles that share the diagonal from (i, j) to (i + 1, j + 1). In
  // row 0 sin(t) is 0, so all points at(0, j) coincide and the second triangle of each cell there
  // has no area either.
  for (int i = 0; i < rows; ++i) {
    for (int j = 0; j < columns; ++j) {
      for (const auto& c : {at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j), at(i + 1, j + 1),
                            at(i, j + 1)}) {
        corners.insert(corners.end(), c.begin(), c.end());
      }
    }
  }
  // Two of its three corners are the same point. With this one, a ball of 12 rows and 20 columns
  // has 2 * 12 * 20 + 1 = 481 triangles.
  corners.insert(corners.end(), {0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.2f, 0.2f, 0.2f});
  // Binary STL: a header of 80 bytes, the triangle count, then 50 bytes for each triangle, made of
  // a normal, three corners and a 16-bit field. The blank header also keeps the file from starting
  // with "solid", the mark of the text form.
  std::string bytes(80, ' ');
  // Nine floats make one triangle, so the count written always agrees with the records that
  // follow.
  Append<uint32_t>(bytes, uint32_t(corners.size() / 9));
  for (std::size_t k = 0; k < corners.size(); k += 9) {
    for (int n = 0; n < 3; ++n) Append(bytes, 0.0f);
    for (int n = 0; n < 9; ++n) Append(bytes, corners[k + std::size_t(n)]);
    Append<uint16_t>(bytes, 0);
  }
  return bytes;
}

// Reads with the loader under test. The thread count goes both to the reading and to Make, so a
// test that varies it covers both steps.
std::shared_ptr<const TTriangleMesh> ReadMesh(const std::string& path, int32_t threads = 1) {
  TTriangleMeshData data;
  std::string error;
  MeshReadChoices choices;
  choices.Threads = threads;
  // EXPECT because gtest's ASSERT macros return without a value and cannot stand in a function
  // that returns one. After a failed read the test goes on with whatever the data holds.
  EXPECT_TRUE(ReadTriangleMeshFile(path, choices, Plenty, data, error)) << error;
  return TTriangleMesh::Make(std::move(data), threads);
}

// The reference side of the comparisons: models straight from the importer's path. It uses the
// same ModelSceneRadius as the models built from the mesh, without which the positions could not
// be equal.
ModelList OldModels(const std::string& path) {
  ModelList models;
  std::string error;
  ImportChoices choices;
  choices.Threads = 1;
  EXPECT_TRUE(LoadModelFile(path, ModelSceneRadius, Plenty, models, error, choices)) << error;
  return models;
}

// Every stored field the drawing reads, bit for bit.
void ExpectSameModels(const ModelList& expected, const ModelList& actual, const std::string& what) {
  // The size checks are fatal because the loops index both sides by the expected sizes. They end
  // this helper only; the calling test carries on.
  ASSERT_EQ(expected.size(), actual.size()) << what;
  for (std::size_t m = 0; m < expected.size(); ++m) {
    const T3DModel& a = *expected[m];
    const T3DModel& b = *actual[m];
    EXPECT_EQ(a.Color, b.Color) << what;
    ASSERT_EQ(a.Vertices.size(), b.Vertices.size()) << what;
    for (std::size_t v = 0; v < a.Vertices.size(); ++v) {
      const TVector& p = a.Vertices[v].Position;
      const TVector& q = b.Vertices[v].Position;
      // Compared with == and no tolerance: -0 equals +0, and a NaN on either side fails.
      ASSERT_TRUE(p.X == q.X && p.Y == q.Y && p.Z == q.Z) << what << ": vertex " << v;
    }
    ASSERT_EQ(a.Faces.size(), b.Faces.size()) << what;
    for (std::size_t f = 0; f < a.Faces.size(); ++f) {
      const TFace& x = a.Faces[f];
      const TFace& y = b.Faces[f];
      ASSERT_EQ(x.Vertices, y.Vertices) << what << ": face " << f;
      ASSERT_TRUE(x.Hue == y.Hue && x.Lightness == y.Lightness && x.Saturation == y.Saturation &&
                  x.Smooth == y.Smooth)
          << what << ": face " << f;
    }
  }
}

TEST_F(OneLoader, ModelsOfTheLoadedMeshAreTheImportersModels) {
  // The importer's path keeps convex polygons whole, so the quads and the pentagon must come back
  // from the triangle mesh as single faces with their corners in the same order.
  const std::vector<std::pair<std::string, std::string>> files = {
      {"ball.stl", BumpyStl(12, 20)},
      {"triangles.obj", "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 1\nf 1 2 3\nf 1 3 4\n"},
      {"convex_quads.obj", "v 0 0 0\nv 2 0 0\nv 2 1 0\nv 0 1 0\nv 0 2 1\nv 2 2 1\n"
                           "f 1 2 3 4\nf 4 3 6 5\n"},
      {"off_pentagon.off", testing::OffPentagon},
  };
  for (const auto& [name, content] : files) {
    const std::string path = Write(name, content);
    ModelList models;
    std::string error;
    // The mesh is held by a temporary pointer that lives until the end of this statement, long
    // enough for the build that reads it.
    ASSERT_TRUE(BuildModelsOfMesh(*ReadMesh(path), ModelSceneRadius, models, error, 1)) << error;
    ExpectSameModels(OldModels(path), models, name);
  }
}

// No order given means depth order, as the tests below use it.
DemoSetup SmallSetup(std::optional<TDrawingOrder> order) {
  DemoSetup setup;
  // The same seed for both demos of a pair; their frames are compared pixel for pixel, so they
  // must start alike.
  setup.Seed = 7;
  setup.Width = 160;
  setup.Height = 120;
  setup.Threads = 2;
  setup.Order = order;
  return setup;
}

bool SameFrame(const TBitmap& a, const TBitmap& b) {
  // Sizes first, so that the loops read pixels that exist in both frames.
  if (a.Width() != b.Width() || a.Height() != b.Height()) return false;
  for (int32_t y = 0; y < a.Height(); ++y) {
    for (int32_t x = 0; x < a.Width(); ++x) {
      if (a.Pixel(x, y) != b.Pixel(x, y)) return false;
    }
  }
  return true;
}

// Ticks both demos, pressing AKey before tick AAt (none when 0), and
// compares their frames and titles at every tick.
void TickAlike(Demo& old, Demo& loaded, int ticks, uint16_t key, int at) {
  for (int tick = 1; tick <= ticks; ++tick) {
    // Ticks count from 1, so 0 never matches and no key is pressed. The key goes down before the
    // tick, so the frame of tick AAt is the first that can show it.
    if (tick == at) {
      old.KeyDown(key);
      loaded.KeyDown(key);
    }
    old.Tick();
    loaded.Tick();
    // Checked after every tick, so a failure names the first tick at which the two demos part.
    ASSERT_EQ(old.Caption, loaded.Caption) << "tick " << tick;
    ASSERT_TRUE(SameFrame(old.World->Bitmap, loaded.World->Bitmap)) << "tick " << tick;
  }
}

TEST_F(OneLoader, PaintersOrderAndWireframeOfALoadedStlDrawAsBefore) {
  const std::string path = Write("ball.stl", BumpyStl(16, 24));
  const OrbitView view{30, 20, 1.0};
  {
    Demo old, loaded;
    old.Start(SmallSetup(PainterOrder), OldModels(path), view);
    loaded.Start(SmallSetup(PainterOrder), ReadMesh(path), view);
    // Ticks 1 to 3 compare the frames before F is pressed, ticks 4 to 6 those after it.
    TickAlike(old, loaded, 6, 'F', 4);
  }
  {
    // Wireframe asked for at tick 5 of a depth-ordered run: the models are
    // built then, turned as the old ones had been.
    Demo old, loaded;
    old.Start(SmallSetup(std::nullopt), OldModels(path), view);
    loaded.Start(SmallSetup(std::nullopt), ReadMesh(path), view);
    // Four ticks run without comparing frames. Both demos must take the same number, since the
    // turn of the scene depends on it.
    for (int tick = 1; tick <= 4; ++tick) {
      old.Tick();
      loaded.Tick();
    }
    // Tick 1 of this call is the fifth of the run, and W is pressed just before it.
    TickAlike(old, loaded, 3, 'W', 1);
    ExpectSameModels(old.World->Models, loaded.World->Models, "after wireframe");
  }
}

TEST_F(OneLoader, DepthOrderDrawsTheMeshWithoutBuildingModels) {
  const std::string path = Write("ball.stl", BumpyStl(8, 12));
  const auto mesh = ReadMesh(path);
  Demo demo;
  demo.Start(SmallSetup(std::nullopt), mesh, {});
  // Read before the first tick, so Start alone has to set the caption. The number shown must be
  // that of FacesWithArea, not the triangle count of the file.
  EXPECT_EQ("3D World Test - " + std::to_string(FacesWithArea(*mesh)) + " faces - Gouraud",
            demo.Caption);
  uint64_t lit = 0;
  for (int tick = 0; tick < 4; ++tick) demo.Tick();
  for (int32_t y = 0; y < demo.World->Bitmap.Height(); ++y) {
    // Counts the pixels that are not 0. The 1000 asked for below are about 5% of the 160 * 120 =
    // 19,200 in the frame.
    for (int32_t x = 0; x < demo.World->Bitmap.Width(); ++x) lit += demo.World->Bitmap.Pixel(x, y) != 0;
  }
  // Has to come before EnsureModels, which fills this list.
  EXPECT_TRUE(demo.World->Models.empty()) << "depth order built the demo's models";
  EXPECT_GT(lit, 1000u) << "the mesh was not drawn";
  EXPECT_TRUE(demo.EnsureModels());
  EXPECT_FALSE(demo.World->Models.empty());
}

TEST_F(OneLoader, ModelsBuiltMidRunShowTheMeshesTurn) {
  const std::string path = Write("ball.stl", BumpyStl(8, 12));
  const auto mesh = ReadMesh(path);
  TMeshTransform placing;
  std::string reason;
  // Works out the mesh's placing apart from the demo, at the same radius, to have something to
  // hold the demo's models against.
  ASSERT_TRUE(PlaceMesh(*mesh, ModelSceneRadius, placing, reason)) << reason;
  Demo demo;
  demo.Start(SmallSetup(std::nullopt), mesh, {});
  const int ticks = 9;  // the scene turns from the second tick on
  // Eight ticks here and a ninth after W. The first does not turn the scene, so the last frame
  // stands at turn 8, which is ticks - 1.
  for (int tick = 1; tick < ticks; ++tick) demo.Tick();
  demo.KeyDown('W');
  demo.Tick();
  ASSERT_EQ(1u, demo.World->Models.size());
  // The turn applied on top of the placing: where the mesh itself stands at the ninth tick.
  const TMeshTransform shown = TurnedPlacing(ModelSceneTurn(ticks - 1), placing);
  // An STL's triangles keep their order and corners: model face 0 is the
  // mesh's triangle 0.
  const T3DModel& model = *demo.World->Models[0];
  for (int k = 0; k < 3; ++k) {
    const TPoint3f& p = mesh->Positions()[mesh->Indices()[std::size_t(k)]];
    double at[3];
    for (int row = 0; row < 3; ++row) {
      // The first three columns of M turn and scale the point, and the fourth moves it.
      at[row] = shown.M[row][0] * p.X + shown.M[row][1] * p.Y + shown.M[row][2] * p.Z +
                shown.M[row][3];
    }
    // Models are kept half a turn about X away from the mesh's placed coordinates, so the vertex
    // is turned before the two are compared.
    const TVector v = HalfTurnAboutX(model.Vertices[std::size_t(model.Faces[0].Vertices[k])].Position);
    EXPECT_NEAR(at[0], v.X, 1e-6) << k;
    EXPECT_NEAR(at[1], v.Y, 1e-6) << k;
    EXPECT_NEAR(at[2], v.Z, 1e-6) << k;
  }
}

TEST_F(OneLoader, AMeshWithoutColourTakesTheOneDefaultInEveryFormat) {
  const std::vector<std::pair<std::string, std::string>> files = {
      {"one.stl", "solid t\nfacet normal 0 0 1\nouter loop\nvertex 0 0 0\nvertex 1 0 0\n"
                  "vertex 0 1 0\nendloop\nendfacet\nendsolid t\n"},
      {"one.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n"},
      {"one.ply", "ply\nformat ascii 1.0\nelement vertex 3\nproperty float x\n"
                  "property float y\nproperty float z\nelement face 1\n"
                  "property list uchar int vertex_indices\nend_header\n0 0 0\n1 0 0\n0 1 0\n"
                  "3 0 1 2\n"},
      {"one.off", "OFF\n3 1 0\n0 0 0\n1 0 0\n0 1 0\n3 0 1 2\n"},  // through the importer
  };
  // The number is written out here so that changing the constant fails a test.
  EXPECT_EQ(0xDDDDFCu, DefaultTriangleMeshColor);
  EXPECT_EQ(DefaultTriangleMeshColor, TTriangleMeshData{}.Color);  // the arrays' default
  for (const auto& [name, content] : files) {
    const auto mesh = ReadMesh(Write(name, content));
    // The colour must be held once for the mesh. Lists filled with the default would look the same
    // when drawn but fail here.
    EXPECT_TRUE(mesh->FaceColors().empty() && mesh->VertexColors().empty()) << name;
    EXPECT_EQ(DefaultTriangleMeshColor, mesh->Color()) << name;
    ModelList models;
    std::string error;
    // Any radius will do, since only the colour is looked at.
    ASSERT_TRUE(BuildModelsOfMesh(*mesh, 1.0, models, error, 1)) << error;
    // The model's colour is signed and the constant is not; the value fits in 24 bits, so the cast
    // keeps it.
    EXPECT_EQ(int32_t(DefaultTriangleMeshColor), models[0]->Color) << name;
  }
}

TEST_F(OneLoader, OneTwoAndEightThreadsReadTheSameMesh) {
  std::string obj;
  // A grid 173 points wide: vertex i stands at column i % 173, row i / 173. The heights jump
  // about, so many quads are not flat; the one at i = 2 has heights 3, 10, 0 and 4.
  for (int i = 0; i < 30000; ++i) {
    obj += "v " + std::to_string(i % 173) + " " + std::to_string(i / 173) + " " +
           std::to_string((i * 7) % 11) + "\n";
  }
  // OBJ counts vertices from 1, so for i = 0 the face 1 2 175 174 joins two neighbours in row 0 to
  // the two in row 1. The bound keeps the largest number, i + 175, within the 30,000 vertices.
  for (int i = 0; i + 174 < 30000; i += 2) {
    obj += "f " + std::to_string(i + 1) + " " + std::to_string(i + 2) + " " +
           std::to_string(i + 175) + " " + std::to_string(i + 174) + "\n";
  }
  for (const std::string& path : {Write("big.stl", BumpyStl(100, 120)), Write("big.obj", obj)}) {
    // One thread gives the reference. The lists are compared in order, so the same triangles in
    // another sequence would fail.
    const auto one = ReadMesh(path, 1);
    for (int32_t threads : {2, 8}) {
      const auto many = ReadMesh(path, threads);
      EXPECT_EQ(one->Positions(), many->Positions()) << path << " " << threads;
      EXPECT_EQ(one->Indices(), many->Indices()) << path << " " << threads;
      EXPECT_EQ(one->FaceNumbers(), many->FaceNumbers()) << path << " " << threads;
      EXPECT_EQ(one->FaceColors(), many->FaceColors()) << path << " " << threads;
      EXPECT_EQ(one->VertexNormals(), many->VertexNormals()) << path << " " << threads;
    }
  }
}

}  // namespace
}  // namespace world3d
