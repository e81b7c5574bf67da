// Frame sizes: "WxH" parsing and the check against the machine's memory.
#include "program_common/frame_size.h"

#include <unistd.h>

#include <charconv>
#include <cstdio>

namespace world3d {

namespace {

std::string ByteSize(uint64_t bytes) {
  char text[32];
  if (bytes >= 1000000000) {
    std::snprintf(text, sizeof text, "%.1f GB", double(bytes) / 1e9);
  } else {
    std::snprintf(text, sizeof text, "%.1f MB", double(bytes) / 1e6);
  }
  return text;
}

}  // namespace

bool ParseFrameSize(std::string_view AText, FrameSize& ASize, std::string& AError) {
  // Without a cross the first part is the whole text and the second is empty, which the loop
  // refuses.
  const std::size_t cross = AText.find_first_of("xX");
  int32_t sides[2] = {0, 0};
  const std::string_view parts[2] = {AText.substr(0, cross),
                                     cross == std::string_view::npos ? std::string_view{}
                                                                     : AText.substr(cross + 1)};
  for (int i = 0; i < 2; ++i) {
    const char* const last = parts[i].data() + parts[i].size();
    const auto [end, error] = std::from_chars(parts[i].data(), last, sides[i]);
    // Parsing must use up the whole part: in "400x300x2" the second part is "300x2", where
    // from_chars stops at the x, so the text is refused. Leading spaces and plus signs fail too.
    if (parts[i].empty() || error != std::errc() || end != last || sides[i] < MinFrameSide ||
        sides[i] > MaxFrameSide) {
      AError = "not WxH with whole numbers of pixels from " + std::to_string(MinFrameSide) +
               " to " + std::to_string(MaxFrameSide);
      return false;
    }
  }
  // Assigned only after both sides pass, so a refused text leaves ASize as it was.
  ASize = FrameSize{sides[0], sides[1]};
  return true;
}

uint64_t DemoFrameBytes(FrameSize ASize) {
  // Sides up to a million: 2 * 4 * 10^12 stays far inside 64 bits.
  const uint64_t pixels = uint64_t(ASize.Width > 0 ? ASize.Width : 0) *
                          uint64_t(ASize.Height > 0 ? ASize.Height : 0);
  // Two buffers of 4 bytes a pixel: 400 x 400 is 160000 pixels, so 1280000 bytes. A negative side
  // counts as 0.
  return 2 * 4 * pixels;
}

uint64_t PhysicalMemoryBytes() {
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long pageSize = sysconf(_SC_PAGESIZE);
  // sysconf gives -1 when it cannot tell; cast to unsigned, that would pass for an enormous
  // memory.
  if (pages <= 0 || pageSize <= 0) return 0;
  return uint64_t(pages) * uint64_t(pageSize);
}

bool FrameSizeFits(FrameSize ASize, uint64_t AMemory, std::string& AError) {
  const uint64_t needed = DemoFrameBytes(ASize);
  if (AMemory == 0 || needed <= AMemory) return true;
  AError = "a frame of " + std::to_string(ASize.Width) + " x " + std::to_string(ASize.Height) +
           " needs " + ByteSize(needed) + " for itself and its starfield, more than the " +
           ByteSize(AMemory) + " of memory this machine has";
  return false;
}

}  // namespace world3d
