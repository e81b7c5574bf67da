#include "exact/render/drawn_blocks.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace world3d {

void PixelBox::AddRow(int64_t y, int64_t first, int64_t last) {
  left = std::min(left, first);
  right = std::max(right, last);
  top = std::min(top, y);
  bottom = std::max(bottom, y);
}

PixelBox PixelBox::Widened(int64_t margin) const {
  if (Empty()) return *this;
  // Saturating, so a box at the ends of the int64 range stays ordered.
  auto less = [&](int64_t v) {
    return v < std::numeric_limits<int64_t>::min() + margin ? std::numeric_limits<int64_t>::min()
                                                            : v - margin;
  };
  auto more = [&](int64_t v) {
    return v > std::numeric_limits<int64_t>::max() - margin ? std::numeric_limits<int64_t>::max()
                                                            : v + margin;
  };
  return {less(left), less(top), more(right), more(bottom)};
}

void DrawnBlocks::Start(int32_t width, int32_t height, uint8_t shift) {
  recording_ = false;
  if (width <= 0 || height <= 0 || shift >= 32) return;
  try {
    marked_.assign(std::size_t(width) * std::size_t(height), 0);
  } catch (const std::bad_alloc&) {
    return;  // not recording: every block is reduced
  }
  width_ = width;
  height_ = height;
  shift_ = shift;
  recording_ = true;
}

void DrawnBlocks::Mark(const PixelBox& box) {
  if (!recording_ || box.Empty()) return;
  // Enlarged pixels to blocks: an arithmetic shift rounds towards minus
  // infinity, so a pixel left of or above the frame maps to a negative block.
  const int64_t firstColumn = std::max<int64_t>(box.left >> shift_, 0);
  const int64_t lastColumn = std::min<int64_t>(box.right >> shift_, width_ - 1);
  const int64_t firstRow = std::max<int64_t>(box.top >> shift_, 0);
  const int64_t lastRow = std::min<int64_t>(box.bottom >> shift_, height_ - 1);
  if (firstColumn > lastColumn || firstRow > lastRow) return;
  for (int64_t y = firstRow; y <= lastRow; ++y) {
    std::memset(marked_.data() + y * width_ + firstColumn, 1,
                std::size_t(lastColumn - firstColumn + 1));
  }
}

}  // namespace world3d
