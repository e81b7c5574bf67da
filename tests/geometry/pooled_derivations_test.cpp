// The model's derivations on a pool of 2, 3 and 8 threads against the
// model's own one-thread methods: every builder's models, and models made to
// fail (faces without a normal at and beside chunk borders, a face naming a
// vertex that is not there, a face of two corners, no vertices). Each
// derived field is first set to a value of its own, so what a derivation
// leaves alone is compared too; the messages must match in text, order and
// number.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "builders/model_checks.h"
#include "exact/geometry/pooled_derivations.h"
#include "parallel/worker_pool.h"
#include "support/message_recorder.h"
#include "world3d/builders.h"

namespace world3d {
namespace {

struct DerivationCase {
  std::string name;
  std::function<T3DModel()> make;
  bool messages = false;  // whether the reference shows any
};

T3DModel Built(const std::function<void(T3DModel*)>& build) {
  T3DModel model;
  build(&model);
  return model;
}

T3DModel DemoLathe() {
  return Built([](T3DModel* m) {
    BuildSolidOfRevolution(m, {0, 16, 32, 360, 568, 616, 780, 792},
                           {26.4, 26.4, 13.6, 24, 64, 64, 33.6, 30},
                           {0xFFFFFF, 0xFFFFFF, 0xFCDDDD, 0xDDDDFC, 0xDDDDFC, 0xDDDDFC, 0xFFFFFF,
                            0xFFFFFF, 0xFFFFFF},
                           20);
  });
}

T3DModel Surface() {
  T2DFloatArray heights(40, TFloatArray(30));
  for (size_t r = 0; r < heights.size(); ++r) {
    for (size_t c = 0; c < heights[r].size(); ++c) heights[r][c] = double((r * 7 + c * 3) % 11);
  }
  return Built([&](T3DModel* m) { BuildSurface(m, heights, 0x40C040, 10, 12, 2.5); });
}

// 20,480 faces: two chunks of faces, three of edges.
T3DModel BigSphere(bool smooth) {
  return Built([&](T3DModel* m) { BuildGeoSphere(m, Icosahedron, 5, 60, 0xFCDDDD, smooth, true); });
}

// The big sphere with faces whose first three corners give no normal.
T3DModel SphereWithFlatFaces() {
  T3DModel model = BigSphere(true);
  for (size_t f : {0u, 1u, 16383u, 16384u, 16385u, 20000u}) {
    std::vector<int32_t>& v = model.Faces[f].Vertices;
    v[1] = v[0];
  }
  return model;
}

const DerivationCase kCases[] = {
    {"demo lathe", DemoLathe},
    {"surface", Surface},
    {"tetrahedron", [] { return Built([](T3DModel* m) { BuildPlatonicSolid(m, Tetrahedron, 0xFF, 50, true); }); }},
    {"octahedron", [] { return Built([](T3DModel* m) { BuildPlatonicSolid(m, Octahedron, 0xFF, 50, true); }); }},
    {"cube", [] { return Built([](T3DModel* m) { BuildPlatonicSolid(m, Cube, 0xFF, 50, true); }); }},
    {"icosahedron", [] { return Built([](T3DModel* m) { BuildPlatonicSolid(m, Icosahedron, 0xFF, 50, true); }); }},
    {"dodecahedron", [] { return Built([](T3DModel* m) { BuildPlatonicSolid(m, Dodecahedron, 0xFF, 50, true); }); }},
    {"geo sphere, smooth", [] { return BigSphere(true); }},
    {"geo sphere, flat", [] { return BigSphere(false); }},
    {"faces without a normal at chunk borders", SphereWithFlatFaces, true},
    {"a face naming a vertex that is not there",
     [] {
       T3DModel model = BigSphere(true);
       model.Faces[18000].Vertices[2] = int32_t(model.Vertices.size());
       return model;
     },
     true},
    {"a face of two corners",
     [] {
       T3DModel model = BigSphere(true);
       model.Faces[17000].Vertices.resize(2);
       return model;
     },
     true},
    {"no vertices, no faces", [] { return T3DModel{}; }, true},
};

// Every field a derivation writes, set to a value no derivation gives.
void MarkDerivedFields(T3DModel& model) {
  for (TVertex& vertex : model.Vertices) vertex.Normal = {7, 7, 7};
  for (TFace& face : model.Faces) {
    face.Normal = {9, 9, 9};
    face.Center = {-9, -9, -9};
  }
  model.Edges = {{5, 6}};
  model.BoundingSphere = {{1, 2, 3}, 4};
}

TEST(PooledDerivations, EqualTheModelsOwnMethods) {
  for (const DerivationCase& c : kCases) {
    SCOPED_TRACE(c.name);
    T3DModel expected = c.make();
    MarkDerivedFields(expected);
    std::vector<std::string> expectedTexts;
    {
      testing::MessageRecorder messages;
      expected.FaceNormal();
      expected.ComputeVertexNormals();
      expected.AssignEdges();
      expected.ComputeFaceCenters();
      expected.ComputeBoundingSphere();
      expected.Rotate(AxisY, 0.3);
      expected.Rotate(AxisX, -2.1);
      expectedTexts = messages.Texts();
    }
    EXPECT_EQ(!expectedTexts.empty(), c.messages);
    for (int32_t threads : {2, 3, 8}) {
      SCOPED_TRACE(threads);
      T3DModel actual = c.make();
      MarkDerivedFields(actual);
      testing::MessageRecorder messages;
      WorkerPool pool(threads);
      pooled::FaceNormals(actual, pool);
      pooled::VertexNormals(actual, pool);
      pooled::Edges(actual, pool);
      pooled::FaceCenters(actual, pool);
      pooled::BoundingSphere(actual, pool);
      pooled::Rotate(actual, AxisY, 0.3, pool);
      pooled::Rotate(actual, AxisX, -2.1, pool);
      EXPECT_EQ(messages.Texts(), expectedTexts);
      testing::ExpectSameModel(actual, expected);
    }
  }
}

}  // namespace
}  // namespace world3d
