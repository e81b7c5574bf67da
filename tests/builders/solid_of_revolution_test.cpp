// The lathe: layout, exact positions, colours, edges, orientation, and the
// inputs it refuses.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "builders/model_checks.h"
#include "support/message_recorder.h"
#include "world3d/builders.h"

namespace world3d {
namespace {

using testing::ExpectEdgesAreFaceEdgesOnce;
using testing::ExpectSameBits;
using testing::ExpectSameModel;
using testing::MessageRecorder;
using testing::SampleModel;

const TFloatArray kHeights{0, 16, 32, 360, 568, 616, 780, 792};
const TFloatArray kRadii{26.4, 26.4, 13.6, 24, 64, 64, 33.6, 30};
const TColorArray kColors{0xFFFFFF, 0xFFFFFF, 0xFCDDDD, 0xDDDDFC, 0xDDDDFC,
                          0xDDDDFC, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF};
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// The demo's vase: eight profile points, 20 segments.
class DemoLathe : public ::testing::Test {
 protected:
  void SetUp() override { BuildSolidOfRevolution(&model, kHeights, kRadii, kColors, 20); }
  MessageRecorder messages;
  T3DModel model;
};

TEST_F(DemoLathe, HasTheDemoCountsAndNoMessage) {
  EXPECT_EQ(model.Vertices.size(), 160u);
  EXPECT_EQ(model.Faces.size(), 142u);
  EXPECT_EQ(model.Edges.size(), 300u);
  EXPECT_TRUE(messages.Texts().empty());
}

// θ is rounded to double, its sine and cosine are each rounded to double,
// and each product with the radius is rounded once. Vertices 120 and 152 come
// out differently if θ, or the cosine, is kept in long double instead.
TEST_F(DemoLathe, PositionsToTheLastBit) {
  struct Case {
    size_t vertex;
    TVector position;
  };
  const Case cases[] = {
      {0, {26.4, 0, 0}},
      {7, {30, 792, 0}},
      {8, {0x1.91b9ecfe52c85p+4, 0, 0x1.050ebc0baba14p+3}},  // cos 18°·26.4, 0, sin 18°·26.4
      {25, {0x1.f08f9c75b3b81p+3, 16, 0x1.55ba91390903dp+4}},
      {120, {-0x1.5d735ac02cb7bp-48, 0, -0x1.a666666666666p+4}},  // 270°: cos θ is not 0
      {152, {0x1.91b9ecfe52c85p+4, 0, -0x1.050ebc0baba17p+3}},
      {157, {0x1.e6f0e134454ffp+5, 616, -0x1.3c6ef372fe953p+4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.vertex);
    ExpectSameBits(model.Vertices[c.vertex].Position, c.position);
  }
  // The sphere's centre and radius pin every position at once.
  ExpectSameBits(model.BoundingSphere.Center, {-0x1.d333333333334p-49, 395.5, -0x1.999999999999ap-51});
  EXPECT_EQ(model.BoundingSphere.Radius, 0x1.8da220ab1657ep+8);
}

TEST_F(DemoLathe, SideFacesRunRingToRingAndCapsCloseTheEnds) {
  EXPECT_EQ(model.Faces[0].Vertices, (std::vector<int32_t>{0, 1, 9, 8}));
  EXPECT_EQ(model.Faces[6].Vertices, (std::vector<int32_t>{6, 7, 15, 14}));
  EXPECT_EQ(model.Faces[7].Vertices, (std::vector<int32_t>{8, 9, 17, 16}));
  EXPECT_EQ(model.Faces[133].Vertices, (std::vector<int32_t>{152, 153, 1, 0}));  // closes onto ring 0
  EXPECT_EQ(model.Faces[139].Vertices, (std::vector<int32_t>{158, 159, 7, 6}));
  std::vector<int32_t> bottom, top;
  for (int32_t t = 0; t < 20; ++t) bottom.push_back(8 * t);
  for (int32_t t = 19; t >= 0; --t) top.push_back(8 * t + 7);
  EXPECT_EQ(model.Faces[140].Vertices, bottom);
  EXPECT_EQ(model.Faces[141].Vertices, top);
}

TEST_F(DemoLathe, BandsTakeTheirColoursAndCapsTheLastTwo) {
  // Face (s-1)·7 + j is band j; $FCDDDD is HSL (170, 236, 203), $DDDDFC is
  // (0, 236, 203) and $FFFFFF is (0, 255, 0).
  struct Expected {
    size_t face;
    uint8_t hue, lightness, saturation;
    bool smooth;
  };
  const Expected cases[] = {
      {0, 0, 255, 0, true},       {2, 170, 236, 203, true}, {3, 0, 236, 203, true},
      {7 * 19 + 2, 170, 236, 203, true}, {7 * 19 + 6, 0, 255, 0, true},
      {140, 0, 255, 0, false},    {141, 0, 255, 0, false},
  };
  for (const Expected& e : cases) {
    SCOPED_TRACE(e.face);
    const TFace& face = model.Faces[e.face];
    EXPECT_EQ(face.Hue, e.hue);
    EXPECT_EQ(face.Lightness, e.lightness);
    EXPECT_EQ(face.Saturation, e.saturation);
    EXPECT_EQ(face.Smooth, e.smooth);
  }
}

TEST_F(DemoLathe, ListsEveryEdgeOnceInLayoutOrder) {
  EXPECT_EQ(model.Edges[0], (TEdge{0, 1}));  // profile edge of face 0
  EXPECT_EQ(model.Edges[1], (TEdge{0, 8}));  // ring edge of face 0
  EXPECT_EQ(model.Edges[267], (TEdge{152, 0}));  // ring edge of face 133
  EXPECT_EQ(model.Edges[280], (TEdge{7, 15}));   // the circle at the last profile point
  EXPECT_EQ(model.Edges[299], (TEdge{159, 7}));  // its closing edge
  ExpectEdgesAreFaceEdgesOnce(model);
}

TEST(SolidOfRevolution, RisingProfileFacesOutwardFallingProfileInward) {
  for (const double direction : {1.0, -1.0}) {
    SCOPED_TRACE(direction);
    TFloatArray heights;
    for (double h : kHeights) heights.push_back(direction * h);
    T3DModel model;
    BuildSolidOfRevolution(&model, heights, kRadii, kColors, 20);
    for (size_t f = 0; f < 140; ++f) {
      const TFace& side = model.Faces[f];
      const double outward = side.Normal.X * side.Center.X + side.Normal.Z * side.Center.Z;
      EXPECT_GT(direction * outward, 0.0) << "face " << f;
    }
    // Caps: the first profile point's cap faces -Y, the last one's +Y.
    EXPECT_EQ(model.Faces[140].Normal.X, 0.0);
    EXPECT_LT(model.Faces[140].Normal.Y, -0.999);
    EXPECT_GT(model.Faces[141].Normal.Y, 0.999);
  }
}

TEST(SolidOfRevolution, SmoothSidesAloneGiveTheVertexNormals) {
  T3DModel model;
  BuildSolidOfRevolution(&model, kHeights, kRadii, kColors, 20);
  // Points 0 and 1 share a radius, so band 0 is vertical and vertex 0's
  // normal is the horizontal +X; the flat bottom cap adds nothing.
  const TVector n = model.Vertices[0].Normal;
  EXPECT_NEAR(n.X, 1.0, 1e-15);
  EXPECT_EQ(n.Y, 0.0);
  EXPECT_NEAR(n.Z, 0.0, 1e-15);
}

// The smallest solid: a triangular prism. Radii past the profile's length
// are not read; the caps take the last two colours, whatever their number.
TEST(SolidOfRevolution, PrismTakesBandAndCapColoursFromTheListsEnd) {
  struct Case {
    TColorArray colors;
    uint8_t bandLightness, bottomLightness, topLightness;
  };
  const Case cases[] = {
      {{0x101010, 0x202020}, 0x10, 0x10, 0x20},
      {{0x101010, 0x202020, 0x303030}, 0x10, 0x20, 0x30},
      {{0x101010, 0x202020, 0x303030, 0x404040}, 0x10, 0x30, 0x40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.colors.size());
    MessageRecorder messages;
    T3DModel model;
    BuildSolidOfRevolution(&model, {0, 1}, {1, 1, kNaN}, c.colors, 3);
    EXPECT_TRUE(messages.Texts().empty());
    ASSERT_EQ(model.Vertices.size(), 6u);
    ASSERT_EQ(model.Faces.size(), 5u);
    EXPECT_EQ(model.Edges.size(), 9u);
    ExpectEdgesAreFaceEdgesOnce(model);
    EXPECT_EQ(model.Faces[2].Lightness, c.bandLightness);
    EXPECT_EQ(model.Faces[3].Lightness, c.bottomLightness);
    EXPECT_EQ(model.Faces[4].Lightness, c.topLightness);
  }
}

TEST(SolidOfRevolution, RefusesBadInputAndLeavesTheModelAsItWas) {
  struct Case {
    const char* what;
    TFloatArray heights;
    TFloatArray radii;
    TColorArray colors;
    int32_t segments;
  };
  const TColorArray two{1, 2};
  const Case cases[] = {
      {"2 segments", {0, 1}, {1, 1}, two, 2},
      {"0 segments", {0, 1}, {1, 1}, two, 0},
      {"negative segments", {0, 1}, {1, 1}, two, -7},
      {"no profile", {}, {}, two, 8},
      {"one profile point", {0}, {1}, two, 8},
      {"fewer radii than heights", {0, 1, 2}, {1, 1}, two, 8},
      {"fewer colours than bands", {0, 1, 2, 3}, {1, 1, 1, 1}, two, 8},
      {"one colour", {0, 1}, {1, 1}, {1}, 8},
      {"height NaN", {0, kNaN}, {1, 1}, two, 8},
      {"height infinite", {-kInf, 1}, {1, 1}, two, 8},
      {"radius infinite", {0, 1}, {1, kInf}, two, 8},
      {"more vertices than int32 indices", {0, 1}, {1, 1}, two, INT32_MAX},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MessageRecorder messages;
    T3DModel model = SampleModel();
    BuildSolidOfRevolution(&model, c.heights, c.radii, c.colors, c.segments);
    ExpectSameModel(model, SampleModel());
    EXPECT_EQ(messages.Texts(),
              std::vector<std::string>{"Exception in BuildSolidOfRevolution Method"});
  }
}

TEST(SolidOfRevolution, RefusesAMissingModel) {
  MessageRecorder messages;
  BuildSolidOfRevolution(nullptr, kHeights, kRadii, kColors, 20);
  EXPECT_EQ(messages.Texts(),
            std::vector<std::string>{"Exception in BuildSolidOfRevolution Method"});
}

}  // namespace
}  // namespace world3d
