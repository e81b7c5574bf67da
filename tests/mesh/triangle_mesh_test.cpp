/*
 * Checks what TTriangleMesh::Make does with a TTriangleMeshData: which input it refuses and with
 * what message, the normals and bounds it works out, and where a crease angle splits vertices.
 * Each test builds a shape, adjusts some fields and reads the outcome from the mesh or, through
 * MakeError, from the exception. The counts rest on a box having 8 vertices and 12 triangles.
 * Normals made with several threads are compared bit for bit with those of a one-thread mesh.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

#include "mesh_shapes.h"

namespace world3d {
namespace {

using mesh_test::UvSphere;

// Takes the data by value, so a caller can go on changing its own copy after the call, as the
// Normals checks do. An exception of another type passes through and fails the test.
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
  // One short of the 12 triangles; further down, 9 colours are one past the 8 vertices and 13
  // numbers one past the triangles.
  bad.FaceColors.assign(11, 0);
  EXPECT_NE(MakeError(bad).find("FaceColors"), std::string::npos);
  bad = d;
  bad.VertexColors.assign(9, 0);
  EXPECT_NE(MakeError(bad).find("VertexColors"), std::string::npos);
  bad = d;
  bad.FaceNumbers.assign(13, 0);
  EXPECT_NE(MakeError(bad).find("FaceNumbers"), std::string::npos);
  bad = d;
  bad.Normals.assign(7, TPoint3f{0, 1, 0});
  EXPECT_NE(MakeError(bad).find("Normals has 7"), std::string::npos);
  // Needs no reset from d: assign replaces all the normals, and with the count now right the check
  // of the values is reached.
  bad.Normals.assign(8, TPoint3f{0, 1, 0});
  bad.Normals[6].Z = std::numeric_limits<float>::quiet_NaN();
  EXPECT_NE(MakeError(bad).find("normal 6"), std::string::npos);
  // NaN compares false with everything, so a check for angles below 0 or above 180 alone would let
  // it through.
  for (float angle : {-1.0f, 180.5f, std::numeric_limits<float>::quiet_NaN()}) {
    bad = d;
    bad.CreaseAngleDegrees = angle;
    EXPECT_NE(MakeError(bad).find("crease angle"), std::string::npos) << angle;
  }
  // The plus sign turns each lambda into a plain function pointer; without it each would have its
  // own type and the braced list would not compile.
  for (void (*spoil)(TMeshMaterial&) :
       {+[](TMeshMaterial& m) { m.BaseColorFactor[3] = std::numeric_limits<float>::infinity(); },
        +[](TMeshMaterial& m) { m.AlphaCutoff = std::numeric_limits<float>::quiet_NaN(); },
        +[](TMeshMaterial& m) { m.SpecularColor[1] = std::numeric_limits<float>::quiet_NaN(); },
        +[](TMeshMaterial& m) { m.Shininess = -std::numeric_limits<float>::infinity(); }}) {
    bad = d;
    bad.Materials.resize(2);
    spoil(bad.Materials[1]);
    EXPECT_NE(MakeError(bad).find("material 1 has"), std::string::npos);
  }
  EXPECT_EQ(MakeError(d), "");
  EXPECT_EQ(MakeError({}), "");
}

TEST(TriangleMesh, NormalsAndBounds) {
  auto mesh = TTriangleMesh::Make(UvSphere(40, 21, 2.0f));
  EXPECT_EQ(mesh->TriangleCount(), 40u * 40u);
  // With n of unit length and p at radius 2, their product halved is the cosine of the angle
  // between them; 0.99 allows about 8 degrees.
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
  // The points lie on one line, so the cross product is zero; dividing it by its length would give
  // NaN.
  EXPECT_EQ(mesh->VertexNormals()[1], (TPoint3f{0, 0, 0}));
}

TEST(TriangleMesh, NormalsSameBitsOnAnyThreadCount) {
  TTriangleMeshData d = UvSphere(400, 201);  // 160,000 triangles: several chunks
  // Float sums depend on the order of adding, so sharing out the work must not change the result.
  // memcmp also tells 0 from -0, which == does not.
  auto one = TTriangleMesh::Make(d, 1);
  for (int32_t threads : {2, 3, 8}) {
    auto many = TTriangleMesh::Make(d, threads);
    ASSERT_EQ(0, std::memcmp(one->VertexNormals().data(), many->VertexNormals().data(),
                             one->VertexCount() * sizeof(TPoint3f)))
        << threads;
  }
}

// A closed cylinder about Y whose caps share the side's rim vertices (as
// an STL file welded by position gives it): `segments` around, radius 1,
// height 2.
TTriangleMeshData Cylinder(int32_t segments) {
  TTriangleMeshData d;
  const double pi = 3.14159265358979323846;
  // Vertices 0 to n - 1 are the bottom ring and n to 2n - 1 the top one, so n + j stands right
  // above j; the cap centres follow at 2n and 2n + 1.
  for (float y : {-1.0f, 1.0f}) {
    for (int32_t j = 0; j < segments; ++j) {
      const double phi = 2 * pi * j / segments;
      d.Positions.push_back({float(std::cos(phi)), y, float(std::sin(phi))});
    }
  }
  d.Positions.push_back({0, -1, 0});
  d.Positions.push_back({0, 1, 0});
  const uint32_t n = uint32_t(segments), bottom = 2 * n, top = 2 * n + 1;
  for (uint32_t j = 0; j < n; ++j) {
    // Wraps the last segment round to the first, closing the side without doubled seam vertices.
    const uint32_t k = (j + 1) % n;
    d.Indices.insert(d.Indices.end(), {j, n + j, n + k, j, n + k, k, bottom, j, k, top, n + k, n + j});
  }
  mesh_test::WindOutward(d);
  return d;
}

double Dot(const TPoint3f& a, const TPoint3f& b) { return a.X * b.X + a.Y * b.Y + a.Z * b.Z; }

// The crease rule: a box keeps its faces flat, a cylinder's side stays
// smooth while its caps keep their rims, and a sphere is not split.
TEST(TriangleMesh, CreaseAngleKeepsSharpEdges) {
  TTriangleMeshData box = mesh_test::Box(1, 2, 3);
  // Each colour is its vertex's own index, so a split copy can be traced back to its source.
  box.VertexColors.assign(box.Positions.size(), 0);
  for (std::size_t v = 0; v < box.VertexColors.size(); ++v) box.VertexColors[v] = uint32_t(v);
  box.CreaseAngleDegrees = DefaultCreaseAngleDegrees;
  auto hard = TTriangleMesh::Make(box);
  ASSERT_EQ(hard->VertexCount(), 24u);  // each corner of the box on its three faces
  for (std::size_t t = 0; t < hard->TriangleCount(); ++t) {
    const TPoint3f* p[3];
    for (int k = 0; k < 3; ++k) p[k] = &hard->Positions()[hard->Indices()[3 * t + k]];
    // The cross product of two edges is left unnormalised; dividing by its length below gives the
    // cosine between face and vertex normal, 1 when the face is flat.
    const double ux = p[1]->X - p[0]->X, uy = p[1]->Y - p[0]->Y, uz = p[1]->Z - p[0]->Z;
    const double vx = p[2]->X - p[0]->X, vy = p[2]->Y - p[0]->Y, vz = p[2]->Z - p[0]->Z;
    TPoint3f face{float(uy * vz - uz * vy), float(uz * vx - ux * vz), float(ux * vy - uy * vx)};
    const double length = std::sqrt(Dot(face, face));
    for (int k = 0; k < 3; ++k) {
      const uint32_t v = hard->Indices()[3 * t + k];
      EXPECT_NEAR(Dot(hard->VertexNormals()[v], face) / length, 1.0, 1e-6) << t;
      // A copy keeps the colour of the vertex it copies.
      const TPoint3f& q = hard->Positions()[v];
      const TPoint3f& original = box.Positions[hard->VertexColors()[v]];
      EXPECT_EQ(q, original);
    }
  }
  box.CreaseAngleDegrees = 180.0f;
  EXPECT_EQ(TTriangleMesh::Make(box)->VertexCount(), 8u);

  TTriangleMeshData cylinder = Cylinder(32);  // 11.25 degrees between side faces
  cylinder.CreaseAngleDegrees = DefaultCreaseAngleDegrees;
  auto can = TTriangleMesh::Make(cylinder);
  // 2 * 32 rim vertices and 2 centres make 66, and each of the 64 on the rims gains one copy. This
  // needs a default angle between the side's 11.25 degrees and the rim's 90.
  ASSERT_EQ(can->VertexCount(), 66u + 64u);  // the rims split once, side from cap
  for (std::size_t v = 0; v < can->VertexCount(); ++v) {
    const TPoint3f& p = can->Positions()[v];
    const TPoint3f& n = can->VertexNormals()[v];
    // The two side faces at a rim vertex point 5.625 degrees to either side of its radius; weighed
    // 2:1 they leave about 5.625 / 3 = 1.9 degrees, within the 3 allowed.
    const bool capNormal = std::abs(std::abs(n.Y) - 1.0f) < 1e-6f;
    // Smooth across the side: horizontal, within a few degrees of the
    // radius (the rim's triangles weigh 2:1 between its two quads).
    const bool radial = std::abs(n.Y) < 1e-6f && Dot(n, {p.X, 0, p.Z}) > std::cos(3.0 * 3.14159265 / 180);
    EXPECT_TRUE(capNormal || radial) << v;
  }

  TTriangleMeshData sphere = UvSphere(40, 21);
  const std::vector<uint32_t> indices = sphere.Indices;
  const auto smooth = TTriangleMesh::Make(sphere);
  sphere.CreaseAngleDegrees = DefaultCreaseAngleDegrees;
  const auto creased = TTriangleMesh::Make(sphere);
  EXPECT_EQ(creased->Indices(), indices);
  EXPECT_EQ(creased->VertexNormals(), smooth->VertexNormals());
}

// The crease angle alone would split this box into 24 vertices, but given normals keep it at 8.
// {0, 3, 4} has length 5 and comes back as {0, 0.6, 0.8}; a zero normal stays zero.
TEST(TriangleMesh, GivenNormalsWin) {
  TTriangleMeshData box = mesh_test::Box(1, 1, 1);
  box.CreaseAngleDegrees = DefaultCreaseAngleDegrees;
  box.Normals.assign(box.Positions.size(), TPoint3f{0, 0, 0});
  box.Normals[0] = {0, 3, 4};
  auto mesh = TTriangleMesh::Make(box);
  EXPECT_EQ(mesh->VertexCount(), 8u);
  EXPECT_EQ(mesh->VertexNormals()[0], (TPoint3f{0, 0.6f, 0.8f}));
  EXPECT_EQ(mesh->VertexNormals()[1], (TPoint3f{0, 0, 0}));
}

TEST(TriangleMesh, CreasedNormalsSameBitsOnAnyThreadCount) {
  // A sphere cut coarsely enough in latitude that its rings split, with
  // enough vertices for several chunks.
  TTriangleMeshData d = UvSphere(20000, 7);
  d.CreaseAngleDegrees = 20.0f;
  auto one = TTriangleMesh::Make(d, 1);
  // Without a split, the runs below would not compare any copied vertices.
  ASSERT_GT(one->VertexCount(), d.Positions.size());
  for (int32_t threads : {2, 3}) {
    auto many = TTriangleMesh::Make(d, threads);
    EXPECT_EQ(one->Indices(), many->Indices()) << threads;
    EXPECT_EQ(one->Positions(), many->Positions()) << threads;
    ASSERT_EQ(0, std::memcmp(one->VertexNormals().data(), many->VertexNormals().data(),
                             one->VertexCount() * sizeof(TPoint3f)))
        << threads;
  }
}

}  // namespace
}  // namespace world3d
