// The five regular polyhedra: counts, closure, outward winding, exact
// coordinates, what a rebuild keeps, and the inputs the builder refuses.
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

// Builds the regular solids by number and checks the resulting mesh: counts, winding, exact
// coordinates and bounding sphere. A table of expected counts drives the tests that visit each
// solid, and the shared mesh checks do the edge and orientation work. Refusals are observed in two
// ways together: a MessageRecorder created before the call collects the reported text, and a model
// prefilled by SampleModel is compared bit for bit afterwards.
struct Solid {
  uint8_t platonic;
  const char* name;
  size_t vertices, faces, corners, edges;
};
// The rows can be checked by hand: each edge borders two faces, so edges = faces * corners / 2,
// and vertices + faces - edges = 2. For the dodecahedron that is 12 * 5 / 2 = 30 and 20 + 12 - 30
// = 2.
const Solid kSolids[] = {
    {0, "tetrahedron", 4, 4, 3, 6},   {1, "octahedron", 6, 8, 3, 12},
    {2, "cube", 8, 6, 4, 12},         {3, "icosahedron", 12, 20, 3, 30},
    {4, "dodecahedron", 20, 12, 5, 30},
};

TEST(PlatonicSolid, EverySolidIsClosedWoundOutwardAndFlat) {
  for (const Solid& solid : kSolids) {
    SCOPED_TRACE(solid.name);
    MessageRecorder messages;
    T3DModel model;
    BuildPlatonicSolid(&model, solid.platonic, 0x0000FF, 2.0, true);
    EXPECT_TRUE(messages.Texts().empty());
    // ASSERT because vertex 0 is read below; a wrong count ends the whole test, so later solids
    // are not tried.
    ASSERT_EQ(model.Vertices.size(), solid.vertices);
    ASSERT_EQ(model.Faces.size(), solid.faces);
    EXPECT_EQ(model.Edges.size(), solid.edges);
    ExpectEdgesAreFaceEdgesOnce(model);
    ExpectClosedAndConsistentlyWound(model);
    ExpectNormalsOutward(model);
    for (const TFace& face : model.Faces) {
      EXPECT_EQ(face.Vertices.size(), solid.corners);
      EXPECT_FALSE(face.Smooth);
      EXPECT_EQ(face.Hue, 0);  // the TColor $0000FF is red: HSL (0, 127, 255)
      EXPECT_EQ(face.Lightness, 127);
      EXPECT_EQ(face.Saturation, 255);
    }
    // The sphere reaches vertex 0, and no vertex lies beyond it.
    ExpectSameBits(model.BoundingSphere.Center, {0, 0, 0});
    EXPECT_EQ(model.BoundingSphere.Radius, VectorLength(model.Vertices[0].Position));
    for (const TVertex& vertex : model.Vertices) {
      EXPECT_LE(VectorLength(vertex.Position), model.BoundingSphere.Radius);
      // Flat faces add nothing to vertex normals, so those of a fresh model stay zero. The
      // comparison is by bits, so -0.0 would fail as well.
      ExpectSameBits(vertex.Normal, {0, 0, 0});
    }
  }
}

TEST(PlatonicSolid, CoordinatesAndRadiiToTheLastBit) {
  T3DModel model;
  // The size is the cube's edge length: 60 puts each coordinate at +30 or -30.
  BuildPlatonicSolid(&model, 2, 0, 60.0, false);
  for (const TVertex& vertex : model.Vertices) {
    for (double coordinate : {vertex.Position.X, vertex.Position.Y, vertex.Position.Z}) {
      EXPECT_EQ(std::fabs(coordinate), 30.0);
    }
  }
  EXPECT_EQ(model.BoundingSphere.Radius, 0x1.9fb1339d2c7ep+5);  // 30·√3
  ExpectSameBits(model.Vertices[7].Position, {30, 30, 30});

  BuildPlatonicSolid(&model, 3, 0, 1.0, false);
  EXPECT_EQ(model.BoundingSphere.Radius, 0x1.2cf23db78e972p-1);  // √(b² + 0.25)
  ExpectSameBits(model.Vertices[10].Position, {0.30901775616026894, 0.5, 0});

  // a is √2/4 rounded to double (…bcd, not the …bcc of 1/(2·sqrt(2.0)) in
  // double), and a·28.27 is held in long double (straight to double: …2ab).
  BuildPlatonicSolid(&model, 1, 0, 1.0, false);
  ExpectSameBits(model.Vertices[0].Position, {-0x1.6a09e667f3bcdp-2, 0, 0x1.6a09e667f3bcdp-2});
  // With size 1 the product is the constant itself; a size such as 28.27 is needed to make the
  // rounding of the multiplication visible.
  BuildPlatonicSolid(&model, 1, 0, 28.27, false);
  EXPECT_EQ(model.Vertices[2].Position.X, 0x1.3fd6aa82652acp+3);

  // c is taken as written; c·79.13 is held in long double (straight: …e4d).
  BuildPlatonicSolid(&model, 4, 0, 79.13, false);
  // Z is half the size, 79.13 / 2 = 39.565.
  ExpectSameBits(model.Vertices[19].Position, {0x1.e39ac598fbe4ep+3, 0, 0x1.3c851eb851eb8p+5});
}

TEST(PlatonicSolid, EveryValueFromFourUpBuildsTheDodecahedron) {
  T3DModel dodecahedron;
  BuildPlatonicSolid(&dodecahedron, 4, 0x123456, 3.0, true);
  // The counter is an int because a uint8_t would wrap from 255 to 0 and the loop would never end.
  for (int platonic = 5; platonic <= 255; ++platonic) {
    SCOPED_TRACE(platonic);
    T3DModel model;
    BuildPlatonicSolid(&model, static_cast<uint8_t>(platonic), 0x123456, 3.0, true);
    ExpectSameModel(model, dodecahedron);
  }
}

// A negative size is accepted, not refused. It mirrors the solid through the origin: the face
// centres change sign, while a normal formed as a cross product of two edges does not, so their
// dot product turns negative.
TEST(PlatonicSolid, NegativeSizeTurnsEveryNormalInward) {
  for (const Solid& solid : kSolids) {
    SCOPED_TRACE(solid.name);
    T3DModel model;
    BuildPlatonicSolid(&model, solid.platonic, 0, -1.0, false);
    for (const TFace& face : model.Faces) EXPECT_LT(DotProduct(face.Normal, face.Center), 0.0);
  }
}

// A rebuild rewrites positions and faces; other vertex fields, the edges
// (when not asked for), the pivot and the wireframe colour stay.
TEST(PlatonicSolid, RebuildKeepsWhatItDoesNotWrite) {
  const T3DModel before = SampleModel();
  T3DModel model = before;
  BuildPlatonicSolid(&model, 2, 0, 1.0, false);
  ASSERT_EQ(model.Vertices.size(), 8u);
  // The sample has three vertices and the cube eight, so only the first three have earlier values
  // to compare.
  for (size_t i = 0; i < before.Vertices.size(); ++i) {
    ExpectSameBits(model.Vertices[i].ViewPos, before.Vertices[i].ViewPos);
    ExpectSameBits(model.Vertices[i].Normal, before.Vertices[i].Normal);
    EXPECT_EQ(model.Vertices[i].Intensity, before.Vertices[i].Intensity);
  }
  // The last argument was false, so the sample's three edges survive even though they no longer
  // match the cube's faces.
  EXPECT_EQ(model.Edges, before.Edges);
  ExpectSameBits(model.Pivot, before.Pivot);
  // The colour passed in was 0 and the sample's is 0x123456, so this shows that the argument does
  // not reach the model's own Color.
  EXPECT_EQ(model.Color, before.Color);
  EXPECT_EQ(model.Faces[0].Vertices, (std::vector<int32_t>{0, 4, 5, 1}));
}

TEST(PlatonicSolid, RefusesBadInputAndLeavesTheModelAsItWas) {
  const double sizes[] = {std::numeric_limits<double>::quiet_NaN(),
                          std::numeric_limits<double>::infinity(),
                          -std::numeric_limits<double>::infinity()};
  for (const double size : sizes) {
    SCOPED_TRACE(size);
    // A new recorder for each size lets the check demand exactly one message per refused call.
    MessageRecorder messages;
    T3DModel model = SampleModel();
    BuildPlatonicSolid(&model, 3, 0, size, true);
    ExpectSameModel(model, SampleModel());
    EXPECT_EQ(messages.Texts(),
              std::vector<std::string>{"Exception in BuildPlatonicSolid Method"});
  }
  MessageRecorder messages;
  // Solid 3 and size 1.0 are valid, which leaves the null model as the only reason to refuse.
  BuildPlatonicSolid(nullptr, 3, 0, 1.0, true);
  EXPECT_EQ(messages.Texts(), std::vector<std::string>{"Exception in BuildPlatonicSolid Method"});
}

}  // namespace
}  // namespace world3d
