// Typed values read from a fuzzer's input bytes, shaped so that the drawing
// and building code is reached often: most values fall in a range where
// something is drawn or built (quarters, so that the halves-to-even rounding
// is met), some are the extremes (infinities, NaN, the edges of the 32-bit
// range, the largest finite values) and some are raw bit patterns.
//
// Not a test of its own: it only decodes. An exhausted input reads as zeros.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <limits>

#include <fuzzer/FuzzedDataProvider.h>

namespace world3d::fuzz {

class FuzzInput {
 public:
  FuzzInput(const uint8_t* data, std::size_t size) : provider_(data, size) {}

  bool Bool() { return provider_.ConsumeBool(); }
  uint8_t Byte() { return provider_.ConsumeIntegral<uint8_t>(); }
  int32_t IntInRange(int32_t low, int32_t high) {
    return provider_.ConsumeIntegralInRange<int32_t>(low, high);
  }

  // Any 32-bit integer, biased towards small values and the range's edges.
  int32_t AnyInt(int32_t span) {
    switch (IntInRange(0, 5)) {
      case 0: return Pick(kIntExtremes);
      case 1: return provider_.ConsumeIntegral<int32_t>();
      default: return IntInRange(-2 * span, 3 * span);
    }
  }

  // A Single coordinate around a frame of `span` pixels, or an extreme one.
  float Coordinate(int32_t span) {
    switch (IntInRange(0, 7)) {
      case 0: return Pick(kFloatExtremes);
      case 1: return std::bit_cast<float>(provider_.ConsumeIntegral<uint32_t>());
      default: return float(IntInRange(-8 * span, 12 * span)) / 4.0f;
    }
  }

  // A Double around `span` world units, or an extreme one.
  double Real(double span) {
    switch (IntInRange(0, 7)) {
      case 0: return Pick(kDoubleExtremes);
      case 1: return std::bit_cast<double>(provider_.ConsumeIntegral<uint64_t>());
      default: return span * double(IntInRange(-4096, 4096)) / 1024.0;
    }
  }

  // A colour with all 32 bits chosen.
  int32_t Color() { return provider_.ConsumeIntegral<int32_t>(); }

  template <class T, std::size_t N>
  T Pick(const std::array<T, N>& table) {
    return table[provider_.ConsumeIntegralInRange<std::size_t>(0, N - 1)];
  }

 private:
  static constexpr std::array<int32_t, 10> kIntExtremes{
      std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::min() + 1,
      std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::max() - 1,
      -65536, 65536, 32768, -32769, 1 << 30, -(1 << 30)};
  static constexpr std::array<float, 16> kFloatExtremes{
      std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
      -std::numeric_limits<float>::infinity(), std::numeric_limits<float>::max(),
      -std::numeric_limits<float>::max(), 2147483520.0f, 2147483648.0f, -2147483648.0f,
      -2147483904.0f, 1e9f, -1e9f, 16777216.0f, -0.0f, 1e-45f, 0.5f, -0.5f};
  static constexpr std::array<double, 14> kDoubleExtremes{
      std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
      -std::numeric_limits<double>::infinity(), std::numeric_limits<double>::max(),
      -std::numeric_limits<double>::max(), 1e300, -1e300, 1e-300, 4.9e-324, -0.0, 0.0,
      2147483648.0, -2147483649.0, 1e15};

  FuzzedDataProvider provider_;
};

}  // namespace world3d::fuzz
