// The vector operations of the scene.
//
// Every component is formed in long double (64-bit significand) and rounded
// to double (float for the S forms) exactly once, when it is stored: a product
// of two doubles is held to 64 bits, a sum of such products likewise, and only
// the finished expression is narrowed. Nothing here allocates or keeps state.
#include "world3d/vector.h"

#include <cmath>

#include "exact/geometry/quiet_unit_vector.h"
#include "world3d/message.h"

namespace world3d {

namespace {
using Extended = long double;
}  // namespace

TVector MakeVector(double x, double y, double z) { return {x, y, z}; }

TVectorS MakeVectorS(float x, float y, float z) { return {x, y, z}; }

TVector AddVectors(const TVector& a, const TVector& b) {
  return {static_cast<double>(Extended{a.X} + b.X), static_cast<double>(Extended{a.Y} + b.Y),
          static_cast<double>(Extended{a.Z} + b.Z)};
}

TVector SubVectors(const TVector& a, const TVector& b) {
  return {static_cast<double>(Extended{a.X} - b.X), static_cast<double>(Extended{a.Y} - b.Y),
          static_cast<double>(Extended{a.Z} - b.Z)};
}

void AddVectorP(TVector& a, const TVector& b) { a = AddVectors(a, b); }

TVector ScaleVector(const TVector& v, double s) {
  return {static_cast<double>(Extended{v.X} * s), static_cast<double>(Extended{v.Y} * s),
          static_cast<double>(Extended{v.Z} * s)};
}

TVectorS ScaleVectorS(const TVectorS& v, float s) {
  return {static_cast<float>(Extended{v.X} * s), static_cast<float>(Extended{v.Y} * s),
          static_cast<float>(Extended{v.Z} * s)};
}

void ScaleVectorP(TVector& v, double s) { v = ScaleVector(v, s); }

TVector NegVector(const TVector& v) { return {-v.X, -v.Y, -v.Z}; }

TVector MidPoint(const TVector& a, const TVector& b) {
  return {static_cast<double>((Extended{a.X} + b.X) * 0.5L),
          static_cast<double>((Extended{a.Y} + b.Y) * 0.5L),
          static_cast<double>((Extended{a.Z} + b.Z) * 0.5L)};
}

double DotProduct(const TVector& a, const TVector& b) {
  return static_cast<double>(Extended{a.X} * b.X + Extended{a.Y} * b.Y + Extended{a.Z} * b.Z);
}

float DotProductS(const TVectorS& a, const TVectorS& b) {
  return static_cast<float>(Extended{a.X} * b.X + Extended{a.Y} * b.Y + Extended{a.Z} * b.Z);
}

TVector CrossProduct(const TVector& a, const TVector& b) {
  return {static_cast<double>(Extended{a.Y} * b.Z - Extended{a.Z} * b.Y),
          static_cast<double>(Extended{a.Z} * b.X - Extended{a.X} * b.Z),
          static_cast<double>(Extended{a.X} * b.Y - Extended{a.Y} * b.X)};
}

double VectorLength(const TVector& v) {
  return static_cast<double>(
      std::sqrt(Extended{v.X} * v.X + Extended{v.Y} * v.Y + Extended{v.Z} * v.Z));
}

float VectorLengthS(const TVectorS& v) {
  return static_cast<float>(
      std::sqrt(Extended{v.X} * v.X + Extended{v.Y} * v.Y + Extended{v.Z} * v.Z));
}

TVectorS VectorToSingle(const TVector& v) {
  return {static_cast<float>(v.X), static_cast<float>(v.Y), static_cast<float>(v.Z)};
}

namespace {

// The reciprocal of a length, rounded to T. A zero length has none, and a
// length so small that its reciprocal overflows T has none either: both are
// reported as a fault so the caller's destination stays untouched.
template <class T>
T ReciprocalOfLength(T length) {
  if (length == T{0}) throw GuardFault("zero-length vector has no direction");
  const T k = static_cast<T>(1.0L / length);
  if (std::isinf(k)) throw GuardFault("reciprocal of the length overflows");
  return k;
}

}  // namespace

bool UnitVectorQuiet(const TVector& v, TVector& result) {
  const double length = VectorLength(v);
  if (length == 0.0) return false;
  const double k = static_cast<double>(1.0L / length);
  if (std::isinf(k)) return false;
  result = ScaleVector(v, k);
  return true;
}

void UnitVector(const TVector& v, TVector& result) {
  Guarded("Exception in UnitVector Method", [&] {
    if (!UnitVectorQuiet(v, result)) throw GuardFault("vector without a direction");
  });
}

TVector UnitVector(const TVector& v) {
  TVector result = ZeroVector;
  UnitVector(v, result);
  return result;
}

void UnitVectorS(const TVectorS& v, TVectorS& result) {
  Guarded("Exception in UnitVectorS Method",
          [&] { result = ScaleVectorS(v, ReciprocalOfLength(VectorLengthS(v))); });
}

TVectorS UnitVectorS(const TVectorS& v) {
  TVectorS result{};
  UnitVectorS(v, result);
  return result;
}

void UnitVectorP(TVector& v) {
  Guarded("Exception in UnitVectorP Method", [&] {
    if (!UnitVectorQuiet(v, v)) throw GuardFault("vector without a direction");
  });
}

void RotateVectorP(TVector& v, uint8_t axis, double sinA, double cosA) {
  const Extended x = v.X, y = v.Y, z = v.Z;
  switch (axis) {
    case 0:
      v = {v.X, static_cast<double>(y * cosA - z * sinA), static_cast<double>(y * sinA + z * cosA)};
      break;
    case 1:
      v = {static_cast<double>(x * cosA + z * sinA), v.Y, static_cast<double>(z * cosA - x * sinA)};
      break;
    default:
      v = {static_cast<double>(x * cosA - y * sinA), static_cast<double>(x * sinA + y * cosA), v.Z};
      break;
  }
}

void RotateAbout(TVector& v, const TVector& center, uint8_t axis, double sinA, double cosA) {
  // The offset from the centre is stored (rounded) before it is turned; the
  // component along the axis is kept from v itself, not rebuilt as d + centre.
  const TVector d = SubVectors(v, center);
  const Extended x = d.X, y = d.Y, z = d.Z;
  switch (axis) {
    case 0:
      v = {v.X, static_cast<double>((y * cosA - z * sinA) + center.Y),
           static_cast<double>((y * sinA + z * cosA) + center.Z)};
      break;
    case 1:
      v = {static_cast<double>((x * cosA + z * sinA) + center.X), v.Y,
           static_cast<double>((z * cosA - x * sinA) + center.Z)};
      break;
    default:
      v = {static_cast<double>((x * cosA - y * sinA) + center.X),
           static_cast<double>((x * sinA + y * cosA) + center.Y), v.Z};
      break;
  }
}

SinCos SinCosOf(double angle) {
  long double s = 0.0L;
  long double c = 0.0L;
  ::sincosl(static_cast<long double>(angle), &s, &c);
  return {static_cast<double>(s), static_cast<double>(c)};
}

}  // namespace world3d
