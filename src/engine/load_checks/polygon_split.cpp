// Polygons of mesh files split into the faces the renderer draws right.
//
// Arithmetic: the Newell normal, the projection and every turn are formed in
// long double from the placed (double) corners, so the same polygon gives
// the same faces on every build. All decisions about one polygon are taken
// on one set of projected points, so they agree with each other even where
// rounding makes a nearly straight corner turn either way.
#include "engine/load_checks/polygon_split.h"

#include <algorithm>
#include <cmath>

namespace world3d {

namespace {

// Corners tested against ears in one polygon before the rest of it is
// fanned: an ordinary polygon of a thousand corners needs about a million;
// the bound keeps a pathological one (a comb of 80,000 corners) to a tenth
// of a second or so.
constexpr uint64_t kEarTestBudget = uint64_t{1} << 24;

// Twice the signed area of the triangle a, b, c: positive when it turns
// left (counter-clockwise about the normal), zero when flat.
template <class Point>
long double Turn(const Point& a, const Point& b, const Point& c) {
  return (b.U - a.U) * (c.V - a.V) - (b.V - a.V) * (c.U - a.U);
}

// The vector FaceNormal makes into the face's normal: (P1 - P2) x (P1 - P0).
PlacedPoint FaceCross(const PlacedPoint& p0, const PlacedPoint& p1, const PlacedPoint& p2) {
  return placed::Cross(placed::Minus(p1, p2), placed::Minus(p1, p0));
}

// Sign of a value: -1, 0 or 1.
int SignOf(long double value) { return (value > 0) - (value < 0); }

}  // namespace

bool HasNormal(const PlacedPoint& p0, const PlacedPoint& p1, const PlacedPoint& p2) {
  const double length = placed::Length(FaceCross(p0, p1, p2));
  return length > 0.0 && !std::isinf(static_cast<double>(1.0L / length));
}

void PolygonSplitter::Split(const std::vector<PlacedPoint>& APlaced,
                            std::span<const uint32_t> ACorners) {
  faces_.clear();
  sizes_.clear();
  if (ACorners.size() == 4) {
    SplitQuad(APlaced, ACorners);
    return;
  }
  StartRing(uint32_t(ACorners.size()));
  if (!Project(APlaced, ACorners)) {
    FanFrom(0, ACorners);
    return;
  }
  if (IsConvex()) {
    const int64_t start = WholeStart(APlaced, ACorners);
    if (start >= 0) {
      const size_t n = ACorners.size();
      for (size_t k = 0; k < n; ++k) faces_.push_back(ACorners[(size_t(start) + k) % n]);
      sizes_.push_back(uint32_t(n));
      return;
    }
  }
  ClipEars(ACorners);
}

void PolygonSplitter::SplitQuad(const std::vector<PlacedPoint>& placed, std::span<const uint32_t> c) {
  const auto at = [&](int i) -> const PlacedPoint& { return placed[c[size_t(i)]]; };
  // The turn at each corner measured against the quad's Newell normal;
  // a corner that turns the other way is reflex.
  PlacedPoint newell;
  for (int i = 0; i < 4; ++i) newell = placed::Plus(newell, placed::Cross(at(i), at((i + 1) % 4)));
  int reflex = -1;
  for (int i = 0; i < 4; ++i) {
    const PlacedPoint in = placed::Minus(at(i), at((i + 3) % 4));
    const PlacedPoint out = placed::Minus(at((i + 1) % 4), at(i));
    if (placed::Dot(newell, placed::Cross(in, out)) <= 0.0) reflex = i;
  }
  if (reflex < 0 && HasNormal(at(0), at(1), at(2))) {
    faces_.assign(c.begin(), c.end());
    sizes_.push_back(4);
    return;
  }
  const uint32_t r = uint32_t(reflex < 0 ? 0 : reflex);
  AddTriangle(c[r], c[(r + 1) % 4], c[(r + 2) % 4]);
  AddTriangle(c[r], c[(r + 2) % 4], c[(r + 3) % 4]);
}

bool PolygonSplitter::Project(const std::vector<PlacedPoint>& placed, std::span<const uint32_t> c) {
  // Newell's normal, twice the polygon's vector area, summed about the first
  // corner so that the products stay the size of the polygon.
  const size_t n = c.size();
  const PlacedPoint& origin = placed[c[0]];
  const auto relative = [&](size_t k, int axis) -> long double {
    const PlacedPoint& p = placed[c[k]];
    const long double coordinate[3] = {static_cast<long double>(p.X) - origin.X,
                                       static_cast<long double>(p.Y) - origin.Y,
                                       static_cast<long double>(p.Z) - origin.Z};
    return coordinate[axis];
  };
  long double sum[3] = {0, 0, 0};
  for (size_t k = 1; k + 1 < n; ++k) {
    const long double a[3] = {relative(k, 0), relative(k, 1), relative(k, 2)};
    const long double b[3] = {relative(k + 1, 0), relative(k + 1, 1), relative(k + 1, 2)};
    sum[0] += a[1] * b[2] - a[2] * b[1];
    sum[1] += a[2] * b[0] - a[0] * b[2];
    sum[2] += a[0] * b[1] - a[1] * b[0];
  }
  const long double largest =
      std::max({std::fabs(sum[0]), std::fabs(sum[1]), std::fabs(sum[2])});
  if (!(largest > 0) || !std::isfinite(largest)) return false;
  for (int axis = 0; axis < 3; ++axis) normal_[axis] = sum[axis] / largest;

  // Two directions across the normal: E1 = A x N for the axis A along which
  // the normal is shortest, and E2 = N x E1. (E1, E2, N) turn the right way,
  // so a polygon wound about N turns left in (E1 . p, E2 . p).
  const long double* nv = normal_;
  int shortest = 0;
  for (int axis = 1; axis < 3; ++axis) {
    if (std::fabs(nv[axis]) < std::fabs(nv[shortest])) shortest = axis;
  }
  long double e1[3];
  const int j = (shortest + 1) % 3;
  const int k = (shortest + 2) % 3;
  e1[shortest] = 0;
  e1[j] = -nv[k];
  e1[k] = nv[j];
  const long double e2[3] = {nv[1] * e1[2] - nv[2] * e1[1], nv[2] * e1[0] - nv[0] * e1[2],
                             nv[0] * e1[1] - nv[1] * e1[0]};
  points_.resize(n);
  for (size_t i = 0; i < n; ++i) {
    const long double p[3] = {relative(i, 0), relative(i, 1), relative(i, 2)};
    points_[i] = {p[0] * e1[0] + p[1] * e1[1] + p[2] * e1[2],
                  p[0] * e2[0] + p[1] * e2[1] + p[2] * e2[2]};
  }
  return true;
}

// Convex: no corner turns right or doubles back, and the edges turn once
// round, not twice as a star's do: along a polygon that only turns left,
// each coordinate of the edge direction changes sign twice a turn. Edges of
// zero length (repeated corners) are passed over.
bool PolygonSplitter::IsConvex() const {
  const size_t n = points_.size();
  std::vector<Point2> edges;
  edges.reserve(n);
  for (size_t i = 0; i < n; ++i) {
    const Point2& a = points_[i];
    const Point2& b = points_[(i + 1) % n];
    if (a.U != b.U || a.V != b.V) edges.push_back({b.U - a.U, b.V - a.V});
  }
  if (edges.size() < 3) return false;
  // The signs of the last edge that has one: the ring's first change is
  // counted against them.
  int uLast = 0, vLast = 0;
  for (const Point2& edge : edges) {
    if (edge.U != 0) uLast = SignOf(edge.U);
    if (edge.V != 0) vLast = SignOf(edge.V);
  }
  int uChanges = 0, vChanges = 0;
  for (size_t i = 0; i < edges.size(); ++i) {
    const Point2& in = edges[i];
    const Point2& out = edges[(i + 1) % edges.size()];
    const long double cross = in.U * out.V - in.V * out.U;
    if (cross < 0 || (cross == 0 && in.U * out.U + in.V * out.V <= 0)) return false;
    const int u = SignOf(in.U);
    const int v = SignOf(in.V);
    if (u != 0) {
      uChanges += u != uLast;
      uLast = u;
    }
    if (v != 0) {
      vChanges += v != vLast;
      vLast = v;
    }
  }
  return uChanges <= 2 && vChanges <= 2;
}

int64_t PolygonSplitter::WholeStart(const std::vector<PlacedPoint>& placed,
                                    std::span<const uint32_t> c) const {
  const size_t n = c.size();
  for (size_t s = 0; s < n; ++s) {
    const PlacedPoint& p0 = placed[c[s]];
    const PlacedPoint& p1 = placed[c[(s + 1) % n]];
    const PlacedPoint& p2 = placed[c[(s + 2) % n]];
    if (!HasNormal(p0, p1, p2)) continue;
    const PlacedPoint cross = FaceCross(p0, p1, p2);
    const long double facing = normal_[0] * cross.X + normal_[1] * cross.Y + normal_[2] * cross.Z;
    if (facing > 0) return int64_t(s);
  }
  return -1;
}

// Ear clipping: a corner that turns left and whose triangle with its two
// neighbours holds no other remaining corner is cut off as a triangle.
// Corners that turn neither way (on a straight line, doubling back, or
// repeating their neighbour) are dropped without a triangle: they enclose
// nothing. Where a whole round of the ring finds no ear (the polygon
// crosses itself) or the ear tests reach their bound, the rest is fanned.
void PolygonSplitter::ClipEars(std::span<const uint32_t> c) {
  tests_ = 0;
  uint32_t remaining = uint32_t(c.size());
  uint32_t corner = 0;
  uint32_t stop = 0;  // a whole round back here without a cut: no ear left
  while (remaining > 3) {
    const uint32_t before = prev_[corner];
    const uint32_t after = next_[corner];
    const long double turn = Turn(points_[before], points_[corner], points_[after]);
    if (turn == 0 || (turn > 0 && IsEar(before, corner, after))) {
      if (turn != 0) AddTriangle(c[before], c[corner], c[after]);
      Remove(corner);
      --remaining;
      corner = after;
      stop = after;
      continue;
    }
    corner = after;
    if (corner == stop || tests_ > kEarTestBudget) {
      FanFrom(corner, c);
      return;
    }
  }
  AddTriangle(c[prev_[corner]], c[corner], c[next_[corner]]);
}

// No remaining corner other than the three lies in the closed triangle
// a, b, c; corners at the place of one of the three are passed over (a
// polygon may visit one place twice).
bool PolygonSplitter::IsEar(uint32_t a, uint32_t b, uint32_t c) {
  const Point2& pa = points_[a];
  const Point2& pb = points_[b];
  const Point2& pc = points_[c];
  const long double lowU = std::min({pa.U, pb.U, pc.U});
  const long double highU = std::max({pa.U, pb.U, pc.U});
  const long double lowV = std::min({pa.V, pb.V, pc.V});
  const long double highV = std::max({pa.V, pb.V, pc.V});
  const auto samePlace = [](const Point2& p, const Point2& q) { return p.U == q.U && p.V == q.V; };
  for (uint32_t r = next_[c]; r != a; r = next_[r]) {
    ++tests_;
    const Point2& p = points_[r];
    if (p.U < lowU || p.U > highU || p.V < lowV || p.V > highV) continue;
    if (samePlace(p, pa) || samePlace(p, pb) || samePlace(p, pc)) continue;
    if (Turn(pa, pb, p) >= 0 && Turn(pb, pc, p) >= 0 && Turn(pc, pa, p) >= 0) return false;
  }
  return true;
}

// The triangles (first, k, next of k) round the remaining ring.
void PolygonSplitter::FanFrom(uint32_t first, std::span<const uint32_t> c) {
  for (uint32_t k = next_[first]; next_[k] != first; k = next_[k]) {
    AddTriangle(c[first], c[k], c[next_[k]]);
  }
}

void PolygonSplitter::StartRing(uint32_t n) {
  next_.resize(n);
  prev_.resize(n);
  for (uint32_t i = 0; i < n; ++i) {
    next_[i] = (i + 1) % n;
    prev_[i] = (i + n - 1) % n;
  }
}

void PolygonSplitter::Remove(uint32_t corner) {
  next_[prev_[corner]] = next_[corner];
  prev_[next_[corner]] = prev_[corner];
}

void PolygonSplitter::AddTriangle(uint32_t a, uint32_t b, uint32_t c) {
  faces_.insert(faces_.end(), {a, b, c});
  sizes_.push_back(3);
}

}  // namespace world3d
