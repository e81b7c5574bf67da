#include "mesh/model_to_mesh.h"

#include <gtest/gtest.h>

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
  line.Vertices = {0, 1};
  TFace tri;
  tri.Vertices = {4, 3, 2};
  tri.Hue = 170;
  tri.Lightness = 90;
  model.Faces = {quad, line, tri};
  const TTriangleMeshData d = ModelToMeshData(model);
  EXPECT_EQ(d.Indices, (std::vector<uint32_t>{0, 1, 2, 0, 2, 3, 4, 3, 2}));
  EXPECT_EQ(d.FaceNumbers, (std::vector<uint32_t>{0, 0, 2}));
  const uint32_t quadColor = uint32_t(HSLToRGB({40, 128, 200}));
  EXPECT_EQ(d.FaceColors, (std::vector<uint32_t>{quadColor, quadColor,
                                                 uint32_t(HSLToRGB({170, 90, 0}))}));
  EXPECT_EQ(d.Positions[2], (TPoint3f{2, -4, -6}));
  auto mesh = TTriangleMesh::Make(d);
  EXPECT_EQ(mesh->FaceNumber(2), 2u);

  model.Faces[2].Vertices = {4, 3, 5};
  EXPECT_THROW(ModelToMeshData(model), std::invalid_argument);
}

TEST(ModelToMesh, SolidsStayWoundOutward) {
  T3DModel model;
  BuildPlatonicSolid(&model, 4, 0x808080, 2.0, false);
  const TTriangleMeshData d = ModelToMeshData(model);
  ASSERT_FALSE(d.Indices.empty());
  for (std::size_t t = 0; t < d.Indices.size(); t += 3) {
    const TPoint3f& a = d.Positions[d.Indices[t]];
    const TPoint3f& b = d.Positions[d.Indices[t + 1]];
    const TPoint3f& c = d.Positions[d.Indices[t + 2]];
    const double ux = b.X - a.X, uy = b.Y - a.Y, uz = b.Z - a.Z;
    const double vx = c.X - a.X, vy = c.Y - a.Y, vz = c.Z - a.Z;
    const double n[3] = {uy * vz - uz * vy, uz * vx - ux * vz, ux * vy - uy * vx};
    const double cx = a.X + b.X + c.X, cy = a.Y + b.Y + c.Y, cz = a.Z + b.Z + c.Z;
    EXPECT_GT(n[0] * cx + n[1] * cy + n[2] * cz, 0.0) << t / 3;
  }
}

}  // namespace
}  // namespace world3d
