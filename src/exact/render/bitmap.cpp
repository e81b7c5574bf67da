// TBitmap storage: one zero-filled block from calloc, so a fresh frame costs
// no page until something is drawn into it (the 6400 x 6400 frame of the
// highest supersampling level is 164 MB). This unit only owns and addresses
// pixels; drawing lives in the canvas unit.
#include "world3d/bitmap.h"

#include <cstdint>
#include <cstdlib>
#include <limits>
#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace world3d {
namespace {

// Frames of several megabytes ask the kernel for huge pages. The enlarged
// frame of the highest level spans 40,000 small pages, far more than the
// address cache holds, so every pass over it (the stretch, the spans, the
// reduction) would otherwise walk the page tables again and again. It is
// advice only: where it is refused the frame works exactly the same.
void AdviseHugePages([[maybe_unused]] uint8_t* block, [[maybe_unused]] std::size_t bytes) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
  constexpr std::size_t kHugePage = std::size_t(2) << 20;
  const long pageSize = sysconf(_SC_PAGESIZE);
  if (bytes < kHugePage || pageSize <= 0) return;
  const auto page = std::uintptr_t(pageSize);
  const std::uintptr_t begin = (reinterpret_cast<std::uintptr_t>(block) + page - 1) / page * page;
  const std::uintptr_t end = (reinterpret_cast<std::uintptr_t>(block) + bytes) / page * page;
  if (end > begin) madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
#endif
}

}  // namespace

void TBitmap::FreeDeleter::operator()(uint8_t* p) const { std::free(p); }

void TBitmap::SetSize(int32_t width, int32_t height) {
  const std::size_t w = width > 0 ? std::size_t(width) : 0;
  const std::size_t h = height > 0 ? std::size_t(height) : 0;
  // 4 * w * h must stay within PTRDIFF_MAX, the largest block whose byte
  // offsets pointer arithmetic can express (and the most malloc hands out).
  constexpr std::size_t largest = std::size_t(std::numeric_limits<std::ptrdiff_t>::max());
  if (w != 0 && h > largest / 4 / w) throw std::bad_alloc();
  const std::size_t bytes = 4 * w * h;

  // The new block is had before the old one is let go, so a failure leaves
  // the bitmap exactly as it was.
  std::unique_ptr<uint8_t, FreeDeleter> block;
  if (bytes != 0) {
    block.reset(static_cast<uint8_t*>(std::calloc(bytes, 1)));
    if (!block) throw std::bad_alloc();
    AdviseHugePages(block.get(), bytes);
  }
  pixels_ = std::move(block);
  width_ = int32_t(w);
  height_ = int32_t(h);
}

uint32_t TBitmap::Pixel(int32_t x, int32_t y) const {
  const uint8_t* p = ScanLine(y) + std::size_t(x) * 4;
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

void TBitmap::SetPixelValue(int32_t x, int32_t y, uint32_t value) {
  uint8_t* p = ScanLine(y) + std::size_t(x) * 4;
  p[0] = uint8_t(value);
  p[1] = uint8_t(value >> 8);
  p[2] = uint8_t(value >> 16);
  p[3] = uint8_t(value >> 24);
}

}  // namespace world3d
