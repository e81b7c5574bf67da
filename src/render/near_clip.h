// Cutting a face at the camera's near plane, for the depth test. A face
// with a corner nearer than Near (or behind the camera) projects to a region
// of the frame that is not its image: the projection of a corner behind the
// camera lands on the opposite side. Cut to the part at or beyond Near
// first, in camera space, the face projects to exactly the part of its image
// the depth test may draw (it writes nothing nearer than Near), so nothing
// is drawn where the face is not. Painter's ordering draws faces uncut, as
// it always has. Internal to the renderer.
//
// Numbers: the cut parameter t = (Near - Za) / (Zb - Za) of an edge from a
// corner at or beyond Near to one nearer is formed in long double; a cut
// corner's values are the edge's ends mixed by t, each rounded once where it
// is stored.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "render/round_half_even.h"
#include "world3d/vector.h"

namespace world3d {

// A corner of the cut face: corner `from` of the face itself (from == to),
// or the point at `t` along the edge from corner `from` to corner `to`.
struct CutCorner {
  std::size_t from = 0;
  std::size_t to = 0;
  long double t = 0.0L;
  bool Kept() const { return from == to; }
};

// Whether a face with these camera-space corners needs cutting: a near
// distance above 0 and a corner nearer than it.
inline bool CrossesNear(std::span<const TVector> corners, double nearDistance) {
  if (!(nearDistance > 0.0)) return false;
  for (const TVector& corner : corners) {
    if (!(corner.Z >= nearDistance)) return true;
  }
  return false;
}

// The face cut to Z >= nearDistance (one Sutherland-Hodgman pass), corners
// in the face's winding order; empty when no part of it is that far.
inline std::vector<CutCorner> CutAtNear(std::span<const TVector> corners, double nearDistance) {
  std::vector<CutCorner> cut;
  const std::size_t count = corners.size();
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t next = (i + 1) % count;
    const bool inside = corners[i].Z >= nearDistance;
    const bool nextInside = corners[next].Z >= nearDistance;
    if (inside) cut.push_back({i, i, 0.0L});
    if (inside != nextInside) {
      const long double za = corners[i].Z;
      const long double t = (nearDistance - za) / (static_cast<long double>(corners[next].Z) - za);
      cut.push_back({i, next, t});
    }
  }
  return cut;
}

// a + t (b - a) per component, in long double, rounded once to double.
inline TVector Mixed(const TVector& a, const TVector& b, long double t) {
  using Extended = long double;
  return {static_cast<double>(a.X + t * (Extended(b.X) - a.X)),
          static_cast<double>(a.Y + t * (Extended(b.Y) - a.Y)),
          static_cast<double>(a.Z + t * (Extended(b.Z) - a.Z))};
}

// A light level a + t (b - a) rounded, halves to even; 0 for a cut whose t
// is not a number (a corner's Z was not one), so nothing out of range
// reaches the conversion.
inline uint8_t MixedLevel(uint8_t a, uint8_t b, long double t) {
  const long double level = RoundHalfEven(a + t * (int(b) - int(a)));
  if (!(level >= 0.0L)) return 0;
  return level > 255.0L ? 255 : uint8_t(level);
}

// The cut face as the fan (0, 1, 2), (0, 2, 3), ... of its corners, each
// made by cornerOf(const CutCorner&), handed to draw(const Triangle&).
template <class Triangle, class CornerOf, class Draw>
void ForEachCutTriangle(const std::vector<CutCorner>& cut, CornerOf&& cornerOf, Draw&& draw) {
  if (cut.size() < 3) return;
  Triangle triangle{};
  triangle[0] = cornerOf(cut[0]);
  for (std::size_t k = 1; k + 1 < cut.size(); ++k) {
    triangle[1] = cornerOf(cut[k]);
    triangle[2] = cornerOf(cut[k + 1]);
    draw(triangle);
  }
}

}  // namespace world3d
