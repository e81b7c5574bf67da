// A mesh file's corner placed in double, and the few vector operations the
// polygon rule forms on such corners. Each is formed in long double and
// rounded to double once, component by component, exactly as the geometry
// core's vector operations round (world3d/vector.h): a polygon is judged
// here as the model face made of it is judged there, so a face the rule
// keeps has a normal for the model too (a test compares the two to the bit).
//
// Not here: anything beyond what the polygon rule needs.
#pragma once

#include <cmath>

namespace world3d {

struct PlacedPoint {
  double X = 0.0;
  double Y = 0.0;
  double Z = 0.0;
  bool operator==(const PlacedPoint&) const = default;
};

namespace placed {

using Extended = long double;

inline PlacedPoint Plus(const PlacedPoint& a, const PlacedPoint& b) {
  return {static_cast<double>(Extended{a.X} + b.X), static_cast<double>(Extended{a.Y} + b.Y),
          static_cast<double>(Extended{a.Z} + b.Z)};
}

inline PlacedPoint Minus(const PlacedPoint& a, const PlacedPoint& b) {
  return {static_cast<double>(Extended{a.X} - b.X), static_cast<double>(Extended{a.Y} - b.Y),
          static_cast<double>(Extended{a.Z} - b.Z)};
}

inline PlacedPoint Cross(const PlacedPoint& a, const PlacedPoint& b) {
  return {static_cast<double>(Extended{a.Y} * b.Z - Extended{a.Z} * b.Y),
          static_cast<double>(Extended{a.Z} * b.X - Extended{a.X} * b.Z),
          static_cast<double>(Extended{a.X} * b.Y - Extended{a.Y} * b.X)};
}

inline double Dot(const PlacedPoint& a, const PlacedPoint& b) {
  return static_cast<double>(Extended{a.X} * b.X + Extended{a.Y} * b.Y + Extended{a.Z} * b.Z);
}

inline double Length(const PlacedPoint& v) {
  return static_cast<double>(
      std::sqrt(Extended{v.X} * v.X + Extended{v.Y} * v.Y + Extended{v.Z} * v.Z));
}

}  // namespace placed
}  // namespace world3d
