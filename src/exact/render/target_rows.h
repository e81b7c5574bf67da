// TargetRows: a window of rows [first, end) of a 32-bit drawing target, the
// only rows a drawing call may write. A frame drawn whole is the window of all
// its rows; a band of a banded frame is a few consecutive rows, held either in
// the enlarged frame itself or in a band-sized scratch buffer whose first row
// stands for target row `first`. Every drawing routine clips to the target
// (columns 0..width - 1, rows 0..height - 1) exactly as before and then writes
// only the rows inside the window, so drawing a frame band by band gives the
// same pixels as drawing it whole. Internal to the renderer.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "world3d/bitmap.h"

namespace world3d {

struct TargetRows {
  uint8_t* base = nullptr;  // the first byte of row `first`
  std::size_t stride = 0;   // bytes from one row to the next
  int32_t width = 0;        // pixels per row of the target
  int32_t height = 0;       // rows of the whole target, inside the window or not
  int64_t first = 0;        // the window: rows first .. end - 1, within 0 .. height
  int64_t end = 0;

  // Row y of the target; y must lie in the window.
  uint8_t* Row(int64_t y) const { return base + std::size_t(y - first) * stride; }
  bool Empty() const { return end <= first; }

  // The same rows, cut to end before `stop`.
  TargetRows Before(int64_t stop) const {
    TargetRows cut = *this;
    cut.end = std::max(first, std::min(end, stop));
    return cut;
  }

  static TargetRows Whole(TBitmap& frame) { return Window(frame, 0, frame.Height()); }

  // Rows first .. end - 1 of `frame` (clamped to the frame).
  static TargetRows Window(TBitmap& frame, int64_t first, int64_t end) {
    TargetRows rows;
    rows.first = std::clamp<int64_t>(first, 0, frame.Height());
    rows.end = std::clamp<int64_t>(end, rows.first, frame.Height());
    rows.base = rows.first < rows.end ? frame.ScanLine(int32_t(rows.first)) : nullptr;
    rows.stride = frame.Stride();
    rows.width = frame.Width();
    rows.height = frame.Height();
    return rows;
  }
};

}  // namespace world3d
