// The size of the demonstration's frame, as the command line gives it
// ("WxH") and as the machine can hold it.
//
// Only parsing and the memory estimate: the demo makes the frames, and the
// front-ends decide what to say and when to stop.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace world3d {

// From 2, which gives the camera's frustum a side (a frame of 1 has its
// centre on its edge), to a million, far beyond any machine's memory, so
// a size in range is refused for its memory and not for its digits.
inline constexpr int32_t MinFrameSide = 2;
inline constexpr int32_t MaxFrameSide = 1000000;

struct FrameSize {
  int32_t Width = 0;
  int32_t Height = 0;
  bool operator==(const FrameSize&) const = default;
};

// "WxH" (or "WXH") with two whole numbers from MinFrameSide to
// MaxFrameSide. Returns false with the reason in AError, without the text.
bool ParseFrameSize(std::string_view AText, FrameSize& ASize, std::string& AError);

// Bytes the demo holds for a frame of ASize: the starfield and the output
// frame, 4 bytes a pixel each (supersampling takes its own, when asked).
uint64_t DemoFrameBytes(FrameSize ASize);

// The machine's physical memory in bytes, or 0 when it cannot be told.
uint64_t PhysicalMemoryBytes();

// Whether the demo's frames of ASize fit in AMemory bytes (0: unknown, any
// size is tried). Returns false with a one-line AError saying how much is
// needed and how much there is.
bool FrameSizeFits(FrameSize ASize, uint64_t AMemory, std::string& AError);

}  // namespace world3d
