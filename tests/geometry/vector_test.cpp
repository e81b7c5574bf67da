// Vector operations: worked values, the single rounding of every component
// (cases where plain double arithmetic gives other bits), in-place aliasing
// and the failure paths of the normalisations.
#include "world3d/vector.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <numbers>

#include "support/message_recorder.h"

namespace world3d {
namespace {

using testing::MessageRecorder;

// Exact comparison: these are the bits the long double rules give.
void ExpectBits(const TVector& expected, const TVector& actual) {
  EXPECT_EQ(expected.X, actual.X);
  EXPECT_EQ(expected.Y, actual.Y);
  EXPECT_EQ(expected.Z, actual.Z);
}

TEST(VectorArithmetic, WorkedValues) {
  ExpectBits({0.0, 0.0, 1.0}, CrossProduct({1, 0, 0}, {0, 1, 0}));
  ExpectBits({0.5, 1.0, 1.5}, MidPoint({0, 0, 0}, {1, 2, 3}));
  ExpectBits({-1.0, 2.0, -0.0}, NegVector({1, -2, 0}));
  ExpectBits({4.0, 6.0, 8.0}, AddVectors({1, 2, 3}, {3, 4, 5}));
  ExpectBits({-2.0, -2.0, -2.0}, SubVectors({1, 2, 3}, {3, 4, 5}));
  ExpectBits({2.5, -5.0, 0.0}, ScaleVector({1, -2, 0}, 2.5));
  EXPECT_EQ(32.0, DotProduct({1, 2, 3}, {4, 5, 6}));
  EXPECT_EQ(5.0, VectorLength({3, 4, 0}));
  EXPECT_EQ(5.0f, VectorLengthS({3, 4, 0}));
  EXPECT_EQ(32.0f, DotProductS({1, 2, 3}, {4, 5, 6}));
  EXPECT_EQ((TVectorS{2.5f, -5.0f, 0.0f}), ScaleVectorS({1, -2, 0}, 2.5f));
  EXPECT_EQ((TVector{1, 2, 3}), MakeVector(1, 2, 3));
  EXPECT_EQ((TVectorS{1, 2, 3}), MakeVectorS(1, 2, 3));
}

TEST(VectorArithmetic, VectorToSingleRoundsToNearestSingle) {
  EXPECT_EQ((TVectorS{0.1f, 0.0f, -1e30f}), VectorToSingle({0.1, 0.0, -1e30}));
}

// Each case's exact result differs from what double arithmetic would give:
// the intermediate is held in long double and rounded once.
TEST(VectorArithmetic, IntermediatesAreHeldInLongDouble) {
  // 1 + (2^-53 + 2^-105): the 64-bit intermediate is the tie 1 + 2^-53,
  // which rounds to even; a direct double sum would give 1 + 2^-52.
  EXPECT_EQ(1.0, AddVectors({1, 0, 0}, {0x1p-53 + 0x1p-105, 0, 0}).X);
  // A product whose 64-bit intermediate rounds differently from the double product.
  EXPECT_EQ(0x1.a67cbf6e3f78cp+0, ScaleVector({0x1.199999999999ap+0, 0, 0}, 0x1.801450efdc9c5p+0).X);
  // (1 + 2^-30)^2 - (1 + 2^-29) is 2^-60; in double the 2^-60 is lost.
  EXPECT_EQ(0x1p-60, DotProduct({1 + 0x1p-30, 1, 0}, {1 + 0x1p-30, -(1 + 0x1p-29), 0}));
  EXPECT_EQ(0x1p-60, CrossProduct({0, 1 + 0x1p-30, 1}, {0, 1 + 0x1p-29, 1 + 0x1p-30}).X);
  EXPECT_EQ(0x1p-24f, DotProductS({1 + 0x1p-12f, 1, 0}, {1 + 0x1p-12f, -(1 + 0x1p-11f), 0}));
  // Sums beyond the double range stay finite inside the long double.
  EXPECT_EQ(DBL_MAX, MidPoint({DBL_MAX, 0, 0}, {DBL_MAX, 0, 0}).X);
  EXPECT_EQ(0.0, DotProduct({1e300, 1e300, 0}, {1e300, -1e300, 0}));
  EXPECT_EQ(1.4142135623730951e200, VectorLength({1e200, 1e200, 0}));
  EXPECT_EQ(1.41421356e30f, VectorLengthS({1e30f, 1e30f, 0}));
}

TEST(VectorArithmetic, ResultMayOverwriteAnInput) {
  TVector a{1, 2, 3};
  AddVectorP(a, a);
  ExpectBits({2, 4, 6}, a);

  TVector v{1, 2, 3};
  v = ScaleVector(v, 3.0);
  ExpectBits({3, 6, 9}, v);
  ScaleVectorP(v, 0.5);
  ExpectBits({1.5, 3, 4.5}, v);

  TVector x{1, 0, 0};
  x = CrossProduct(x, {0, 1, 0});  // uses the old x in every component
  ExpectBits({0, 0, 1}, x);

  TVector u{0, 3, 4};
  UnitVector(u, u);
  ExpectBits({0, 0.6000000000000001, 0.8}, u);
}

TEST(UnitVector, MultipliesByTheRoundedReciprocal) {
  MessageRecorder messages;
  // 3 * (rounded 0.2) is a tie that goes to the even neighbour above 0.6.
  ExpectBits({0.6000000000000001, 0.8, 0.0}, UnitVector({3, 4, 0}));
  // 1 / (rounded sqrt 2) rounds one step below the double nearest sqrt(1/2).
  ExpectBits({0x1.6a09e667f3bccp-1, 0.0, 0x1.6a09e667f3bccp-1}, UnitVector({1, 0, 1}));
  TVector p{3, 4, 0};
  UnitVectorP(p);
  ExpectBits({0.6000000000000001, 0.8, 0.0}, p);
  EXPECT_EQ((TVectorS{0x1.333334p-1f, 0x1.99999ap-1f, 0.0f}), UnitVectorS({3, 4, 0}));
  EXPECT_TRUE(messages.Texts().empty());
}

// A zero length has no reciprocal; a subnormal length has one beyond the
// type's range. Both are reported, and the destination is left alone.
struct UnitVectorFailure {
  const char* name;
  TVector input;
  TVectorS inputS;
};

class UnitVectorFails : public ::testing::TestWithParam<UnitVectorFailure> {};

TEST_P(UnitVectorFails, ReportsAndKeepsTheDestination) {
  const UnitVectorFailure& c = GetParam();
  MessageRecorder messages;

  TVector result{7, 8, 9};
  UnitVector(c.input, result);
  ExpectBits({7, 8, 9}, result);
  ExpectBits(ZeroVector, UnitVector(c.input));

  TVectorS resultS{7, 8, 9};
  UnitVectorS(c.inputS, resultS);
  EXPECT_EQ((TVectorS{7, 8, 9}), resultS);
  EXPECT_EQ((TVectorS{0, 0, 0}), UnitVectorS(c.inputS));

  TVector inPlace = c.input;
  UnitVectorP(inPlace);
  ExpectBits(c.input, inPlace);

  EXPECT_EQ((std::vector<std::string>{
                "Exception in UnitVector Method", "Exception in UnitVector Method",
                "Exception in UnitVectorS Method", "Exception in UnitVectorS Method",
                "Exception in UnitVectorP Method"}),
            messages.Texts());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UnitVectorFails,
    ::testing::Values(UnitVectorFailure{"Zero", {0, 0, 0}, {0, 0, 0}},
                      UnitVectorFailure{"ReciprocalOverflows", {0, -DBL_TRUE_MIN, 0},
                                        {0, -FLT_TRUE_MIN, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(UnitVector, SmallestNormalLengthStillWorks) {
  MessageRecorder messages;
  ExpectBits({1, 0, 0}, UnitVector({DBL_MIN, 0, 0}));
  EXPECT_EQ((TVectorS{0, 1, 0}), UnitVectorS({0, FLT_MIN, 0}));
  EXPECT_TRUE(messages.Texts().empty());
}

struct RotationCase {
  const char* name;
  TVector v;
  uint8_t axis;
  TVector expected;
};

class RotateVectorQuarterTurn : public ::testing::TestWithParam<RotationCase> {};

TEST_P(RotateVectorQuarterTurn, TurnsRightHanded) {
  const RotationCase& c = GetParam();
  TVector v = c.v;
  RotateVectorP(v, c.axis, 1.0, 0.0);
  ExpectBits(c.expected, v);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RotateVectorQuarterTurn,
    ::testing::Values(RotationCase{"YTowardZAboutX", {0, 1, 0}, 0, {0, 0, 1}},
                      RotationCase{"XAxisKept", {5, 1, 0}, 0, {5, 0, 1}},
                      RotationCase{"ZTowardXAboutY", {0, 0, 1}, 1, {1, 0, 0}},
                      RotationCase{"XTowardMinusZAboutY", {1, 0, 0}, 1, {0, 0, -1}},
                      RotationCase{"XTowardYAboutZ", {1, 0, 0}, 2, {0, 1, 0}},
                      RotationCase{"Axis3IsZ", {1, 0, 7}, 3, {0, 1, 7}},
                      RotationCase{"Axis255IsZ", {1, 0, 7}, 255, {0, 1, 7}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RotateVector, EachComponentRoundedOnceFromTheExtendedExpression) {
  // New Y = (1 + 2^-30)^2 - (1 + 2^-29) = 2^-60 only when the products keep 64 bits.
  TVector v{0, 1 + 0x1p-30, 1 + 0x1p-29};
  RotateVectorP(v, 0, 1.0, 1 + 0x1p-30);
  ExpectBits({0, 0x1p-60, 2 + 0x1p-28}, v);
}

TEST(RotateAbout, AddsTheCentreBeforeTheOneRounding) {
  // D.Y = 1 + 2^-30; (D.Y * c) + Center.Y = 2^-29 + 2^-60, which a rounding
  // before adding the centre would cut to 2^-29.
  TVector v{0, 0x1p-30, 0};
  RotateAbout(v, {0, -1, 0}, 0, 0.0, 1 + 0x1p-30);
  ExpectBits({0, 0x1p-29 + 0x1p-60, 0}, v);
}

TEST(RotateAbout, TurnsAboutTheLineThroughTheCentre) {
  TVector v{2, 1, 0.1};
  RotateAbout(v, {1, 1, 5}, 2, 1.0, 0.0);
  ExpectBits({1, 2, 0.1}, v);  // Z is V's own, not (V - C) + C

  // The component along the axis is copied even where (V - C) + C would round.
  TVector w{0.1, 1, 0};
  RotateAbout(w, {1e17, 0, 0}, 0, 1.0, 0.0);
  ExpectBits({0.1, 0, 1}, w);
}

TEST(SinCosOf, FormsBothInExtendedPrecisionRoundedOnce) {
  const SinCos half = SinCosOf(std::numbers::pi);
  EXPECT_EQ(1.2246467991473532e-16, half.Sin);
  EXPECT_EQ(-1.0, half.Cos);
  const SinCos quarter = SinCosOf(std::numbers::pi / 2);
  EXPECT_EQ(1.0, quarter.Sin);
  EXPECT_EQ(6.123233995736766e-17, quarter.Cos);
}

}  // namespace
}  // namespace world3d
