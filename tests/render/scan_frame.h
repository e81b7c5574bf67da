// Test helper for the scan converters and the edge: a world with a small
// output frame filled with a marker background, and questions about which
// pixels a drawing changed.
#pragma once

#include <cstdint>
#include <set>
#include <utility>

#include "support/same_frames.h"
#include "world3d/world.h"

namespace world3d::testing {

// Bytes 7, 7, 7 and 0xAB in byte 3: no shading of these tests produces it,
// and a routine that must keep byte 3 shows whether it did.
inline constexpr uint32_t kBackground = 0xAB070707u;

inline void FillBackground(TBitmap& frame, uint32_t value = kBackground) {
  for (int32_t y = 0; y < frame.Height(); ++y) {
    for (int32_t x = 0; x < frame.Width(); ++x) frame.SetPixelValue(x, y, value);
  }
}

// A world drawing into a width x height frame (level 0) on the background.
inline void SetUpFrame(T3DWorld& world, int32_t width, int32_t height) {
  world.SetViewport(TRect{0, 0, width, height});
  FillBackground(world.Bitmap);
}

using PixelSet = std::set<std::pair<int32_t, int32_t>>;  // (x, y)

inline PixelSet ChangedPixels(const TBitmap& frame, uint32_t background = kBackground) {
  PixelSet changed;
  for (int32_t y = 0; y < frame.Height(); ++y) {
    for (int32_t x = 0; x < frame.Width(); ++x) {
      if (frame.Pixel(x, y) != background) changed.insert({x, y});
    }
  }
  return changed;
}

// Changed pixels outside columns 0..maxX and rows 0..maxY.
inline int CountChangedOutside(const TBitmap& frame, int32_t maxX, int32_t maxY) {
  int count = 0;
  for (const auto& [x, y] : ChangedPixels(frame)) count += (x > maxX || y > maxY) ? 1 : 0;
  return count;
}

}  // namespace world3d::testing
