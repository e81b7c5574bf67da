// The hashed and the pooled edge lists against the plain scan, element by
// element: on the faces of every builder's models (including the demo
// scene's), and on random face lists over a few vertices, where the same
// edge comes twice in the same direction, reversed, and from degenerate and
// negative indices (-1 to -1 among them, the pair whose key marks a free
// slot; the pooled form hands negative indices to the hashed one), short
// lists and lists of several chunks.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

#include "demo/demo_scene.h"
#include "exact/geometry/edge_list.h"
#include "parallel/worker_pool.h"
#include "world3d/builders.h"
#include "world3d/world.h"

namespace world3d {
namespace {

void ExpectSameEdges(const TFaceArray& faces) {
  TEdgeArray plain;
  TEdgeArray hashed;
  edge_list::AppendFaceEdgesPlain(faces, plain);
  edge_list::AppendFaceEdges(faces, hashed);
  EXPECT_EQ(hashed, plain);
  for (int32_t threads : {1, 2, 3, 8}) {
    WorkerPool pool(threads);
    EXPECT_EQ(edge_list::FaceEdgesOnPool(faces, pool), plain) << threads << " threads";
  }
}

TEST(EdgeList, HashedEqualsPlainOnEveryBuiltModel) {
  std::vector<std::unique_ptr<T3DModel>> models;
  auto add = [&] { return models.emplace_back(std::make_unique<T3DModel>()).get(); };
  for (uint8_t kind = Tetrahedron; kind <= Dodecahedron + 1; ++kind) {
    BuildPlatonicSolid(add(), kind, 0x102030, 3.0, true);
  }
  for (uint8_t start : {Tetrahedron, Octahedron, Icosahedron}) {
    for (uint8_t levels : {0, 1, 3}) BuildGeoSphere(add(), start, levels, 5.0, 0x405060, true, true);
  }
  BuildSolidOfRevolution(add(), {0, 1, 2, 3}, {1, 2, 0, 1}, {0x10, 0x20, 0x30, 0x40}, 7);
  BuildSurface(add(), {{0, 1, 2}, {1, 2, 3}, {2, 3, 4}, {0, 0, 0}}, 0x708090, 1.0, 2.0, 0.5);
  T3DWorld scene;
  BuildDemoScene(scene);
  for (auto& model : scene.Models) models.push_back(std::move(model));

  for (const auto& model : models) ExpectSameEdges(model->Faces);
}

TEST(EdgeList, HashedEqualsPlainOnRandomFaces) {
  std::mt19937 random(3);
  for (int round = 0; round < 200; ++round) {
    TFaceArray faces(random() % 12);
    for (TFace& face : faces) {
      face.Vertices.resize(random() % 6);  // empty, one or two corners too
      for (int32_t& index : face.Vertices) index = int32_t(random() % 5) - 1;
    }
    ExpectSameEdges(faces);
  }
  // Several chunks of faces over few vertices (the plain scan stays short),
  // none negative: the pooled form's own path, with self pairs and repeats.
  for (int round = 0; round < 2; ++round) {
    TFaceArray faces(17000 + random() % 1000);
    for (TFace& face : faces) {
      face.Vertices.resize(random() % 5);
      for (int32_t& index : face.Vertices) index = int32_t(random() % 100);
    }
    ExpectSameEdges(faces);
  }
}

}  // namespace
}  // namespace world3d
