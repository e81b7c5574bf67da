#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

#include "mesh_shapes.h"

namespace world3d {
namespace {

using mesh_test::UvSphere;

std::string MakeError(TTriangleMeshData d) {
  try {
    TTriangleMesh::Make(std::move(d));
  } catch (const std::invalid_argument& e) {
    return e.what();
  }
  return "";
}

TEST(TriangleMesh, NamesTheFault) {
  TTriangleMeshData d = mesh_test::Box(1, 1, 1);
  TTriangleMeshData bad = d;
  bad.Positions[3].Y = std::numeric_limits<float>::quiet_NaN();
  EXPECT_NE(MakeError(bad).find("vertex 3"), std::string::npos);
  bad = d;
  bad.Positions[0].X = std::numeric_limits<float>::infinity();
  EXPECT_NE(MakeError(bad).find("not finite"), std::string::npos);
  bad = d;
  bad.Indices[5] = 8;
  EXPECT_NE(MakeError(bad).find("index 5"), std::string::npos);
  bad = d;
  bad.Indices.pop_back();
  EXPECT_NE(MakeError(bad).find("multiple of 3"), std::string::npos);
  bad = d;
  bad.FaceColors.assign(11, 0);
  EXPECT_NE(MakeError(bad).find("FaceColors"), std::string::npos);
  bad = d;
  bad.VertexColors.assign(9, 0);
  EXPECT_NE(MakeError(bad).find("VertexColors"), std::string::npos);
  bad = d;
  bad.FaceNumbers.assign(13, 0);
  EXPECT_NE(MakeError(bad).find("FaceNumbers"), std::string::npos);
  EXPECT_EQ(MakeError(d), "");
  EXPECT_EQ(MakeError({}), "");
}

TEST(TriangleMesh, NormalsAndBounds) {
  auto mesh = TTriangleMesh::Make(UvSphere(40, 21, 2.0f));
  EXPECT_EQ(mesh->TriangleCount(), 40u * 40u);
  for (std::size_t v = 0; v < mesh->VertexCount(); ++v) {
    const TPoint3f& p = mesh->Positions()[v];
    const TPoint3f& n = mesh->VertexNormals()[v];
    EXPECT_NEAR(std::sqrt(n.X * n.X + n.Y * n.Y + n.Z * n.Z), 1.0, 1e-5);
    // Outward on a sphere.
    EXPECT_GT((n.X * p.X + n.Y * p.Y + n.Z * p.Z) / 2.0, 0.99);
  }
  EXPECT_FLOAT_EQ(mesh->BoundsMax().Y, 2.0f);
  EXPECT_FLOAT_EQ(mesh->BoundsMin().Y, -2.0f);
  EXPECT_EQ(mesh->FaceNumber(7), 7u);
}

TEST(TriangleMesh, ZeroAreaVertexHasZeroNormal) {
  TTriangleMeshData d;
  d.Positions = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}};
  d.Indices = {0, 1, 2};
  auto mesh = TTriangleMesh::Make(d);
  EXPECT_EQ(mesh->VertexNormals()[1], (TPoint3f{0, 0, 0}));
}

TEST(TriangleMesh, NormalsSameBitsOnAnyThreadCount) {
  TTriangleMeshData d = UvSphere(400, 201);  // 160,000 triangles: several chunks
  auto one = TTriangleMesh::Make(d, 1);
  for (int32_t threads : {2, 3, 8}) {
    auto many = TTriangleMesh::Make(d, threads);
    ASSERT_EQ(0, std::memcmp(one->VertexNormals().data(), many->VertexNormals().data(),
                             one->VertexCount() * sizeof(TPoint3f)))
        << threads;
  }
}

}  // namespace
}  // namespace world3d
