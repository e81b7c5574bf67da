// Vectors of the scene: the Double vector TVector, its Single twin TVectorS
// and the free-standing operations on them.
//
// Every operation holds its intermediate products and sums in long double
// (64-bit significand) and rounds to the result type once, when it stores.
// That is what makes every geometric result reproducible to the last bit.
// Operations ending in P change their first argument in place; all others
// read every input before they write, so a result may overwrite an input.
#pragma once

// Every result of the renderer is defined to the last bit, and fast-math
// lets the compiler reorder and drop roundings. (The library also needs
// -ffp-contract=off, which no macro reveals; its CMake package and
// pkg-config file pass it on.)
#if defined(__FAST_MATH__)
#error "world3d needs exact floating point: build without -ffast-math and -Ofast"
#endif

#include <cstdint>

namespace world3d {

struct TVector {
  double X = 0.0;
  double Y = 0.0;
  double Z = 0.0;
  bool operator==(const TVector&) const = default;
};

struct TVectorS {
  float X = 0.0f;
  float Y = 0.0f;
  float Z = 0.0f;
  bool operator==(const TVectorS&) const = default;
};

// (0, 0, 0) for the whole run: start value of every sum and the reset value
// of vertex normals.
inline constexpr TVector ZeroVector{0.0, 0.0, 0.0};

TVector MakeVector(double x, double y, double z);
TVectorS MakeVectorS(float x, float y, float z);
TVector AddVectors(const TVector& a, const TVector& b);
TVector SubVectors(const TVector& a, const TVector& b);
void AddVectorP(TVector& a, const TVector& b);
TVector ScaleVector(const TVector& v, double s);
TVectorS ScaleVectorS(const TVectorS& v, float s);
void ScaleVectorP(TVector& v, double s);
TVector NegVector(const TVector& v);
TVector MidPoint(const TVector& a, const TVector& b);
double DotProduct(const TVector& a, const TVector& b);
float DotProductS(const TVectorS& a, const TVectorS& b);
TVector CrossProduct(const TVector& a, const TVector& b);
double VectorLength(const TVector& v);
float VectorLengthS(const TVectorS& v);
TVectorS VectorToSingle(const TVector& v);

// V multiplied by the rounded reciprocal of its length. When the reciprocal
// cannot be formed (zero length, or 1/length beyond the type's range) the
// message "Exception in UnitVector Method" (…S / …P) is shown and the
// destination keeps its previous content: `result` for the two forms that
// take one, V itself for UnitVectorP.
void UnitVector(const TVector& v, TVector& result);
TVector UnitVector(const TVector& v);  // on failure: ZeroVector
void UnitVectorS(const TVectorS& v, TVectorS& result);
TVectorS UnitVectorS(const TVectorS& v);  // on failure: (0, 0, 0)
void UnitVectorP(TVector& v);

// The axis numbers of the turning and moving operations. They are plain
// numbers underneath, so 0, 1 and 2 still work, and any number above 2
// means Z.
enum TAxis : uint8_t { AxisX = 0, AxisY = 1, AxisZ = 2 };

// Right-handed turn about world axis 0 (X), 1 (Y) or any other value (Z),
// by the angle whose sine and cosine are given (sine first).
void RotateVectorP(TVector& v, uint8_t axis, double sinA, double cosA);
// The same about the line through `center` parallel to the axis.
void RotateAbout(TVector& v, const TVector& center, uint8_t axis, double sinA, double cosA);

// Sine and cosine of an angle formed together in extended precision
// (sincosl), each rounded to Double.
struct SinCos {
  double Sin;
  double Cos;
};
SinCos SinCosOf(double angle);

}  // namespace world3d
