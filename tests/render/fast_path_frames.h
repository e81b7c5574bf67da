// Test helper for comparing a fast drawing path with its plain reference:
// two frames with the same random content (byte 3 included) and their row
// tables, drawn into side by side and compared byte for byte.
#pragma once

#include <cstdint>
#include <cstring>
#include <random>

#include "exact/render/target_rows.h"
#include "world3d/world.h"

namespace world3d::testing {

struct TwinFrames {
  TBitmap plain;
  TBitmap fast;
  TargetRows plainRows;
  TargetRows fastRows;

  TwinFrames(int32_t width, int32_t height, std::mt19937& random) {
    plain.SetSize(width, height);
    fast.SetSize(width, height);
    for (int32_t y = 0; y < height; ++y) {
      for (int32_t x = 0; x < width; ++x) plain.SetPixelValue(x, y, uint32_t(random()));
    }
    plainRows = TargetRows::Whole(plain);
    fastRows = TargetRows::Whole(fast);
    std::memcpy(fast.ScanLine(0), plain.ScanLine(0), plain.Stride() * size_t(height));
  }

  bool Same() const {
    return std::memcmp(fast.ScanLine(0), plain.ScanLine(0),
                       plain.Stride() * size_t(plain.Height())) == 0;
  }
};

// A corner coordinate: mostly inside a frame of `size` pixels, sometimes
// beyond its borders, now and then far outside.
inline float RandomCoordinate(std::mt19937& random, int32_t size) {
  const uint32_t pick = random() % 16;
  if (pick == 0) return std::uniform_real_distribution<float>(-1e6f, 1e6f)(random);
  if (pick == 1) return float(int32_t(random() % uint32_t(size)));  // on a pixel corner
  return std::uniform_real_distribution<float>(-0.2f * size, 1.2f * size)(random);
}

}  // namespace world3d::testing
