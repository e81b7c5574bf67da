// The height grid: layout, exact positions, edges, degenerate strips, and the
// inputs it refuses.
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

using testing::ExpectEdgesAreFaceEdgesOnce;
using testing::ExpectSameBits;
using testing::ExpectSameModel;
using testing::MessageRecorder;
using testing::SampleModel;

// The tests call BuildSurface on small height grids and compare the resulting vertices, faces,
// edges and recorded messages with exact expected values. Heights are indexed by row, then column:
// rows run along X, columns along Y, and the scaled height becomes Z. A MessageRecorder exists
// before the call it watches, so its texts show whether the build was refused. The refusal tests
// start from SampleModel and compare with a fresh copy of it, which shows that a refused call
// changed nothing.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

T2DFloatArray Zeros(size_t rows, size_t columns) {
  return T2DFloatArray(rows, TFloatArray(columns, 0.0));
}

// The demo's floor: 5 × 5 zeros, 250 between rows, 200 between columns.
class DemoGrid : public ::testing::Test {
 protected:
  void SetUp() override { BuildSurface(&model, Zeros(5, 5), 0xA58F67, 250.0, 200.0, 0.0); }
  // As a member it is constructed before SetUp runs, so it already exists when BuildSurface is
  // called there.
  MessageRecorder messages;
  T3DModel model;
};

TEST_F(DemoGrid, HasTheDemoCountsAndNoMessage) {
  EXPECT_EQ(model.Vertices.size(), 25u);
  // Faces fill the gaps between vertices: 4 × 4 = 16. Edges are 4 along each of 5 columns plus 4
  // along each of 5 rows: 20 + 20 = 40.
  EXPECT_EQ(model.Faces.size(), 16u);
  EXPECT_EQ(model.Edges.size(), 40u);
  EXPECT_TRUE(messages.Texts().empty());
}

TEST_F(DemoGrid, StoresTheGridColumnByColumn) {
  // The vertex index is column · 5 + row. Index 1 is row 1, column 0, at X = 250; index 5 is row
  // 0, column 1, at Y = 200; index 24 is row 4, column 4, at (4 · 250, 4 · 200).
  ExpectSameBits(model.Vertices[1].Position, {250, 0, 0});
  ExpectSameBits(model.Vertices[5].Position, {0, 200, 0});
  ExpectSameBits(model.Vertices[24].Position, {1000, 800, 0});
  // A face takes its corners as (row, row + 1) in its own column, then (row + 1, row) in the next,
  // which gives a normal along +Z when both spacings are positive. There are four faces to a
  // column, so face 4 begins the second column at vertex 5.
  EXPECT_EQ(model.Faces[0].Vertices, (std::vector<int32_t>{0, 1, 6, 5}));
  EXPECT_EQ(model.Faces[4].Vertices, (std::vector<int32_t>{5, 6, 11, 10}));
  EXPECT_EQ(model.Faces[15].Vertices, (std::vector<int32_t>{18, 19, 24, 23}));
  ExpectSameBits(model.BoundingSphere.Center, {500, 400, 0});
}

TEST_F(DemoGrid, EveryFaceIsSmoothFacesPlusZAndHasTheColour) {
  for (const TFace& face : model.Faces) {
    EXPECT_EQ(face.Normal, (TVector{0, 0, 1}));  // a zero may carry either sign
    EXPECT_TRUE(face.Smooth);
    EXPECT_EQ(face.Hue, 143);  // $A58F67 is HSL (143, 134, 65)
    EXPECT_EQ(face.Lightness, 134);
    EXPECT_EQ(face.Saturation, 65);
  }
  for (const TVertex& vertex : model.Vertices) EXPECT_EQ(vertex.Normal, (TVector{0, 0, 1}));
}

TEST_F(DemoGrid, ListsEveryGridSegmentOnceInLayoutOrder) {
  EXPECT_EQ(model.Edges[0], (TEdge{0, 1}));
  EXPECT_EQ(model.Edges[1], (TEdge{0, 5}));
  // The 16 cells come first with two edges each, one to the next row and one to the next column.
  // That fills indices 0 to 31, and the last of them belongs to vertex 18 (column 3, row 3),
  // joining it to 18 + 5 = 23.
  EXPECT_EQ(model.Edges[31], (TEdge{18, 23}));
  // The last column has no next column and the last row no next row, so their 4 + 4 edges fall
  // outside the cell loop's pattern and follow at the end.
  const std::vector<TEdge> lastColumnThenLastRow(model.Edges.begin() + 32, model.Edges.end());
  EXPECT_EQ(lastColumnThenLastRow, (std::vector<TEdge>{{20, 21}, {21, 22}, {22, 23}, {23, 24},
                                                       {4, 9}, {9, 14}, {14, 19}, {19, 24}}));
  ExpectEdgesAreFaceEdgesOnce(model);
}

// Each product is held in long double and rounded once: 0.23·23.09 rounded
// straight to double would end in ...803, 2073·1.99 in ...1eb.
TEST(Surface, PositionsToTheLastBit) {
  MessageRecorder messages;
  T3DModel model;
  // Vertex 1 is row 1, column 0, so it gets height 2; vertex 2 is row 0, column 1, with height 1.
  // Vertex 3 takes 0.23, the product whose last bits depend on how it is rounded.
  BuildSurface(&model, {{0, 1}, {2, 0.23}}, 0, 2073.0, 1.99, 23.09);
  EXPECT_TRUE(messages.Texts().empty());
  ExpectSameBits(model.Vertices[1].Position, {2073, 0, 0x1.7170a3d70a3d7p+5});   // 2·23.09
  ExpectSameBits(model.Vertices[2].Position, {0, 1.99, 0x1.7170a3d70a3d7p+4});   // 1·23.09
  ExpectSameBits(model.Vertices[3].Position, {2073, 1.99, 0x1.53e28240b7804p+2});
  // 2074 rows are needed for a row number of 2073, which multiplies the row spacing 1.99 in X.
  BuildSurface(&model, T2DFloatArray(2074, TFloatArray(1, 0.0)), 0, 1.99, 1.0, 1.0);
  EXPECT_EQ(model.Vertices[2073].Position.X, 0x1.01d451eb851ecp+12);
}

// One row or one column: no faces, and the edges form one polyline.
TEST(Surface, AStripHasEdgesButNoFaces) {
  for (const bool oneRow : {true, false}) {
    SCOPED_TRACE(oneRow ? "one row" : "one column");
    MessageRecorder messages;
    T3DModel model;
    BuildSurface(&model, oneRow ? Zeros(1, 4) : Zeros(4, 1), 0, 10.0, 10.0, 1.0);
    EXPECT_TRUE(messages.Texts().empty());
    EXPECT_EQ(model.Vertices.size(), 4u);
    EXPECT_TRUE(model.Faces.empty());
    EXPECT_EQ(model.Edges, (std::vector<TEdge>{{0, 1}, {1, 2}, {2, 3}}));
    // One row extends along Y and one column along X, so the last of four points is 3 · 10 = 30
    // along a different axis in each case.
    ExpectSameBits(model.Vertices[3].Position, oneRow ? TVector{0, 30, 0} : TVector{30, 0, 0});
    // With no adjoining face to take a normal from, the vertex normals are zero.
    for (const TVertex& vertex : model.Vertices) ExpectSameBits(vertex.Normal, {0, 0, 0});
  }
}

// Rows longer than row 0 are read only up to its length.
TEST(Surface, ReadsLongerRowsOnlyToTheFirstRowsLength) {
  MessageRecorder messages;
  T3DModel model;
  // The NaN is at index 2 of row 1, past row 0's length of 2. It is therefore not checked either,
  // although a NaN inside the grid makes the build fail.
  BuildSurface(&model, {{1, 2}, {3, 4, kNaN, 9}}, 0, 1.0, 1.0, 1.0);
  EXPECT_TRUE(messages.Texts().empty());
  EXPECT_EQ(model.Vertices.size(), 4u);
  EXPECT_EQ(model.Vertices[3].Position.Z, 4.0);
}

TEST(Surface, OneNegativeSpacingTurnsTheNormalsToMinusZ) {
  T3DModel model;
  // A negative row spacing mirrors the grid in X while the corner order stays the same, so the
  // winding, and with it the normal, is reversed.
  BuildSurface(&model, Zeros(3, 3), 0, -1.0, 1.0, 1.0);
  for (const TFace& face : model.Faces) EXPECT_EQ(face.Normal, (TVector{0, 0, -1}));
}

TEST(Surface, RefusesBadInputAndLeavesTheModelAsItWas) {
  struct Case {
    const char* what;
    T2DFloatArray heights;
    double rowSpacing, columnSpacing, heightScale;
  };
  // The three "beyond a double" cases have finite inputs whose products overflow: row 2 would lie
  // at 2 · 1e308, above the largest double of about 1.8e308, and 1e200 · -1e200 is -1e400.
  // Checking the inputs alone would let them through.
  const Case cases[] = {
      {"no rows", {}, 1, 1, 1},
      {"empty row 0", {{}, {1, 2}}, 1, 1, 1},
      {"a row shorter than row 0", {{1, 2, 3}, {1, 2, 3}, {1, 2}}, 1, 1, 1},
      {"height NaN", {{1, 2}, {kNaN, 2}}, 1, 1, 1},
      {"height infinite", {{1, -kInf}}, 1, 1, 1},
      {"row spacing infinite", Zeros(2, 2), kInf, 1, 1},
      {"column spacing NaN", Zeros(2, 2), 1, kNaN, 1},
      {"height scale infinite", Zeros(2, 2), 1, 1, -kInf},
      {"rows beyond a double", Zeros(3, 2), 1e308, 1, 1},
      {"columns beyond a double", Zeros(2, 3), 1, -1e308, 1},
      {"scaled height beyond a double", {{0, 1e200}}, 1, 1, -1e200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MessageRecorder messages;
    T3DModel model = SampleModel();
    BuildSurface(&model, c.heights, 0, c.rowSpacing, c.columnSpacing, c.heightScale);
    ExpectSameModel(model, SampleModel());
    // Comparing the whole list also fails if a refusal reports twice.
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{"Exception in BuildSurface Method"});
  }
}

TEST(Surface, RefusesAMissingModel) {
  MessageRecorder messages;
  BuildSurface(nullptr, Zeros(2, 2), 0, 1, 1, 1);
  EXPECT_EQ(messages.Texts(), std::vector<std::string>{"Exception in BuildSurface Method"});
}

}  // namespace
}  // namespace world3d
