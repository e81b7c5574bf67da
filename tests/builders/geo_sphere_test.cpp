// The geodesic sphere: counts per level, shared midpoints, face order,
// exact positions, orientation, and the inputs it refuses.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "builders/model_checks.h"
#include "support/message_recorder.h"
#include "world3d/builders.h"

namespace world3d {
namespace {

using testing::Bits;
using testing::ExpectClosedAndConsistentlyWound;
using testing::ExpectEdgesAreFaceEdgesOnce;
using testing::ExpectNormalsOutward;
using testing::ExpectSameBits;
using testing::ExpectSameModel;
using testing::MessageRecorder;
using testing::SampleModel;

// Vertices and faces after 0 to 3 levels; the edges follow from Euler's
// formula for a closed sphere, E = V + F - 2.
struct Level {
  uint8_t start;
  uint8_t levels;
  size_t vertices, faces;
};
const Level kLevels[] = {
    {0, 0, 4, 4},   {0, 1, 10, 16},  {0, 2, 34, 64},   {0, 3, 130, 256},
    {1, 0, 6, 8},   {1, 1, 18, 32},  {1, 2, 66, 128},  {1, 3, 258, 512},
    {3, 0, 12, 20}, {3, 1, 42, 80},  {3, 2, 162, 320}, {3, 3, 642, 1280},
};

// Each level makes every edge's midpoint exactly once (V grows by E), the
// children keep the parent's winding, and every vertex is on the sphere.
TEST(GeoSphere, EveryLevelIsAClosedOutwardSphere) {
  for (const Level& level : kLevels) {
    SCOPED_TRACE(::testing::Message() << "start " << int{level.start} << " levels "
                                      << int{level.levels});
    MessageRecorder messages;
    T3DModel model;
    BuildGeoSphere(&model, level.start, level.levels, 10.0, 0xFFFFFF, true, true);
    EXPECT_TRUE(messages.Texts().empty());
    EXPECT_EQ(model.Vertices.size(), level.vertices);
    EXPECT_EQ(model.Faces.size(), level.faces);
    EXPECT_EQ(model.Edges.size(), level.vertices + level.faces - 2);
    ExpectEdgesAreFaceEdgesOnce(model);
    ExpectClosedAndConsistentlyWound(model);
    ExpectNormalsOutward(model);
    for (const TVertex& vertex : model.Vertices) {
      EXPECT_NEAR(VectorLength(vertex.Position), 10.0, 1e-13);
      // Smooth faces all round: the vertex normal is close to the radial direction.
      EXPECT_GT(DotProduct(vertex.Normal, vertex.Position), 0.98 * 10.0);
    }
    ExpectSameBits(model.BoundingSphere.Center, {0, 0, 0});
    EXPECT_EQ(model.BoundingSphere.Radius, 10.0);
  }
}

// The demo's sphere: the icosahedron split twice, radius 60.
class DemoSphere : public ::testing::Test {
 protected:
  void SetUp() override { BuildGeoSphere(&model, 3, 2, 60.0, 0xFCDDDD, true, true); }
  MessageRecorder messages;
  T3DModel model;
};

TEST_F(DemoSphere, HasTheDemoCountsAndNoMessage) {
  EXPECT_EQ(model.Vertices.size(), 162u);
  EXPECT_EQ(model.Faces.size(), 320u);
  EXPECT_EQ(model.Edges.size(), 480u);
  EXPECT_TRUE(messages.Texts().empty());
}

TEST_F(DemoSphere, PositionsToTheLastBit) {
  // The first midpoint, of the chord from vertex 4 to vertex 10, lands on +Y.
  ExpectSameBits(model.Vertices[12].Position, {0, 60, 0});
  ExpectSameBits(model.Vertices[0].Position, {0, -0x1.f8b3e8996f9bcp+4, -0x1.984fe66d8a3d9p+5});
  ExpectSameBits(model.Vertices[13].Position,
                 {0x1.28a8239a3bc0ap+4, 0x1.84540467b6c8fp+5, -0x1.dfffe53531d16p+4});
  ExpectSameBits(model.Vertices[161].Position,
                 {0x1.984ff9535950ep+4, -0x1.1a231581cc661p+5, 0x1.4a54e07b39932p+5});
}

TEST_F(DemoSphere, EveryFaceIsSmoothAndHasTheColour) {
  for (const TFace& face : model.Faces) {
    EXPECT_TRUE(face.Smooth);
    EXPECT_EQ(face.Hue, 170);  // $FCDDDD is HSL (170, 236, 203)
    EXPECT_EQ(face.Lightness, 236);
    EXPECT_EQ(face.Saturation, 203);
  }
}

// After one level face f is the child at its first corner and faces
// F + 3f .. F + 3f + 2 the other three; face 1 takes over the midpoint that
// face 0 made on their shared edge 4-10.
TEST(GeoSphere, OneLevelOrdersChildrenAndSharesMidpoints) {
  T3DModel model;
  BuildGeoSphere(&model, 3, 1, 1.0, 0, false, false);
  using Corners = std::vector<int32_t>;
  EXPECT_EQ(model.Faces[0].Vertices, (Corners{4, 12, 14}));
  EXPECT_EQ(model.Faces[20].Vertices, (Corners{12, 10, 13}));
  EXPECT_EQ(model.Faces[21].Vertices, (Corners{14, 13, 6}));
  EXPECT_EQ(model.Faces[22].Vertices, (Corners{12, 13, 14}));
  EXPECT_EQ(model.Faces[1].Vertices, (Corners{10, 12, 16}));
  EXPECT_EQ(model.Faces[23].Vertices, (Corners{12, 4, 15}));
  EXPECT_EQ(model.Faces[24].Vertices, (Corners{16, 15, 9}));
  EXPECT_EQ(model.Faces[25].Vertices, (Corners{12, 15, 16}));
}

TEST(GeoSphere, FlatFacesLeaveVertexNormalsZeroAndEdgesAsTheyWere) {
  const T3DModel before = SampleModel();
  T3DModel model = before;
  BuildGeoSphere(&model, 1, 1, 5.0, 0, false, false);
  EXPECT_EQ(model.Faces.size(), 32u);
  EXPECT_EQ(model.Edges, before.Edges);
  for (const TFace& face : model.Faces) EXPECT_FALSE(face.Smooth);
  for (const TVertex& vertex : model.Vertices) ExpectSameBits(vertex.Normal, {0, 0, 0});
  ExpectSameBits(model.Pivot, before.Pivot);
  EXPECT_EQ(model.Color, before.Color);
}

TEST(GeoSphere, RefusesAStartSolidWithoutTriangles) {
  for (const int start : {2, 4, 200}) {
    SCOPED_TRACE(start);
    MessageRecorder messages;
    T3DModel fresh;
    BuildGeoSphere(&fresh, static_cast<uint8_t>(start), 1, 1.0, 0, true, true);
    ExpectSameModel(fresh, T3DModel{});
    T3DModel filled = SampleModel();
    BuildGeoSphere(&filled, static_cast<uint8_t>(start), 1, 1.0, 0, true, true);
    ExpectSameModel(filled, SampleModel());
    // Checked before the model itself.
    BuildGeoSphere(nullptr, static_cast<uint8_t>(start), 1, 1.0, 0, true, true);
    EXPECT_EQ(messages.Texts(),
              std::vector<std::string>(3, "AStartPlatonic must have triangular faces"));
  }
}

// The largest sphere built has 4,194,304 faces; one level more is refused
// before any memory is spent.
TEST(GeoSphere, RefusesBadInputAndLeavesTheModelAsItWas) {
  struct Case {
    const char* what;
    uint8_t start;
    uint8_t levels;
    double radius;
  };
  const Case cases[] = {
      {"radius NaN", 3, 1, std::numeric_limits<double>::quiet_NaN()},
      {"radius infinite", 3, 1, -std::numeric_limits<double>::infinity()},
      {"tetrahedron, 11 levels", 0, 11, 1.0},
      {"octahedron, 10 levels", 1, 10, 1.0},
      {"icosahedron, 9 levels", 3, 9, 1.0},
      {"icosahedron, 255 levels", 3, 255, 1.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MessageRecorder messages;
    T3DModel model = SampleModel();
    BuildGeoSphere(&model, c.start, c.levels, c.radius, 0, true, true);
    ExpectSameModel(model, SampleModel());
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{"Exception in BuildGeoSphere Method"});
  }
  MessageRecorder messages;
  BuildGeoSphere(nullptr, 3, 2, 60.0, 0, true, true);
  EXPECT_EQ(messages.Texts(), std::vector<std::string>{"Exception in BuildGeoSphere Method"});
}

}  // namespace
}  // namespace world3d
