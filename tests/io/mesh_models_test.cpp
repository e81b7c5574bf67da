// Imported meshes turned into models: which faces stay whole and which are
// cut, the colours, the centring and scale, and a table of broken meshes
// refused with their reasons. No model operation may report a message.
#include "io/mesh_models.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "io/build_on_threads.h"
#include "support/message_recorder.h"
#include "world3d/color.h"

namespace world3d {
namespace {

// A mesh of the given positions (in the XY plane) and faces.
TImportedMesh MeshOf(const std::vector<TVector>& positions,
                     const std::vector<std::vector<uint32_t>>& faces, int32_t color = 0x336699) {
  TImportedMesh mesh;
  mesh.Positions = positions;
  for (const auto& face : faces) {
    mesh.FaceSizes.push_back(uint32_t(face.size()));
    mesh.Corners.insert(mesh.Corners.end(), face.begin(), face.end());
  }
  mesh.Color = color;
  return mesh;
}

std::vector<size_t> CornerCounts(const T3DModel& model) {
  std::vector<size_t> counts;
  for (const TFace& face : model.Faces) counts.push_back(face.Vertices.size());
  return counts;
}

const std::vector<TVector> Square{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
// An arrowhead: corner 2 at (1, 0.3), the notch, is reflex.
const std::vector<TVector> Arrow{{0, 0, 0}, {2, -1, 0}, {1, 0.3, 0}, {2, 1, 0}};
const std::vector<TVector> Pentagon{{0, 0, 0}, {2, 0, 0}, {3, 1, 0}, {1, 2, 0}, {-1, 1, 0}};

struct TFaceCase {
  const char* name;
  std::vector<TVector> positions;
  std::vector<std::vector<uint32_t>> faces;
  std::vector<size_t> expectedCorners;
};

TEST(MeshModels, KeepsTrianglesAndConvexQuadsAndCutsTheRest) {
  const std::vector<TFaceCase> cases = {
      {"triangle", Square, {{0, 1, 2}}, {3}},
      {"convex quad", Square, {{0, 1, 2, 3}}, {4}},
      {"concave quad", Arrow, {{0, 1, 2, 3}}, {3, 3}},
      {"pentagon", Pentagon, {{0, 1, 2, 3, 4}}, {3, 3, 3}},
      {"points and lines left out", Square, {{0}, {0, 1}, {0, 1, 2}}, {3}},
      {"zero-area triangle left out", Square, {{0, 0, 1}, {0, 1, 2}}, {3}},
      // Corner 1 lies on the edge from 0 to 2: cut from there, both halves
      // have an area.
      {"quad with a straight corner cut", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {1, 1, 0}},
       {{0, 1, 2, 3}}, {3, 3}},
  };
  for (const TFaceCase& c : cases) {
    testing::MessageRecorder messages;
    TModelList models;
    std::string error;
    ASSERT_TRUE(BuildModels({MeshOf(c.positions, c.faces)}, 400.0, models, error))
        << c.name << ": " << error;
    ASSERT_EQ(1u, models.size()) << c.name;
    EXPECT_EQ(c.expectedCorners, CornerCounts(*models[0])) << c.name;
    EXPECT_TRUE(messages.Texts().empty()) << c.name << ": " << messages.Texts().front();
  }
}

TEST(MeshModels, CutsAConcaveQuadFromItsReflexCorner) {
  TModelList models;
  std::string error;
  ASSERT_TRUE(BuildModels({MeshOf(Arrow, {{0, 1, 2, 3}})}, 400.0, models, error)) << error;
  // Both triangles start at the reflex corner, so neither covers the notch.
  // The box spans x 0..2, so the notch lands on x = 0 exactly.
  ASSERT_EQ(2u, models[0]->Faces.size());
  for (const TFace& face : models[0]->Faces) {
    EXPECT_EQ(0.0, models[0]->Vertices[face.Vertices[0]].Position.X);
  }
}

TEST(MeshModels, CentresAndScalesEveryMeshTogether) {
  // Two meshes side by side: the box spans x 0..4, so the centre is x = 2.
  const TImportedMesh left = MeshOf({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}});
  const TImportedMesh right = MeshOf({{3, 0, 0}, {4, 0, 0}, {3, 1, 0}}, {{0, 1, 2}});
  TModelList models;
  std::string error;
  ASSERT_TRUE(BuildModels({left, right}, 400.0, models, error)) << error;
  ASSERT_EQ(2u, models.size());
  double farthest = 0;
  for (const auto& model : models) {
    for (const TVertex& v : model->Vertices) farthest = std::max(farthest, VectorLength(v.Position));
  }
  EXPECT_NEAR(400.0, farthest, 1e-9);
  EXPECT_LT(models[0]->BoundingSphere.Center.X, 0.0);
  EXPECT_GT(models[1]->BoundingSphere.Center.X, 0.0);
  EXPECT_EQ(models[0]->BoundingSphere.Center.Y, models[1]->BoundingSphere.Center.Y);
}

TEST(MeshModels, DerivesNormalsEdgesAndSphereAndDropsUnusedVertices) {
  // Vertex 4 is named by no face.
  std::vector<TVector> positions = Square;
  positions.push_back({9, 9, 9});
  TModelList models;
  std::string error;
  ASSERT_TRUE(BuildModels({MeshOf(positions, {{0, 1, 2}, {0, 2, 3}})}, 400.0, models, error));
  const T3DModel& model = *models[0];
  EXPECT_EQ(4u, model.Vertices.size());
  EXPECT_EQ(5u, model.Edges.size());  // the shared diagonal once
  for (const TFace& face : model.Faces) {
    EXPECT_TRUE(face.Smooth);
    EXPECT_NEAR(1.0, std::fabs(face.Normal.Z), 1e-12);
  }
  for (const TVertex& v : model.Vertices) EXPECT_NEAR(1.0, VectorLength(v.Normal), 1e-12);
  EXPECT_NEAR(400.0, model.BoundingSphere.Radius, 1e-9);
}

TEST(MeshModels, JoinsCornersAtOnePlaceWithOneColour) {
  // Two triangles that repeat their shared corners, as STL files do; -0 and
  // +0 are one place.
  const std::vector<TVector> repeated{{0, 0, 0}, {1, 0, 0}, {1, 1, 0},
                                      {-0.0, 0, 0}, {1, 1, 0}, {0, 1, 0}};
  TImportedMesh mesh = MeshOf(repeated, {{0, 1, 2}, {3, 4, 5}});
  TModelList models;
  std::string error;
  ASSERT_TRUE(BuildModels({mesh}, 400.0, models, error)) << error;
  EXPECT_EQ(4u, models[0]->Vertices.size());
  EXPECT_EQ(5u, models[0]->Edges.size());
  // Different colours at one place stay apart.
  mesh.VertexColors = {1, 1, 1, 2, 2, 2};
  ASSERT_TRUE(BuildModels({mesh}, 400.0, models, error)) << error;
  EXPECT_EQ(6u, models[0]->Vertices.size());
}

TEST(MeshModels, ColoursFacesFromTheMeshOrTheirCornersMean) {
  THSL meshHsl;
  RGBToHSL(0x336699, meshHsl);
  TModelList models;
  std::string error;
  ASSERT_TRUE(BuildModels({MeshOf(Square, {{0, 1, 2}})}, 400.0, models, error));
  EXPECT_EQ(0x336699, models[0]->Color);
  EXPECT_EQ(meshHsl.Hue, models[0]->Faces[0].Hue);
  EXPECT_EQ(meshHsl.Saturation, models[0]->Faces[0].Saturation);

  // Red, green and blue corners: each channel's mean is 85.
  TImportedMesh colored = MeshOf(Square, {{0, 1, 2}});
  colored.VertexColors = {0xFF0000, 0x00FF00, 0x0000FF, 0};
  ASSERT_TRUE(BuildModels({colored}, 400.0, models, error));
  THSL mean;
  RGBToHSL(0x555555, mean);
  EXPECT_EQ(mean.Hue, models[0]->Faces[0].Hue);
  EXPECT_EQ(mean.Saturation, models[0]->Faces[0].Saturation);
  EXPECT_EQ(mean.Lightness, models[0]->Faces[0].Lightness);
}

TEST(MeshModels, RefusesBrokenMeshesWithTheirReason) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  TImportedMesh badColors = MeshOf(Square, {{0, 1, 2}});
  badColors.VertexColors = {0};
  TImportedMesh shortCorners = MeshOf(Square, {{0, 1, 2}});
  shortCorners.FaceSizes = {4};
  struct TCase {
    const char* name;
    TImportedMeshes meshes;
    const char* reason;
  };
  const std::vector<TCase> cases = {
      {"no meshes", {}, "the file holds no faces"},
      {"only lines", {MeshOf(Square, {{0, 1}})}, "the file holds no faces"},
      {"index outside", {MeshOf(Square, {{0, 1, 7}})},
       "mesh 0: face 0 names vertex 7 but the mesh has 4 vertices"},
      {"NaN", {MeshOf({{0, 0, 0}, {nan, 0, 0}, {0, 1, 0}}, {{0, 1, 2}})},
       "mesh 0: vertex 1 has a coordinate that is not finite"},
      {"infinity", {MeshOf({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}}),
                    MeshOf({{0, 0, -inf}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}})},
       "mesh 1: vertex 0 has a coordinate that is not finite"},
      {"one point", {MeshOf({{5, 5, 5}}, {{0, 0, 0}})}, "every face of the file has zero area"},
      {"collinear", {MeshOf({{0, 0, 0}, {1, 1, 1}, {2, 2, 2}}, {{0, 1, 2}})},
       "every face of the file has zero area"},
      {"colour list", {badColors}, "mesh 0: the vertex colours do not match its vertices"},
      {"corner list", {shortCorners}, "mesh 0: the face sizes do not add up to its corner list"},
  };
  for (const TCase& c : cases) {
    TModelList models;
    std::string error;
    EXPECT_FALSE(BuildModels(c.meshes, 400.0, models, error)) << c.name;
    EXPECT_EQ(c.reason, error) << c.name;
    EXPECT_TRUE(models.empty()) << c.name;
  }
}

// A triangle soup as STL files hold one (every triangle with corners of its
// own), over a wavy grid, with quads (convex and concave), pentagons, faces
// without area, vertex colours, -0 beside +0 and vertices no face uses mixed
// in: about 50,000 faces, so every pass of the pooled build has several
// chunks.
TImportedMesh SoupMesh(bool colored) {
  TImportedMesh mesh;
  const int32_t side = 150;
  const auto height = [](int32_t r, int32_t c) { return double((r * 31 + c * 17) % 23) * 0.125; };
  const auto corner = [&](int32_t r, int32_t c) {
    mesh.Positions.push_back({c == 0 && r % 2 ? -0.0 : double(c), double(r), height(r, c)});
    if (colored) mesh.VertexColors.push_back(int32_t((r * 5 + c) % 3) * 0x402010);
    return uint32_t(mesh.Positions.size() - 1);
  };
  for (int32_t r = 0; r + 1 < side; ++r) {
    for (int32_t c = 0; c + 1 < side; ++c) {
      const uint32_t a = corner(r, c), b = corner(r, c + 1), d = corner(r + 1, c + 1),
                     e = corner(r + 1, c);
      switch ((r * side + c) % 7) {
        case 0:  // a convex quad
          mesh.Corners.insert(mesh.Corners.end(), {a, b, d, e});
          mesh.FaceSizes.push_back(4);
          break;
        case 1:  // a pentagon with a middle point: fanned
          mesh.Corners.insert(mesh.Corners.end(), {a, b, d, e, corner(r, c)});
          mesh.FaceSizes.push_back(5);
          break;
        case 2:  // a face without area, then a line
          mesh.Corners.insert(mesh.Corners.end(), {a, a, b, a, b});
          mesh.FaceSizes.insert(mesh.FaceSizes.end(), {3, 2});
          break;
        default:
          mesh.Corners.insert(mesh.Corners.end(), {a, b, d, corner(r, c), d, corner(r + 1, c)});
          mesh.FaceSizes.insert(mesh.FaceSizes.end(), {3, 3});
      }
    }
  }
  // A concave quad (an arrowhead) and a vertex no face uses.
  const uint32_t base = uint32_t(mesh.Positions.size());
  for (const TVector& p : Arrow) mesh.Positions.push_back({p.X, p.Y, p.Z - 5});
  mesh.Positions.push_back({1e3, 1e3, 1e3});
  if (colored) mesh.VertexColors.resize(mesh.Positions.size(), 0x808080);
  mesh.Corners.insert(mesh.Corners.end(), {base, base + 1, base + 2, base + 3});
  mesh.FaceSizes.push_back(4);
  mesh.Color = 0x336699;
  return mesh;
}

TEST(MeshModels, BuildsTheSameModelsOnAnyNumberOfThreads) {
  const TImportedMeshes cases[] = {
      {SoupMesh(false)},
      {SoupMesh(true), MeshOf(Pentagon, {{0, 1, 2, 3, 4}}, 0xFF0000)},
      {MeshOf(Square, {{0, 1, 2, 3}})},
  };
  for (const TImportedMeshes& meshes : cases) testing::ExpectSameBuildOnAnyThreads(meshes);
}

}  // namespace
}  // namespace world3d
