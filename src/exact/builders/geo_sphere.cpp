// BuildGeoSphere: a triangular platonic solid pushed onto the unit sphere,
// every triangle split into four ALevels times, then scaled to the radius.
//
// Each new vertex is put on the unit sphere as it is made, so later levels
// split arcs rather than flat facets; the radius is applied once at the end.
// A level makes each edge's midpoint once: the split-edge list remembers an
// edge split by one face until its neighbour, which runs the other way, comes
// by. The builder checks its inputs first and fills a copy of the model,
// which replaces the caller's model only once it is complete.
#include <cmath>
#include <cstddef>
#include <utility>
#include <vector>

#include "exact/builders/builder_support.h"
#include "world3d/builders.h"
#include "world3d/vector.h"

namespace world3d {

namespace {

using namespace build_support;

// The largest sphere built has 2^22 = 4,194,304 faces, about 700 MB at its
// peak (some 165 bytes per face for faces, vertices and growing arrays): the
// tetrahedron reaches it at level 10, the octahedron stops at level 9 and the
// icosahedron at level 8. Each further level needs four times the memory.
// Time is not bounded as tightly: the split-edge list holds about a third of
// a level's parent faces, so each level's searches cost time quadratic in its
// face count (icosahedron level 5: a few milliseconds, level 7: seconds).
constexpr size_t kMostFaces = size_t{1} << 22;

// An edge one face of the current level has split, in that face's direction,
// whose second face has not come by yet.
struct TSplitEdge {
  int32_t V1;
  int32_t V2;
  int32_t MidVertex;
};
using TSplitEdgeArray = std::vector<TSplitEdge>;

bool IsTriangular(uint8_t AStartPlatonic) {
  return AStartPlatonic == Tetrahedron || AStartPlatonic == Octahedron ||
         AStartPlatonic == Icosahedron;
}

// The start solid is normally the platonic builder's triangles; should that
// builder have failed, the model holds its old content, which is split only
// if it is triangles whose corners all exist.
void RequireTriangles(const T3DModel& model) {
  for (const TFace& face : model.Faces) {
    Require(face.Vertices.size() == 3, "the start solid has a face that is not a triangle");
    for (int32_t corner : face.Vertices) {
      Require(corner >= 0 && static_cast<size_t>(corner) < model.Vertices.size(),
              "the start solid has a corner outside its vertices");
    }
  }
}

void RequireBuildableLevels(size_t startFaces, uint8_t ALevels) {
  size_t faces = startFaces;
  for (int level = 0; level < ALevels; ++level) {
    Require(faces <= kMostFaces / 4, "too many levels: the sphere would not fit in memory");
    faces *= 4;
  }
}

// The index of the vertex at the middle of the edge from `from` to `to`:
// taken over (and forgotten) if the neighbour split the edge already, made
// on the unit sphere and remembered otherwise.
int32_t MidVertexOf(T3DModel& model, TSplitEdgeArray& split, int32_t from, int32_t to) {
  for (size_t i = split.size(); i-- > 0;) {
    if (split[i].V1 == to && split[i].V2 == from) {
      const int32_t mid = split[i].MidVertex;
      split[i] = split.back();
      split.pop_back();
      return mid;
    }
  }
  TVertex vertex;
  vertex.Position = UnitVector(MidPoint(model.Vertices[static_cast<size_t>(from)].Position,
                                        model.Vertices[static_cast<size_t>(to)].Position));
  const int32_t mid = static_cast<int32_t>(model.Vertices.size());
  model.Vertices.push_back(vertex);
  split.push_back({from, to, mid});
  return mid;
}

TFace Triangle(int32_t v0, int32_t v1, int32_t v2) {
  TFace face;
  face.Vertices = {v0, v1, v2};
  return face;
}

// One level: face f with corners A0 A1 A2 (in winding order) and Mk the
// midpoint of its edge k, from Ak to A(k+1) mod 3:
//
//                    A0
//                   /  \              face f       := (A0, M0, M2)   at A0
//                 M0 -- M2            face n       := (M0, A1, M1)   at A1
//                 / \  / \            face n + 1   := (M2, M1, A2)   at A2
//               A1 -- M1 -- A2        face n + 2   := (M0, M1, M2)   middle
//
// n is the face count before the three are appended; all four children keep
// the parent's winding. V vertices, E edges, F faces become V + E, 2E + 3F,
// 4F; from the icosahedron: 12, 30, 20 -> 42, 120, 80 -> 162, 480, 320.
void SplitLevel(T3DModel& model, TSplitEdgeArray& split) {
  split.clear();
  const size_t faces = model.Faces.size();  // faces appended now are not split again
  model.Faces.reserve(4 * faces);
  for (size_t f = 0; f < faces; ++f) {
    const std::vector<int32_t>& corners = model.Faces[f].Vertices;
    const int32_t a0 = corners[0];
    const int32_t a1 = corners[1];
    const int32_t a2 = corners[2];
    const int32_t m0 = MidVertexOf(model, split, a0, a1);
    const int32_t m1 = MidVertexOf(model, split, a1, a2);
    const int32_t m2 = MidVertexOf(model, split, a2, a0);
    model.Faces.push_back(Triangle(m0, a1, m1));
    model.Faces.push_back(Triangle(m2, m1, a2));
    model.Faces.push_back(Triangle(m0, m1, m2));
    model.Faces[f].Vertices = {a0, m0, m2};
  }
}

void InflateSolid(T3DModel& model, uint8_t AStartPlatonic, uint8_t ALevels, double ARadius,
                  TColor AColor, bool ASmooth, bool AEdges) {
  // Colours, flags, normals, centres and sphere of the start solid are all
  // replaced below.
  BuildPlatonicSolid(&model, AStartPlatonic, 0xFFFFFF, 1.0, false);
  RequireTriangles(model);
  RequireBuildableLevels(model.Faces.size(), ALevels);

  for (TVertex& vertex : model.Vertices) vertex.Position = UnitVector(vertex.Position);
  TSplitEdgeArray split;
  for (int level = 0; level < ALevels; ++level) SplitLevel(model, split);

  for (TVertex& vertex : model.Vertices) ScaleVectorP(vertex.Position, ARadius);
  const THSL color = FaceColorOf(AColor);
  for (TFace& face : model.Faces) Paint(face, color, ASmooth);
  model.FaceNormal();
  model.BoundingSphere = {ZeroVector, ARadius};
  model.ComputeVertexNormals();
  if (AEdges) model.AssignEdges();
  model.ComputeFaceCenters();
}

}  // namespace

void BuildGeoSphere(T3DModel* AModel, uint8_t AStartPlatonic, uint8_t ALevels, double ARadius,
                    TColor AColor, bool ASmooth, bool AEdges) {
  if (!IsTriangular(AStartPlatonic)) {
    ShowMessage("AStartPlatonic must have triangular faces");
    return;
  }
  Guarded("Exception in BuildGeoSphere Method", [&] {
    Require(AModel != nullptr, "no model to fill");
    Require(std::isfinite(ARadius), "the radius is not finite");
    T3DModel sphere = *AModel;
    InflateSolid(sphere, AStartPlatonic, ALevels, ARadius, AColor, ASmooth, AEdges);
    *AModel = std::move(sphere);
  });
}

}  // namespace world3d
