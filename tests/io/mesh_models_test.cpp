// Imported meshes turned into models: which faces stay whole and which are
// cut, the colours, the centring and scale, and a table of broken meshes
// refused with their reasons. No model operation may report a message.
#include "bridge/mesh_models.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "io/sample_meshes.h"
#include "support/message_recorder.h"
#include "world3d/color.h"

namespace world3d {
namespace {

using testing::Arrow;
using testing::MeshOf;
using testing::Pentagon;
using testing::Square;

// Lists the corner counts in the model's face order, so one comparison against an expected list
// checks the number of faces, their sizes and their order together.
std::vector<size_t> CornerCounts(const T3DModel& model) {
  std::vector<size_t> counts;
  for (const TFace& face : model.Faces) counts.push_back(face.Vertices.size());
  return counts;
}

// One row of the table: a single mesh given as points and faces, each face a list of indices into
// the points.
struct TFaceCase {
  const char* name;
  std::vector<PlacedPoint> positions;
  std::vector<std::vector<uint32_t>> faces;
  // Corner counts of the faces that must come out, in order. A face left out has no entry, and a
  // polygon of n corners that is cut gives n - 2 entries of 3: two for a quad, three for a
  // pentagon.
  std::vector<size_t> expectedCorners;
};

TEST(MeshModels, KeepsTrianglesAndConvexPolygonsAndCutsTheRest) {
  const std::vector<TFaceCase> cases = {
      {"triangle", Square, {{0, 1, 2}}, {3}},
      {"convex quad", Square, {{0, 1, 2, 3}}, {4}},
      {"concave quad", Arrow, {{0, 1, 2, 3}}, {3, 3}},
      {"convex pentagon", Pentagon, {{0, 1, 2, 3, 4}}, {5}},
      {"concave pentagon", {{0, 0, 0}, {2, 0, 0}, {1, 0.8, 0}, {2, 2, 0}, {0, 2, 0}},
       {{0, 1, 2, 3, 4}}, {3, 3, 3}},
      {"points and lines left out", Square, {{0}, {0, 1}, {0, 1, 2}}, {3}},
      {"zero-area triangle left out", Square, {{0, 0, 1}, {0, 1, 2}}, {3}},
      // Corner 1 lies on the edge from 0 to 2: cut from there, both halves
      // have an area.
      {"quad with a straight corner cut", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {1, 1, 0}},
       {{0, 1, 2, 3}}, {3, 3}},
  };
  for (const TFaceCase& c : cases) {
    // Made before the build so that it is in place while the model operations run, and anew for
    // each row so that a message is reported under the row that caused it.
    testing::MessageRecorder messages;
    ModelList models;
    std::string error;
    // ASSERT here and on the model count, because the checks after them read models[0].
    ASSERT_TRUE(BuildModels({MeshOf(c.positions, c.faces)}, 400.0, models, error))
        << c.name << ": " << error;
    ASSERT_EQ(1u, models.size()) << c.name;
    EXPECT_EQ(c.expectedCorners, CornerCounts(*models[0])) << c.name;
    // front() on an empty list would be undefined, but gtest evaluates the streamed part only when
    // the expectation fails, and then there is at least one text.
    EXPECT_TRUE(messages.Texts().empty()) << c.name << ": " << messages.Texts().front();
  }
}

TEST(MeshModels, CutsAConcaveQuadFromItsReflexCorner) {
  ModelList models;
  std::string error;
  ASSERT_TRUE(BuildModels({MeshOf(Arrow, {{0, 1, 2, 3}})}, 400.0, models, error)) << error;
  // Both triangles start at the reflex corner, so neither covers the notch.
  // The box spans x 0..2, so the notch lands on x = 0 exactly.
  ASSERT_EQ(2u, models[0]->Faces.size());
  // Looks only at the first corner of each triangle: that is the corner the cut starts from.
  for (const TFace& face : models[0]->Faces) {
    // The notch is at x = 1, the middle of 0..2, so centring gives 1 - 1 = 0 and no scale can move
    // it. That is why exact equality holds here without a tolerance.
    EXPECT_EQ(0.0, models[0]->Vertices[face.Vertices[0]].Position.X);
  }
}

TEST(MeshModels, CentresAndScalesEveryMeshTogether) {
  // Two meshes side by side: the box spans x 0..4, so the centre is x = 2.
  const ImportedMesh left = MeshOf({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}});
  // The left triangle moved by 3 along x, with the same heights.
  const ImportedMesh right = MeshOf({{3, 0, 0}, {4, 0, 0}, {3, 1, 0}}, {{0, 1, 2}});
  ModelList models;
  std::string error;
  ASSERT_TRUE(BuildModels({left, right}, 400.0, models, error)) << error;
  ASSERT_EQ(2u, models.size());
  // Taken over both models, because one scale serves them all. The box centre is (2, 0.5, 0) and
  // the farthest corners, (0, 0, 0) among them, lie sqrt(4.25), about 2.06, from it, so the scale
  // is about 194 and those corners land at 400.
  double farthest = 0;
  for (const auto& model : models) {
    for (const TVertex& v : model->Vertices) farthest = std::max(farthest, VectorLength(v.Position));
  }
  EXPECT_NEAR(400.0, farthest, 1e-9);
  // Had each mesh been centred on its own, both spheres would sit at about the same x. Opposite
  // signs show that the meshes kept their places on either side of the common centre.
  EXPECT_LT(models[0]->BoundingSphere.Center.X, 0.0);
  EXPECT_GT(models[1]->BoundingSphere.Center.X, 0.0);
  EXPECT_EQ(models[0]->BoundingSphere.Center.Y, models[1]->BoundingSphere.Center.Y);
}

TEST(MeshModels, DerivesNormalsEdgesAndSphereAndDropsUnusedVertices) {
  // Vertex 4 is named by no face.
  std::vector<PlacedPoint> positions = Square;
  // Far off on purpose: if this point counted towards the centre or the scale, the faces' own
  // corners would no longer fill the radius of 400 checked at the end.
  positions.push_back({9, 9, 9});
  ModelList models;
  std::string error;
  ASSERT_TRUE(BuildModels({MeshOf(positions, {{0, 1, 2}, {0, 2, 3}})}, 400.0, models, error));
  const T3DModel& model = *models[0];
  EXPECT_EQ(4u, model.Vertices.size());
  EXPECT_EQ(5u, model.Edges.size());  // the shared diagonal once
  for (const TFace& face : model.Faces) {
    EXPECT_TRUE(face.Smooth);
    // The square is flat in z, so its normal lies along that axis. Either direction is accepted
    // here.
    EXPECT_NEAR(1.0, std::fabs(face.Normal.Z), 1e-12);
  }
  for (const TVertex& v : model.Vertices) EXPECT_NEAR(1.0, VectorLength(v.Normal), 1e-12);
  EXPECT_NEAR(400.0, model.BoundingSphere.Radius, 1e-9);
}

TEST(MeshModels, JoinsCornersAtOnePlaceWithOneColour) {
  // Two triangles that repeat their shared corners, as STL files do; -0 and
  // +0 are one place.
  const std::vector<PlacedPoint> repeated{{0, 0, 0}, {1, 0, 0}, {1, 1, 0},
                                          {-0.0, 0, 0}, {1, 1, 0}, {0, 1, 0}};
  // Six corners stand at four places: corner 3 repeats corner 0 and corner 4 repeats corner 2. The
  // two triangles then share one edge, leaving 3 + 3 - 1 = 5. If -0 and +0 were told apart, there
  // would be five vertices and six edges.
  ImportedMesh mesh = MeshOf(repeated, {{0, 1, 2}, {3, 4, 5}});
  ModelList models;
  std::string error;
  ASSERT_TRUE(BuildModels({mesh}, 400.0, models, error)) << error;
  EXPECT_EQ(4u, models[0]->Vertices.size());
  EXPECT_EQ(5u, models[0]->Edges.size());
  // Different colours at one place stay apart.
  mesh.VertexColors = {1, 1, 1, 2, 2, 2};
  // The first triangle is all colour 1 and the second all colour 2, so no corner can be shared and
  // all six stay. The same list is passed again: the build must replace its contents, or models[0]
  // would still be the model with four vertices.
  ASSERT_TRUE(BuildModels({mesh}, 400.0, models, error)) << error;
  EXPECT_EQ(6u, models[0]->Vertices.size());
}

TEST(MeshModels, ColoursFacesFromTheMeshOrTheirCornersMean) {
  THSL meshHsl;
  RGBToHSL(0x336699, meshHsl);
  ModelList models;
  std::string error;
  ASSERT_TRUE(BuildModels({MeshOf(Square, {{0, 1, 2}})}, 400.0, models, error));
  // Without vertex colours the mesh's single colour goes to the model, and its hue and saturation
  // to the faces.
  EXPECT_EQ(0x336699, models[0]->Color);
  EXPECT_EQ(meshHsl.Hue, models[0]->Faces[0].Hue);
  EXPECT_EQ(meshHsl.Saturation, models[0]->Faces[0].Saturation);

  // Red, green and blue corners: each channel's mean is 85.
  ImportedMesh colored = MeshOf(Square, {{0, 1, 2}});
  // One colour for each of the four vertices, since a list of another length is refused. No face
  // uses the last one, so its black must not enter the mean: (255 + 0 + 0) / 3 = 85 = 0x55 in each
  // channel, where four colours would give about 64.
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
  ImportedMesh badColors = MeshOf(Square, {{0, 1, 2}});
  // One colour for four vertices.
  badColors.VertexColors = {0};
  ImportedMesh shortCorners = MeshOf(Square, {{0, 1, 2}});
  // The face claims four corners while the corner list holds three.
  shortCorners.FaceSizes = {4};
  // The reason is the complete error text, compared whole, so a change of wording in the builder
  // has to be made here too.
  struct TCase {
    const char* name;
    ImportedMeshes meshes;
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
    ModelList models;
    std::string error;
    EXPECT_FALSE(BuildModels(c.meshes, 400.0, models, error)) << c.name;
    // One side is a std::string, so this compares the characters and not the pointers.
    EXPECT_EQ(c.reason, error) << c.name;
    EXPECT_TRUE(models.empty()) << c.name;
  }
}

TEST(MeshModels, BuildsOneModelInPlaceAndNamesEachFacesSource) {
  // Far from the origin, so that any centring or scaling would show.
  const std::vector<PlacedPoint> arrow{{1e6, 0, 0}, {1e6 + 2, -1, 0}, {1e6 + 1, 0.3, 0},
                                       {1e6 + 2, 1, 0}};
  // Face 1 names vertex 0 twice and so has no area. Faces 0 and 3 are triangles, and face 2 is the
  // concave quad.
  const ImportedMesh mesh = MeshOf(arrow, {{0, 1, 3}, {0, 0, 1}, {0, 1, 2, 3}, {1, 3, 2}});
  T3DModel model;
  // Runs parallel to the model's faces: entry i is the number of the mesh face that model face i
  // came from. Numbers skip faces left out and repeat for faces that were cut.
  std::vector<uint32_t> sources;
  std::string error;
  const testing::MessageRecorder recorder;
  ASSERT_TRUE(BuildModelInPlace(mesh, model, sources, error)) << error;
  // Face 1 has no area; the concave quad, face 2, is cut in two.
  EXPECT_EQ((std::vector<uint32_t>{0, 2, 2, 3}), sources);
  EXPECT_EQ((std::vector<size_t>{3, 3, 3, 3}), CornerCounts(model));
  for (const TFace& face : model.Faces) {
    for (int32_t corner : face.Vertices) {
      const TVector& v = model.Vertices[size_t(corner)].Position;
      const PlacedPoint p{v.X, v.Y, v.Z};
      // Exact equality with an input point: the coordinates must be passed through without
      // arithmetic, since any shift or scale would change values near 1e6.
      EXPECT_TRUE(p == arrow[0] || p == arrow[1] || p == arrow[2] || p == arrow[3]);
    }
  }
  EXPECT_EQ(0x336699, model.Color);
  EXPECT_EQ(4u, model.Vertices.size());
  // Read before the refusals below, so it covers the successful build alone.
  EXPECT_TRUE(recorder.Texts().empty());

  // Refused with the reason, the model untouched.
  const T3DModel before = model;
  EXPECT_FALSE(BuildModelInPlace(MeshOf(arrow, {{0, 1, 9}}), model, sources, error));
  EXPECT_EQ("mesh 0: face 0 names vertex 9 but the mesh has 4 vertices", error);
  EXPECT_FALSE(BuildModelInPlace(MeshOf(arrow, {{0, 0, 1}}), model, sources, error));
  // The wording differs from that of BuildModels, which says "every face of the file".
  EXPECT_EQ("every face has zero area", error);
  EXPECT_EQ(before.Faces.size(), model.Faces.size());
}

}  // namespace
}  // namespace world3d
