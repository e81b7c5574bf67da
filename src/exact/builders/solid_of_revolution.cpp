// BuildSolidOfRevolution: a profile of (height, radius) points turned about
// the Y axis into smooth banded sides closed by two flat caps.
//
// The builder writes the edge list itself (the layout gives every edge once),
// so it never calls AssignEdges. It checks its inputs first and fills a copy
// of the model, which replaces the caller's model only once it is complete:
// a refusal or a failure leaves the caller's model as it was.
#include <climits>
#include <cstddef>
#include <utility>
#include <vector>

#include "exact/builders/builder_support.h"
#include "world3d/builders.h"
#include "world3d/vector.h"

namespace world3d {

namespace {

using namespace build_support;

// 2π as an extended constant: ring angles are formed in long double.
constexpr long double kTwoPi = 6.283185307179586477L;

void RequireLatheInputs(const T3DModel* AModel, const TFloatArray& AHeights,
                        const TFloatArray& ARadii, const TColorArray& AColors,
                        int32_t ASegments) {
  Require(AModel != nullptr, "no model to fill");
  // Fewer segments give degenerate sides and caps of under three corners.
  Require(ASegments >= 3, "fewer than 3 segments");
  const size_t points = AHeights.size();
  Require(points >= 2, "fewer than 2 profile points");
  Require(ARadii.size() >= points, "fewer radii than heights");
  // One colour per band, and the caps read the last two entries.
  Require(AColors.size() >= points - 1 && AColors.size() >= 2, "too few colours");
  Require(AllFinite(AHeights, points) && AllFinite(ARadii, points),
          "a height or radius is not finite");
  // Vertex indices are int32: all S·N of them must fit.
  Require(points <= static_cast<size_t>(INT32_MAX / ASegments), "too many vertices");
}

// The HSL of each band j (AColors[j]) for the N-1 bands.
std::vector<THSL> BandColors(const TColorArray& AColors, size_t bands) {
  std::vector<THSL> colors(bands);
  for (size_t j = 0; j < bands; ++j) colors[j] = FaceColorOf(AColors[j]);
  return colors;
}

// Profile point j on ring s is vertex s·N + j; ring s lies at the angle
// θs = s·2π/S about the Y axis, ring 0 in the XY plane at +X.
//
//               ring s-1     ring s = s' (mod S)
//      j+1      B ---------- C             side face (s-1)·(N-1) + j = (A, B, C, D)
//               |   band j   |               A = (s-1)·N + j     B = A + 1
//      j        A ---------- D               D = s'·N + j        C = D + 1
//                                          its edges: A-B (profile), A-D (ring)
//
//      bottom cap (point 0):    0, N, 2N, ..., (S-1)·N          angle increasing
//      top cap (point N-1):     S·N-1, (S-1)·N-1, ..., N-1      angle decreasing
//
//      S·N vertices, (N-1)·S + 2 faces, S·(2N-1) edges: the A-B and A-D edges
//      of every side face, then the S edges of the circle at point N-1.
void TurnProfile(T3DModel& model, const TFloatArray& AHeights, const TFloatArray& ARadii,
                 const TColorArray& AColors, int32_t ASegments) {
  const int32_t n = static_cast<int32_t>(AHeights.size());
  const int32_t segments = ASegments;
  const size_t sideFaces = static_cast<size_t>(n - 1) * static_cast<size_t>(segments);
  model.Vertices.resize(static_cast<size_t>(segments) * static_cast<size_t>(n));
  model.Edges.resize(static_cast<size_t>(segments) * static_cast<size_t>(2 * n - 1));
  model.Faces.resize(sideFaces + 2);

  for (int32_t j = 0; j < n; ++j) {
    model.Vertices[static_cast<size_t>(j)].Position = MakeVector(ARadii[j], AHeights[j], 0.0);
  }
  for (int32_t s = 1; s < segments; ++s) {
    // θ rounded to double; its sine and cosine, each rounded to double,
    // multiply the radius in long double.
    const double theta = static_cast<double>(s * kTwoPi / segments);
    const SinCos turn = SinCosOf(theta);
    for (int32_t j = 0; j < n; ++j) {
      model.Vertices[static_cast<size_t>(s * n + j)].Position = MakeVector(
          Product(turn.Cos, ARadii[j]), AHeights[j], Product(turn.Sin, ARadii[j]));
    }
  }

  const std::vector<THSL> bands = BandColors(AColors, static_cast<size_t>(n - 1));
  size_t face = 0;
  size_t edge = 0;
  for (int32_t s = 1; s <= segments; ++s) {
    const int32_t ringBefore = (s - 1) * n;
    const int32_t ringAfter = (s % segments) * n;  // the last segment closes onto ring 0
    for (int32_t j = 0; j < n - 1; ++j) {
      const int32_t a = ringBefore + j;
      const int32_t d = ringAfter + j;
      TFace& side = model.Faces[face++];
      side.Vertices = {a, a + 1, d + 1, d};
      Paint(side, bands[static_cast<size_t>(j)], true);
      model.Edges[edge++] = {a, a + 1};
      model.Edges[edge++] = {a, d};
    }
  }
  for (int32_t t = 1; t < segments; ++t) {
    model.Edges[edge++] = {(t - 1) * n + n - 1, t * n + n - 1};
  }
  model.Edges[edge++] = {(segments - 1) * n + n - 1, n - 1};

  TFace& bottom = model.Faces[sideFaces];
  TFace& top = model.Faces[sideFaces + 1];
  bottom.Vertices.resize(static_cast<size_t>(segments));
  top.Vertices.resize(static_cast<size_t>(segments));
  for (int32_t t = 0; t < segments; ++t) {
    bottom.Vertices[static_cast<size_t>(t)] = t * n;
    top.Vertices[static_cast<size_t>(segments - 1 - t)] = (t + 1) * n - 1;
  }
  Paint(bottom, FaceColorOf(AColors[AColors.size() - 2]), false);
  Paint(top, FaceColorOf(AColors[AColors.size() - 1]), false);

  model.FaceNormal();
  model.ComputeVertexNormals();
  model.ComputeFaceCenters();
  model.ComputeBoundingSphere();
}

}  // namespace

void BuildSolidOfRevolution(T3DModel* AModel, const TFloatArray& AHeights,
                            const TFloatArray& ARadii, const TColorArray& AColors,
                            int32_t ASegments) {
  Guarded("Exception in BuildSolidOfRevolution Method", [&] {
    RequireLatheInputs(AModel, AHeights, ARadii, AColors, ASegments);
    T3DModel solid = *AModel;
    TurnProfile(solid, AHeights, ARadii, AColors, ASegments);
    *AModel = std::move(solid);
  });
}

}  // namespace world3d
