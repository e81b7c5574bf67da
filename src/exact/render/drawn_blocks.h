// DrawnBlocks: which blocks of the enlarged frame a frame's drawing has
// written into. Internal to the renderer.
//
// While supersampling, Render fills the enlarged frame with the stretched
// output frame, draws, and reduces every F x F block back to one output
// pixel. A block nothing was drawn into still holds F x F copies of its
// output pixel, whose mean is that same pixel: reducing it would write back
// the bytes already there. Render therefore records the blocks its drawing
// routines touch and reduces only those; the result is bit for bit that of
// reducing every block, and the enlarged frame itself is unchanged.
#pragma once

#include <cstdint>
#include <limits>
#include <vector>

namespace world3d {

// A rectangle of pixels, edges inclusive; empty until something is added.
struct PixelBox {
  int64_t left = std::numeric_limits<int64_t>::max();
  int64_t top = std::numeric_limits<int64_t>::max();
  int64_t right = std::numeric_limits<int64_t>::min();
  int64_t bottom = std::numeric_limits<int64_t>::min();

  bool Empty() const { return right < left || bottom < top; }
  // Grows the box to hold columns first..last of row y.
  void AddRow(int64_t y, int64_t first, int64_t last);
  // Grows the box to hold the point (x, y).
  void AddPoint(int64_t x, int64_t y) { AddRow(y, x, x); }
  // The box widened by `margin` pixels on every side (empty stays empty).
  PixelBox Widened(int64_t margin) const;
};

class DrawnBlocks {
 public:
  // Starts recording for an output frame of width x height pixels, each the
  // block of (1 << shift) x (1 << shift) enlarged pixels; nothing is marked.
  // When the record cannot be kept (no memory for it) every block counts as
  // drawn.
  void Start(int32_t width, int32_t height, uint8_t shift);
  // Ends recording: marks are ignored and every block counts as drawn.
  void Stop() { recording_ = false; }
  bool Recording() const { return recording_; }

  // Marks every block that meets `box` (enlarged-frame pixels); the parts of
  // the box outside the frame are ignored.
  void Mark(const PixelBox& box);

  // Calls visit(from, to) for each run [from, to) of output columns of row y
  // whose blocks count as drawn, left to right.
  template <class Visit>
  void ForEachRun(int32_t y, int32_t width, Visit&& visit) const {
    if (!recording_ || y < 0 || y >= height_ || width != width_) {
      visit(int32_t(0), width);
      return;
    }
    const uint8_t* row = marked_.data() + int64_t(y) * width_;
    int32_t x = 0;
    while (x < width_) {
      while (x < width_ && row[x] == 0) ++x;
      const int32_t from = x;
      while (x < width_ && row[x] != 0) ++x;
      if (from < x) visit(from, x);
    }
  }

 private:
  bool recording_ = false;
  int32_t width_ = 0;
  int32_t height_ = 0;
  uint8_t shift_ = 0;
  std::vector<uint8_t> marked_;  // one byte per output pixel, row by row
};

}  // namespace world3d
