/*
 * Converts small models with ModelToMeshData and compares the resulting arrays with values worked
 * out by hand or with a geometric rule. The first two tests also pass the result to
 * TTriangleMesh::Make, to see that face numbers and vertex normals survive that step. Each test
 * builds its own model, so they share no state and can run in any order.
 */
#include "bridge/model_to_mesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "world3d/builders.h"
#include "world3d/color.h"

namespace world3d {
namespace {

TEST(ModelToMesh, FansFacesKeepsNumbersAndColours) {
  T3DModel model;
  for (int i = 0; i < 5; ++i) {
    TVertex v;
    v.Position = {double(i), double(2 * i), double(3 * i)};
    model.Vertices.push_back(v);
  }
  TFace quad;
  quad.Vertices = {0, 1, 2, 3};
  quad.Hue = 40;
  quad.Lightness = 128;
  quad.Saturation = 200;
  TFace line;
  // Two corners make no triangle, yet the face still uses up number 1.
  line.Vertices = {0, 1};
  TFace tri;
  tri.Vertices = {4, 3, 2};
  tri.Hue = 170;
  tri.Lightness = 90;
  model.Faces = {quad, line, tri};
  const TTriangleMeshData d = ModelToMeshData(model);
  // The quad fans out from its first corner into 0 1 2 and 0 2 3, the line adds nothing, and the
  // triangle keeps its corner order.
  EXPECT_EQ(d.Indices, (std::vector<uint32_t>{0, 1, 2, 0, 2, 3, 4, 3, 2}));
  // One entry per triangle, holding the index of its face in the model: the last is 2, not 1,
  // because the line is counted.
  EXPECT_EQ(d.FaceNumbers, (std::vector<uint32_t>{0, 0, 2}));
  const uint32_t quadColor = uint32_t(HSLToRGB({40, 128, 200}));
  EXPECT_EQ(d.FaceColors, (std::vector<uint32_t>{quadColor, quadColor,
                                                 uint32_t(HSLToRGB({170, 90, 0}))}));
  // Vertex 2 is (2, 4, 6) in the model. Negating both Y and Z is a half turn about X, not a
  // mirroring, so winding is kept.
  EXPECT_EQ(d.Positions[2], (TPoint3f{2, -4, -6}));
  auto mesh = TTriangleMesh::Make(d);
  EXPECT_EQ(mesh->FaceNumber(2), 2u);

  // Five vertices allow indices 0 to 4, so 5 is the first one out of range.
  model.Faces[2].Vertices = {4, 3, 5};
  EXPECT_THROW(ModelToMeshData(model), std::invalid_argument);
}

// Faces drawn flat in a smooth mesh get corners of their own, and with
// them their own normals; smooth faces keep sharing theirs.
TEST(ModelToMesh, FlatFacesApartHaveCornersOfTheirOwn) {
  T3DModel model;
  for (const TVector& p : std::vector<TVector>{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                                               {0, 0, 1}}) {
    model.Vertices.emplace_back().Position = p;
  }
  model.Faces.resize(3);
  model.Faces[0].Vertices = {0, 1, 2, 3};  // the flat one: Z = 0
  model.Faces[1].Vertices = {0, 4, 1};
  model.Faces[2].Vertices = {1, 4, 2};
  model.Faces[0].Smooth = false;
  model.Faces[1].Smooth = model.Faces[2].Smooth = true;
  EXPECT_EQ(ModelToMeshData(model).Positions.size(), 5u);
  const TTriangleMeshData d = ModelToMeshData(model, {.FlatFacesApart = true});
  ASSERT_EQ(d.Positions.size(), 9u);
  // The flat face gets copies 5 to 8 appended after the five originals, while the smooth faces
  // still index the originals.
  EXPECT_EQ(d.Indices, (std::vector<uint32_t>{5, 6, 7, 5, 7, 8, 0, 4, 1, 1, 4, 2}));
  for (uint32_t k = 0; k < 4; ++k) EXPECT_EQ(d.Positions[5 + k], d.Positions[k]);
  EXPECT_EQ(d.FaceNumbers, (std::vector<uint32_t>{0, 0, 1, 2}));
  const auto mesh = TTriangleMesh::Make(d);
  for (uint32_t k = 5; k < 9; ++k) {
    const TPoint3f n = mesh->VertexNormals()[k];
    EXPECT_FLOAT_EQ(std::fabs(n.Z), 1.0f) << k;  // the flat face's own normal
  }
  // Face 1 lies in the plane Y = 0 and has no X in its normal, so a clear X part at vertex 1 must
  // come from face 2.
  EXPECT_GT(std::fabs(mesh->VertexNormals()[1].X), 0.1f);  // shared by the two smooth faces
}

TEST(ModelToMesh, SolidsStayWoundOutward) {
  T3DModel model;
  BuildPlatonicSolid(&model, 4, 0x808080, 2.0, false);
  const TTriangleMeshData d = ModelToMeshData(model);
  // Without this, an empty mesh would pass, as the loop would check nothing.
  ASSERT_FALSE(d.Indices.empty());
  for (std::size_t t = 0; t < d.Indices.size(); t += 3) {
    const TPoint3f& a = d.Positions[d.Indices[t]];
    const TPoint3f& b = d.Positions[d.Indices[t + 1]];
    const TPoint3f& c = d.Positions[d.Indices[t + 2]];
    const double ux = b.X - a.X, uy = b.Y - a.Y, uz = b.Z - a.Z;
    const double vx = c.X - a.X, vy = c.Y - a.Y, vz = c.Z - a.Z;
    const double n[3] = {uy * vz - uz * vy, uz * vx - ux * vz, ux * vy - uy * vx};
    // The sum of the corners is three times the centroid, and only the sign matters. The check
    // relies on the origin being inside the solid.
    const double cx = a.X + b.X + c.X, cy = a.Y + b.Y + c.Y, cz = a.Z + b.Z + c.Z;
    EXPECT_GT(n[0] * cx + n[1] * cy + n[2] * cz, 0.0) << t / 3;
  }
}

}  // namespace
}  // namespace world3d
