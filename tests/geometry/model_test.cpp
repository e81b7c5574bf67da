// Model operations: moving and turning keep every derived point and
// direction with the vertices; the derivations give the worked values; a
// fault stops an operation with its own message and keeps what is unwritten.
#include "world3d/model.h"

#include <gtest/gtest.h>

#include <functional>
#include <numbers>

#include "support/message_recorder.h"

namespace world3d {
namespace {

using testing::MessageRecorder;

// Rounded reciprocals the derivations multiply by.
constexpr double kThird = 0x1.5555555555555p-2;           // 1/3 rounded to double
// One step below the double nearest to 1/sqrt 2, which ends in bcd. Half of the rounded sqrt 2
// gives that other value and would fail the exact comparisons here.
constexpr double kRootHalf = 0x1.6a09e667f3bccp-1;        // 1/(rounded sqrt 2), rounded
constexpr double kFiveThirds = 0x1.aaaaaaaaaaaaap+0;      // 5 * kThird: below 5/3 rounded

// Fills in positions, corner indices and the smooth flag only. Normals, centres, edges, sphere and
// pivot keep their defaults until a test sets or derives them, and indices are not checked, so
// faulty faces can be built too.
T3DModel MakeModel(const std::vector<TVector>& positions,
                   const std::vector<std::vector<int32_t>>& faces, bool smooth = false) {
  T3DModel model;
  model.Vertices.resize(positions.size());
  for (size_t i = 0; i < positions.size(); ++i) model.Vertices[i].Position = positions[i];
  model.Faces.resize(faces.size());
  for (size_t i = 0; i < faces.size(); ++i) {
    model.Faces[i].Vertices = faces[i];
    model.Faces[i].Smooth = smooth;
  }
  return model;
}

// Compares exactly, with no tolerance, so a change in the order of arithmetic can fail a test. 0
// and -0 count as equal; a NaN fails.
void ExpectBits(const TVector& expected, const TVector& actual) {
  EXPECT_EQ(expected.X, actual.X);
  EXPECT_EQ(expected.Y, actual.Y);
  EXPECT_EQ(expected.Z, actual.Z);
}

TEST(ModelTranslate, MovesPointsButNotDirections) {
  T3DModel model = MakeModel({{1, 1, 1}, {2, 2, 2}}, {{0, 1, 0}});
  model.Vertices[0].Normal = {0, 1, 0};
  // The view position is not moved with the vertex: Translate leaves it as it was.
  model.Vertices[0].ViewPos = {7, 7, 7};
  model.Faces[0].Center = {10, 10, 10};
  model.Faces[0].Normal = {1, 0, 0};
  model.Pivot = {5, 5, 5};
  model.BoundingSphere = {{4, 4, 4}, 9};

  model.Translate({1, 2, 3});

  ExpectBits({2, 3, 4}, model.Vertices[0].Position);
  ExpectBits({3, 4, 5}, model.Vertices[1].Position);
  ExpectBits({11, 12, 13}, model.Faces[0].Center);
  ExpectBits({6, 7, 8}, model.Pivot);
  ExpectBits({5, 6, 7}, model.BoundingSphere.Center);
  EXPECT_EQ(9.0, model.BoundingSphere.Radius);
  ExpectBits({0, 1, 0}, model.Vertices[0].Normal);
  ExpectBits({7, 7, 7}, model.Vertices[0].ViewPos);
  ExpectBits({1, 0, 0}, model.Faces[0].Normal);
}

TEST(ModelTranslate, ByItsOwnPivotMovesEverythingByTheOldPivot) {
  T3DModel model = MakeModel({{0, 0, 0}}, {});
  model.Pivot = {1, 2, 3};
  // The argument is the very field that Translate changes. If the offset were read again after the
  // pivot became (2, 4, 6), whatever moved later would go twice as far; the vertex and the sphere
  // centre must both move by (1, 2, 3).
  model.Translate(model.Pivot);
  ExpectBits({1, 2, 3}, model.Vertices[0].Position);
  ExpectBits({2, 4, 6}, model.Pivot);
  ExpectBits({1, 2, 3}, model.BoundingSphere.Center);
}

TEST(ModelRotate, HalfTurnAboutYUsesTheExtendedSine) {
  T3DModel model = MakeModel({{1, 0, 0}}, {{0, 0, 0}});
  model.Vertices[0].Normal = {1, 0, 0};
  model.Faces[0].Center = {1, 0, 0};
  model.Faces[0].Normal = {0, 0, 1};
  model.BoundingSphere = {{1, 0, 0}, 3};

  // Axis 1 is Y. The pivot is still at the origin, so points and directions turn alike here.
  model.Rotate(1, std::numbers::pi);

  // The double nearest pi is not pi itself, so its sine is about 1.22e-16 rather than 0, and that
  // remainder must survive in the result.
  const TVector turned{-1, 0, -1.2246467991473532e-16};
  ExpectBits(turned, model.Vertices[0].Position);
  ExpectBits(turned, model.Vertices[0].Normal);
  ExpectBits(turned, model.Faces[0].Center);
  ExpectBits(turned, model.BoundingSphere.Center);
  ExpectBits({1.2246467991473532e-16, 0, -1}, model.Faces[0].Normal);
  ExpectBits(ZeroVector, model.Pivot);
  EXPECT_EQ(3.0, model.BoundingSphere.Radius);
}

TEST(ModelRotate, TurnsAboutThePivotAndNormalsAboutTheOrigin) {
  T3DModel model = MakeModel({{3, -2, 0.7}, {4, -2, 0.7}}, {});
  model.Vertices[1].Normal = {1, 0, 0};
  model.Pivot = {3, -2, 0.7};
  // Axis 2 is Z. The second vertex lies at (1, 0, 0) from the pivot and turns to (cos, 1, 0),
  // which added to (3, -2, 0.7) gives (3, -1, 0.7).
  model.Rotate(2, std::numbers::pi / 2);
  ExpectBits({3, -2, 0.7}, model.Vertices[0].Position);  // at the pivot: unmoved
  ExpectBits({3, -1, 0.7}, model.Vertices[1].Position);  // 3 + cos(pi/2) rounds to 3
  // No pivot is added to a normal, so the tiny cosine is not rounded away as it is in the
  // position.
  ExpectBits({6.123233995736766e-17, 1, 0}, model.Vertices[1].Normal);
  ExpectBits({3, -2, 0.7}, model.Pivot);
}

struct NormalCase {
  const char* name;
  std::vector<int32_t> indices;
  TVector expected;
};

class FaceNormalOf : public ::testing::TestWithParam<NormalCase> {};

TEST_P(FaceNormalOf, FollowsTheFirstThreeCorners) {
  MessageRecorder messages;
  T3DModel model = MakeModel({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 1}}, {});
  model.Faces.resize(1);
  model.Faces[0].Vertices = GetParam().indices;
  model.FaceNormal();
  ExpectBits(GetParam().expected, model.Faces[0].Normal);
  EXPECT_TRUE(messages.Texts().empty());
}

// The order of the corners sets the sign of the normal. For Slanted the edges from corner 0 are
// (1, 0, 0) and (1, 1, 1); their cross product (0, -1, 1) has length sqrt 2, hence kRootHalf.
INSTANTIATE_TEST_SUITE_P(
    Cases, FaceNormalOf,
    ::testing::Values(NormalCase{"CounterClockwise", {0, 1, 2}, {0, 0, 1}},
                      NormalCase{"Clockwise", {0, 2, 1}, {0, 0, -1}},
                      NormalCase{"FourthCornerIgnored", {0, 1, 2, 3}, {0, 0, 1}},
                      NormalCase{"Slanted", {0, 1, 3}, {0, -kRootHalf, kRootHalf}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FaceNormal, DegenerateFaceTakesTheLastComputedNormal) {
  // Faces 0 and 2 have three corners on one line and face 3 repeats one corner, so their cross
  // products are zero. Each gives a message, but the loop goes on, unlike the faults further down
  // that stop it.
  MessageRecorder messages;
  T3DModel model = MakeModel({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {2, 0, 0}},
                             {{0, 1, 3}, {0, 2, 1}, {0, 1, 3}, {1, 1, 1}});
  // A marker that must be overwritten, here by the zero vector.
  model.Faces[0].Normal = {9, 9, 9};
  model.FaceNormal();
  // No normal computed yet in this call: the working vector starts at zero.
  ExpectBits(ZeroVector, model.Faces[0].Normal);
  ExpectBits({0, 0, -1}, model.Faces[1].Normal);
  ExpectBits({0, 0, -1}, model.Faces[2].Normal);
  ExpectBits({0, 0, -1}, model.Faces[3].Normal);
  EXPECT_EQ(std::vector<std::string>(3, "Exception in UnitVector Method"), messages.Texts());
}

TEST(ComputeVertexNormals, UnweightedMeanOfTheSmoothFaces) {
  MessageRecorder messages;
  T3DModel model = MakeModel({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {3, 3, 3}},
                             {{0, 1, 2}, {0, 3, 1}, {1, 1, 3}}, true);
  // Set by hand and not matching the positions, which shows that the stored face normals are used
  // and not worked out again.
  model.Faces[0].Normal = {0, 0, 1};
  model.Faces[1].Normal = {1, 0, 0};
  model.Faces[2].Normal = {0, 1, 0};
  // Face 2 names vertex 1 twice and vertex 3 once. Were it counted, its (0, 1, 0) would appear in
  // both of their normals.
  model.Faces[2].Smooth = false;
  // A stale value that the reset must clear, although no face uses this vertex.
  model.Vertices[4].Normal = {5, 5, 5};

  model.ComputeVertexNormals();

  ExpectBits({kRootHalf, 0, kRootHalf}, model.Vertices[0].Normal);  // two faces
  ExpectBits({kRootHalf, 0, kRootHalf}, model.Vertices[1].Normal);  // flat face adds nothing
  ExpectBits({0, 0, 1}, model.Vertices[2].Normal);
  ExpectBits({1, 0, 0}, model.Vertices[3].Normal);
  ExpectBits(ZeroVector, model.Vertices[4].Normal);  // in no smooth face: reset, no message
  EXPECT_TRUE(messages.Texts().empty());
}

TEST(ComputeVertexNormals, RepeatedIndexCountsTwice) {
  T3DModel model = MakeModel({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 0, 1}, {0, 1, 2}}, true);
  model.Faces[0].Normal = {0, 0, 1};
  // If the repeated index in face 0 counted once, vertex 0 would cancel to zero just as vertex 1
  // does.
  model.Faces[1].Normal = {0, 0, -1};
  model.ComputeVertexNormals();
  ExpectBits({0, 0, 1}, model.Vertices[0].Normal);  // (0, 0, 2 - 1)
  ExpectBits(ZeroVector, model.Vertices[1].Normal);  // opposite normals cancel: no message
}

struct EdgeCase {
  const char* name;
  std::vector<std::vector<int32_t>> faces;
  TEdgeArray expected;
};

class AssignEdgesOf : public ::testing::TestWithParam<EdgeCase> {};

TEST_P(AssignEdgesOf, ListsEachReversedPairOnce) {
  // The model has no vertices at all: edges come from the indices alone.
  T3DModel model = MakeModel({}, GetParam().faces);
  // A leftover edge that must be gone afterwards, since the list is replaced and not extended.
  model.Edges = {{7, 7}};
  model.AssignEdges();
  EXPECT_EQ(GetParam().expected, model.Edges);
}

// A pair is dropped only when its reverse is already listed. Face {2, 1, 3} gives 2-1, dropped
// because of 1-2, then 1-3 and 3-2. A pair repeated in the same direction stays, so {1, 2} is
// listed twice in SharedEdgeSameWay.
INSTANTIATE_TEST_SUITE_P(
    Cases, AssignEdgesOf,
    ::testing::Values(
        EdgeCase{"Triangle", {{0, 1, 2}}, {{0, 1}, {1, 2}, {2, 0}}},
        EdgeCase{"SharedEdgeReversed", {{0, 1, 2}, {2, 1, 3}}, {{0, 1}, {1, 2}, {2, 0}, {1, 3}, {3, 2}}},
        EdgeCase{"SharedEdgeSameWay",
                 {{0, 1, 2}, {1, 2, 3}},
                 {{0, 1}, {1, 2}, {2, 0}, {1, 2}, {2, 3}, {3, 1}}},
        EdgeCase{"NoFaces", {}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ComputeFaceCenters, MultipliesTheSumByTheRoundedReciprocal) {
  // The second face names vertex 0 twice, and each mention counts in the divisor: the sum (5, 0,
  // 6) is shared among three corners.
  T3DModel model = MakeModel({{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}, {5, 0, 6}},
                             {{0, 1, 2, 3}, {0, 0, 4}});
  model.ComputeFaceCenters();
  ExpectBits({1, 1, 0}, model.Faces[0].Center);
  // 5 * (rounded 1/3) is one step below 5/3 rounded; 6 * (rounded 1/3) is 2.
  ExpectBits({kFiveThirds, 0, 2}, model.Faces[1].Center);
}

TEST(ComputeBoundingSphere, MeanCentreAndFarthestVertex) {
  T3DModel cube;
  cube.Vertices.resize(8);
  for (int i = 0; i < 8; ++i) {
    // Bits 0, 1 and 2 of i choose the signs of X, Y and Z, which gives all eight corners; i = 5 is
    // (1, -1, 1).
    cube.Vertices[i].Position = {i & 1 ? 1.0 : -1.0, i & 2 ? 1.0 : -1.0, i & 4 ? 1.0 : -1.0};
  }
  cube.ComputeBoundingSphere();
  ExpectBits(ZeroVector, cube.BoundingSphere.Center);
  EXPECT_EQ(1.7320508075688772, cube.BoundingSphere.Radius);

  // The centre is the mean of the vertices, not the middle of their extent, which would be 2.5.
  // The vertex at 5 is then the farthest, about 3.33 away against 1.67 for the other two.
  T3DModel three = MakeModel({{5, 0, 0}, {0, 0, 0}, {0, 0, 0}}, {});
  three.ComputeBoundingSphere();
  ExpectBits({kFiveThirds, 0, 0}, three.BoundingSphere.Center);
  EXPECT_EQ(5 - kFiveThirds, three.BoundingSphere.Radius);  // exact difference; sqrt of its square
}

TEST(ModelAssign, CopySharesNothingWithTheSource) {
  T3DModel source = MakeModel({{1, 2, 3}}, {{0, 0, 0}});
  source.Edges = {{0, 0}};
  source.Faces[0].Hue = 42;
  source.BoundingSphere = {{1, 1, 1}, 2};
  source.Pivot = {4, 5, 6};
  source.Color = 0x123456;

  // Larger than the source, so Assign has to shrink both arrays.
  T3DModel copy = MakeModel({{9, 9, 9}, {9, 9, 9}}, {{1, 1, 1}, {1, 1, 1}});
  copy.Assign(source);
  // Writes to the copy after Assign; the source must still hold 0 and 1.0 below.
  copy.Faces[0].Vertices[0] = 99;
  copy.Vertices[0].Position.X = 99;

  EXPECT_EQ(0, source.Faces[0].Vertices[0]);
  EXPECT_EQ(1.0, source.Vertices[0].Position.X);
  ASSERT_EQ(1u, copy.Faces.size());
  EXPECT_EQ(42, copy.Faces[0].Hue);
  EXPECT_EQ(source.Edges, copy.Edges);
  ExpectBits({1, 1, 1}, copy.BoundingSphere.Center);
  EXPECT_EQ(2.0, copy.BoundingSphere.Radius);
  ExpectBits({4, 5, 6}, copy.Pivot);
  EXPECT_EQ(0x123456, copy.Color);

  copy.Assign(T3DModel{});
  EXPECT_TRUE(copy.Faces.empty());
  EXPECT_TRUE(copy.Vertices.empty());

  // Assigning a model to itself must not empty its arrays before they are read.
  source.Assign(source);
  EXPECT_EQ(1u, source.Faces.size());
  EXPECT_EQ(0, source.Faces[0].Vertices[0]);
}

// A fault in the middle of a derivation: its message once, the faces before
// the bad one updated, the bad one and those after it left as they were.
struct FaultCase {
  const char* name;
  // Takes a pointer to a member function such as &T3DModel::FaceNormal, called on the model passed
  // in.
  std::function<void(T3DModel&)> operation;
  std::vector<int32_t> badFace;
  // Picks the vector that the operation writes, so one test body serves both normals and centres.
  std::function<TVector(const TFace&)> field;
  const char* message;
};

class DerivationFault : public ::testing::TestWithParam<FaultCase> {};

TEST_P(DerivationFault, StopsAtTheBadFaceWithItsMessage) {
  const FaultCase& c = GetParam();
  MessageRecorder messages;
  T3DModel model = MakeModel({{0, 0, 0}, {3, 0, 0}, {0, 3, 0}}, {{0, 1, 2}, {}, {0, 1, 2}}, true);
  // The bad face stands between two good ones, so the test sees both what was done before the
  // fault and what was left after it.
  model.Faces[1].Vertices = c.badFace;
  // A marker that no good face here can produce: the normal would be (0, 0, 1) and the centre
  // about (1, 1, 0).
  for (TFace& face : model.Faces) face.Center = face.Normal = {9, 9, 9};

  c.operation(model);

  EXPECT_NE((TVector{9, 9, 9}), c.field(model.Faces[0]));
  EXPECT_EQ((TVector{9, 9, 9}), c.field(model.Faces[1]));
  EXPECT_EQ((TVector{9, 9, 9}), c.field(model.Faces[2]));
  EXPECT_EQ(std::vector<std::string>{c.message}, messages.Texts());
}

TVector NormalOf(const TFace& face) { return face.Normal; }
TVector CenterOf(const TFace& face) { return face.Center; }

// The model has vertices 0 to 2, so index 3 is the first one past the end. A normal needs three
// corners, while a centre needs at least one.
INSTANTIATE_TEST_SUITE_P(
    Cases, DerivationFault,
    ::testing::Values(
        FaultCase{"NormalOfTwoCorners", &T3DModel::FaceNormal, {0, 1}, NormalOf,
                  "Exception in Model FaceNormal Method"},
        FaultCase{"NormalOfEmptyFace", &T3DModel::FaceNormal, {}, NormalOf,
                  "Exception in Model FaceNormal Method"},
        FaultCase{"NormalWithIndexPastTheEnd", &T3DModel::FaceNormal, {0, 1, 3}, NormalOf,
                  "Exception in Model FaceNormal Method"},
        FaultCase{"NormalWithNegativeIndex", &T3DModel::FaceNormal, {-1, 1, 2}, NormalOf,
                  "Exception in Model FaceNormal Method"},
        FaultCase{"CenterOfEmptyFace", &T3DModel::ComputeFaceCenters, {}, CenterOf,
                  "Exception in Model ComputeFaceCenters Method"},
        FaultCase{"CenterWithIndexPastTheEnd", &T3DModel::ComputeFaceCenters, {0, 3}, CenterOf,
                  "Exception in Model ComputeFaceCenters Method"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ComputeVertexNormals, IndexOutsideVerticesStopsWithItsMessage) {
  MessageRecorder messages;
  // Corners are added in order. Vertex 0 has received both normals, (0, 0, 1) + (1, 0, 0), when
  // index 7 faults, and vertex 1 has only the first. The vertices therefore keep a partial result
  // here.
  T3DModel model = MakeModel({{0, 0, 0}, {3, 0, 0}, {0, 3, 0}}, {{0, 1, 2}, {0, 7, 2}}, true);
  model.Faces[0].Normal = {0, 0, 1};
  model.Faces[1].Normal = {1, 0, 0};
  model.ComputeVertexNormals();
  // Stopped before normalising: the sums so far stay.
  ExpectBits({1, 0, 1}, model.Vertices[0].Normal);
  ExpectBits({0, 0, 1}, model.Vertices[1].Normal);
  EXPECT_EQ(std::vector<std::string>{"Exception in Model ComputeVertexNormals Method"},
            messages.Texts());
}

TEST(ComputeBoundingSphere, NoVerticesKeepsTheSphere) {
  MessageRecorder messages;
  T3DModel model;
  // With no vertices there is no mean to take, so the old centre and radius both have to stay.
  model.BoundingSphere = {{1, 2, 3}, 4};
  model.ComputeBoundingSphere();
  ExpectBits({1, 2, 3}, model.BoundingSphere.Center);
  EXPECT_EQ(4.0, model.BoundingSphere.Radius);
  EXPECT_EQ(std::vector<std::string>{"Exception in Model ComputeBoundingSphere Method"},
            messages.Texts());
}

}  // namespace
}  // namespace world3d
