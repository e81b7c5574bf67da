// Shared set-up of the fuzz targets: a quiet message sink, and a world with
// an output frame of any size from 1 x 1 at any supersampling level, kept
// small enough that one input runs in milliseconds.
//
// Not a scene: the targets that need models build their own.
#pragma once

#include <cstdint>
#include <string>

#include "fuzz_input.h"
#include "world3d/message.h"
#include "world3d/world.h"

namespace world3d::fuzz {

// Guard messages are expected on hostile input; counting them keeps the
// fuzzer's output readable.
inline void SilenceMessages() {
  static bool installed = false;
  if (!installed) {
    SetMessageHandler([](const std::string&) {});
    installed = true;
  }
}

// Viewport of 1..maxSide pixels per side and a level of 0..15, the level
// lowered until the drawing target has at most maxTargetPixels pixels.
inline void SetupSmallFrame(T3DWorld& world, FuzzInput& in, int32_t maxSide,
                            int64_t maxTargetPixels) {
  const int32_t width = in.IntInRange(1, maxSide);
  const int32_t height = in.IntInRange(1, maxSide);
  int32_t level = in.IntInRange(0, 15);
  while (level > 0 && (int64_t(width) << (level / 2)) * (int64_t(height) << (level / 2)) >
                          maxTargetPixels) {
    --level;
  }
  world.SetViewport(TRect{0, 0, width, height});
  world.SetSuperSample(uint8_t(level));
}

// A world without supersampling whose output frame, the drawing target, is
// 1..maxSide pixels per side: what the scan converters draw into can then
// be filled and checked through Bitmap.
inline void SetupPlainFrame(T3DWorld& world, FuzzInput& in, int32_t maxSide) {
  const int32_t width = in.IntInRange(1, maxSide);
  const int32_t height = in.IntInRange(1, maxSide);
  world.SetViewport(TRect{0, 0, width, height});
}

}  // namespace world3d::fuzz
