// TBitmap: a 32-bit frame. Pixel (x, y) is the four bytes at
// ScanLine(y) + 4x: blue, green, red, and a fourth byte that drawing never
// reads. Rows are contiguous at a stride of 4 x width bytes, row 0 at the
// top, and the storage does not move while the size stays the same.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace world3d {

struct TPoint {
  int32_t X = 0;
  int32_t Y = 0;
  bool operator==(const TPoint&) const = default;
};

// Left and Top inclusive, Right and Bottom exclusive.
struct TRect {
  int32_t Left = 0;
  int32_t Top = 0;
  int32_t Right = 0;
  int32_t Bottom = 0;
  bool operator==(const TRect&) const = default;
};

class TBitmap {
 public:
  // New storage, all bytes zero. Throws std::bad_alloc when the frame cannot
  // be had, leaving the bitmap as it was; negative sizes count as 0.
  void SetSize(int32_t width, int32_t height);
  int32_t Width() const { return width_; }
  int32_t Height() const { return height_; }
  std::size_t Stride() const { return std::size_t(width_) * 4; }
  uint8_t* ScanLine(int32_t y) { return pixels_.get() + std::size_t(y) * Stride(); }
  const uint8_t* ScanLine(int32_t y) const { return pixels_.get() + std::size_t(y) * Stride(); }
  // The pixel as a 32-bit value in RGB order (byte 3 in bits 24-31).
  uint32_t Pixel(int32_t x, int32_t y) const;
  void SetPixelValue(int32_t x, int32_t y, uint32_t value);

 private:
  struct FreeDeleter {
    void operator()(uint8_t* p) const;
  };
  int32_t width_ = 0;
  int32_t height_ = 0;
  std::unique_ptr<uint8_t, FreeDeleter> pixels_;
};

}  // namespace world3d
