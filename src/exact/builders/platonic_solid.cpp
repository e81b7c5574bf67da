// BuildPlatonicSolid: the five regular polyhedra, centred on the origin,
// flat, one colour, every face wound outward.
//
// The tables below are the solids: positions for size 1 and the corners of
// each face in winding order. Every edge is shared by exactly two faces that
// run along it in opposite directions; the geodesic sphere relies on that to
// share its midpoints. The builder computes no vertex normals and derives
// edges only when asked. It checks its inputs first and fills a copy of the
// model, which replaces the caller's model only once it is complete.
#include <cmath>
#include <cstddef>
#include <span>
#include <utility>

#include "exact/builders/builder_support.h"
#include "world3d/builders.h"
#include "world3d/vector.h"

namespace world3d {

namespace {

using namespace build_support;

constexpr double h = 0.5;
// √2/4 rounded to double: 1/(2·√2) formed in extended precision. (Taking √2
// as a double first would give one unit in the last place less.)
constexpr double a = 0.3535533905932738;
// Slightly above 1/(2φ), half the reciprocal of the golden ratio; used as given.
constexpr double b = 0.30901775616026894;
// Used as given, not derived from b.
constexpr double c = 0.190985;

struct Solid {
  std::span<const TVector> Vertices;  // positions for size 1
  std::span<const int32_t> Corners;   // FaceSize corners per face, face after face
  size_t FaceSize;
};

// Four alternate corners of the cube of edge 1.
constexpr TVector kTetrahedronVertices[] = {{h, h, h}, {-h, h, -h}, {-h, -h, h}, {h, -h, -h}};
constexpr int32_t kTetrahedronFaces[] = {
    3, 1, 0,   3, 2, 1,   2, 3, 0,   1, 2, 0,
};

// Four vertices on the diagonals of the XZ plane, then the two on the Y axis.
constexpr TVector kOctahedronVertices[] = {{-a, 0, a}, {-a, 0, -a}, {a, 0, -a},
                                           {a, 0, a},  {0, h, 0},   {0, -h, 0}};
constexpr int32_t kOctahedronFaces[] = {
    4, 1, 0,   4, 2, 1,   4, 3, 2,   4, 0, 3,
    5, 1, 2,   5, 0, 1,   5, 2, 3,   5, 3, 0,
};

// Corner 4i + 2j + k at (i - ½, j - ½, k - ½); X right, Y down, Z away from
// the viewer (drawn up and to the right):
//
//          1 ------- 5
//         /|        /|
//        0 ------- 4 |
//        | 3 ------|-7
//        |/        |/
//        2 ------- 6
constexpr TVector kCubeVertices[] = {{-h, -h, -h}, {-h, -h, h}, {-h, h, -h}, {-h, h, h},
                                     {h, -h, -h},  {h, -h, h},  {h, h, -h},  {h, h, h}};
constexpr int32_t kCubeFaces[] = {
    0, 4, 5, 1,   0, 1, 3, 2,   1, 5, 7, 3,
    2, 3, 7, 6,   4, 6, 7, 5,   0, 2, 6, 4,
};

// For i, j in {0, 1}: t = (0, (2i-1)·b, (2j-1)·½); vertices 6i + 3j + m are
// the three cyclic rotations (t[m], t[m+1], t[m+2]) of t.
constexpr TVector kIcosahedronVertices[] = {
    {0, -b, -h}, {-b, -h, 0}, {-h, 0, -b}, {0, -b, h}, {-b, h, 0}, {h, 0, -b},
    {0, b, -h},  {b, -h, 0},  {-h, 0, b},  {0, b, h},  {b, h, 0},  {h, 0, b}};
constexpr int32_t kIcosahedronFaces[] = {
    4, 10, 6,    10, 4, 9,    8, 3, 9,     3, 11, 9,    5, 0, 6,
    0, 2, 6,     1, 7, 3,     7, 1, 0,     2, 8, 4,     8, 2, 1,
    11, 5, 10,   5, 11, 7,    4, 8, 9,     11, 10, 9,   2, 4, 6,
    10, 5, 6,    1, 2, 0,     5, 7, 0,     8, 1, 3,     7, 11, 3,
};

// The cube corners ((2i-1)·b, (2j-1)·b, (2k-1)·b) at 4i + 2j + k, then the
// icosahedron's rule with t = (0, (2i-1)·½, (2j-1)·c) at 8 + 6i + 3j + m.
constexpr TVector kDodecahedronVertices[] = {
    {-b, -b, -b}, {-b, -b, b}, {-b, b, -b}, {-b, b, b},
    {b, -b, -b},  {b, -b, b},  {b, b, -b},  {b, b, b},
    {0, -h, -c},  {-h, -c, 0}, {-c, 0, -h}, {0, -h, c}, {-h, c, 0}, {c, 0, -h},
    {0, h, -c},   {h, -c, 0},  {-c, 0, h},  {0, h, c},  {h, c, 0},  {c, 0, h}};
constexpr int32_t kDodecahedronFaces[] = {
    7, 17, 3, 16, 19,   1, 11, 5, 19, 16,   4, 8, 0, 10, 13,
    2, 14, 6, 13, 10,   14, 17, 7, 18, 6,   17, 14, 2, 12, 3,
    8, 11, 1, 9, 0,     11, 8, 4, 15, 5,    7, 19, 5, 15, 18,
    4, 13, 6, 18, 15,   2, 10, 0, 9, 12,    1, 16, 3, 12, 9,
};

//      APlatonic        solid          vertices   faces   corners   edges
//      0                tetrahedron        4         4        3         6
//      1                octahedron         6         8        3        12
//      2                cube               8         6        4        12
//      3                icosahedron       12        20        3        30
//      4 and above      dodecahedron      20        12        5        30
Solid SolidOf(uint8_t APlatonic) {
  switch (APlatonic) {
    case Tetrahedron:
      return {kTetrahedronVertices, kTetrahedronFaces, 3};
    case Octahedron:
      return {kOctahedronVertices, kOctahedronFaces, 3};
    case Cube:
      return {kCubeVertices, kCubeFaces, 4};
    case Icosahedron:
      return {kIcosahedronVertices, kIcosahedronFaces, 3};
    default:
      return {kDodecahedronVertices, kDodecahedronFaces, 5};
  }
}

void FillSolid(T3DModel& model, const Solid& solid, TColor AColor, double ASize, bool AEdges) {
  model.Vertices.resize(solid.Vertices.size());
  for (size_t v = 0; v < solid.Vertices.size(); ++v) {
    const TVector& unit = solid.Vertices[v];
    model.Vertices[v].Position =
        MakeVector(Product(unit.X, ASize), Product(unit.Y, ASize), Product(unit.Z, ASize));
  }
  const THSL color = FaceColorOf(AColor);
  model.Faces.resize(solid.Corners.size() / solid.FaceSize);
  for (size_t f = 0; f < model.Faces.size(); ++f) {
    const auto corners = solid.Corners.subspan(f * solid.FaceSize, solid.FaceSize);
    model.Faces[f].Vertices.assign(corners.begin(), corners.end());
    Paint(model.Faces[f], color, false);
  }
  model.FaceNormal();
  if (AEdges) model.AssignEdges();
  // Every vertex lies at vertex 0's distance, except the dodecahedron's
  // vertices 8 to 19, which lie nearer by less than a millionth of the size.
  model.BoundingSphere = {ZeroVector, VectorLength(model.Vertices[0].Position)};
  model.ComputeFaceCenters();
}

}  // namespace

void BuildPlatonicSolid(T3DModel* AModel, uint8_t APlatonic, TColor AColor, double ASize,
                        bool AEdges) {
  Guarded("Exception in BuildPlatonicSolid Method", [&] {
    Require(AModel != nullptr, "no model to fill");
    Require(std::isfinite(ASize), "the size is not finite");
    T3DModel solid = *AModel;
    FillSolid(solid, SolidOf(APlatonic), AColor, ASize, AEdges);
    *AModel = std::move(solid);
  });
}

}  // namespace world3d
