// The canvas's rectangle operations: single pixels, filled rectangles, the
// integral stretch, the unscaled rectangle copy and the transparent draw.
// Each one clips its rectangle to the target (and the source) first, in
// 64-bit arithmetic, and then touches only the pixels it writes. Lines and
// polygons have their own units.
#include <algorithm>
#include <cstring>

#include "exact/render/canvas.h"
#include "exact/render/canvas_pixels.h"
#include "exact/render/cpu_features.h"

namespace world3d {
namespace {

// A half-open interval [from, to) of rows or columns; empty when to <= from.
struct Span {
  int64_t from;
  int64_t to;
  bool Empty() const { return to <= from; }
};

Span Clip(int64_t from, int64_t to, int64_t size) {
  return {std::max<int64_t>(from, 0), std::min(to, size)};
}

uint8_t* PixelAt(TBitmap& bitmap, int64_t x, int64_t y) {
  return bitmap.ScanLine(int32_t(y)) + 4 * x;
}
const uint8_t* PixelAt(const TBitmap& bitmap, int64_t x, int64_t y) {
  return bitmap.ScanLine(int32_t(y)) + 4 * x;
}

// Pixel x of `out` (x < cols) becomes pixel x / factor of `in`: each
// source pixel stored `factor` times over. Stores of a repeated value, made
// several pixels at a time (the clones add AVX2 where the processor has
// it), fill a large frame markedly faster than copying a prepared row, as
// nothing but the few source pixels is read. The common factors get their
// own forms with the count known.
template <int64_t kFactor>
inline void RepeatEach(uint8_t* out, const uint8_t* in, int64_t blocks) {
  for (int64_t b = 0; b < blocks; ++b, in += 4, out += 4 * kFactor) {
    uint32_t pixel;
    std::memcpy(&pixel, in, 4);
    for (int64_t k = 0; k < kFactor; ++k) std::memcpy(out + 4 * k, &pixel, 4);
  }
}

WORLD3D_AVX2_CLONES
void RepeatPixels(uint8_t* out, const uint8_t* in, int64_t cols, int64_t factor) {
  const int64_t blocks = cols / factor;
  switch (factor) {
    case 16:
      RepeatEach<16>(out, in, blocks);
      break;
    case 8:
      RepeatEach<8>(out, in, blocks);
      break;
    case 4:
      RepeatEach<4>(out, in, blocks);
      break;
    case 2:
      RepeatEach<2>(out, in, blocks);
      break;
    default:
      for (int64_t x = 0; x < blocks * factor; ++x) {
        std::memcpy(out + 4 * x, in + 4 * (x / factor), 4);
      }
  }
  // The last, partial block of a target narrower than the stretch.
  for (int64_t x = blocks * factor; x < cols; ++x) {
    std::memcpy(out + 4 * x, in + 4 * (x / factor), 4);
  }
}

}  // namespace

void StretchRow(uint8_t* out, const uint8_t* in, int64_t cols, int64_t factor) {
  if (factor > 0 && cols > 0) RepeatPixels(out, in, cols, factor);
}

void SetPixel(TBitmap& target, int32_t x, int32_t y, TColor color) {
  if (x < 0 || y < 0 || x >= target.Width() || y >= target.Height()) return;
  canvas_detail::PutPixel(PixelAt(target, x, y), canvas_detail::PixelOf(color));
}

void FillRect(TBitmap& target, const TRect& rect, TColor color) {
  const Span cols = Clip(rect.Left, rect.Right, target.Width());
  const Span rows = Clip(rect.Top, rect.Bottom, target.Height());
  if (cols.Empty() || rows.Empty()) return;
  const canvas_detail::PixelBytes pixel = canvas_detail::PixelOf(color);
  for (int64_t y = rows.from; y < rows.to; ++y) {
    for (int64_t x = cols.from; x < cols.to; ++x) canvas_detail::PutPixel(PixelAt(target, x, y), pixel);
  }
}

void StretchCopy(TBitmap& target, const TBitmap& source, int32_t factor) {
  if (factor <= 0) return;
  const int64_t cols = std::min<int64_t>(target.Width(), int64_t(source.Width()) * factor);
  const int64_t rows = std::min<int64_t>(target.Height(), int64_t(source.Height()) * factor);
  if (cols <= 0 || rows <= 0) return;
  for (int64_t y = 0; y < rows; ++y) {
    RepeatPixels(target.ScanLine(int32_t(y)), source.ScanLine(int32_t(y / factor)), cols, factor);
  }
}

// Rectangles of different sizes are not scaled: the copy covers the smaller
// width and the smaller height, from the two top-left corners.
void CopyRect(TBitmap& target, const TRect& destRect, const TBitmap& source,
              const TRect& sourceRect) {
  const int64_t width = std::min(int64_t(destRect.Right) - destRect.Left,
                                 int64_t(sourceRect.Right) - sourceRect.Left);
  const int64_t height = std::min(int64_t(destRect.Bottom) - destRect.Top,
                                  int64_t(sourceRect.Bottom) - sourceRect.Top);
  // Offsets inside the rectangle that land inside both bitmaps.
  const Span cols{std::max<int64_t>({0, -int64_t(destRect.Left), -int64_t(sourceRect.Left)}),
                  std::min<int64_t>({width, target.Width() - int64_t(destRect.Left),
                                     source.Width() - int64_t(sourceRect.Left)})};
  const Span rows{std::max<int64_t>({0, -int64_t(destRect.Top), -int64_t(sourceRect.Top)}),
                  std::min<int64_t>({height, target.Height() - int64_t(destRect.Top),
                                     source.Height() - int64_t(sourceRect.Top)})};
  if (cols.Empty() || rows.Empty()) return;

  // Within one bitmap, copying downwards walks the rows bottom-up so that no
  // source row is overwritten before it is read; memmove covers the columns.
  const bool bottomUp = &target == &source && destRect.Top > sourceRect.Top;
  const std::size_t bytes = std::size_t(cols.to - cols.from) * 4;
  for (int64_t k = 0; k < rows.to - rows.from; ++k) {
    const int64_t dy = bottomUp ? rows.to - 1 - k : rows.from + k;
    std::memmove(PixelAt(target, destRect.Left + cols.from, destRect.Top + dy),
                 PixelAt(source, sourceRect.Left + cols.from, sourceRect.Top + dy), bytes);
  }
}

void DrawTransparent(TBitmap& target, int32_t x, int32_t y, const TBitmap& graphic,
                     uint32_t transparent) {
  const Span cols{std::max<int64_t>(0, -int64_t(x)),
                  std::min<int64_t>(graphic.Width(), int64_t(target.Width()) - x)};
  const Span rows{std::max<int64_t>(0, -int64_t(y)),
                  std::min<int64_t>(graphic.Height(), int64_t(target.Height()) - y)};
  if (cols.Empty() || rows.Empty()) return;
  const uint32_t key = transparent & 0xFFFFFFu;
  for (int64_t gy = rows.from; gy < rows.to; ++gy) {
    for (int64_t gx = cols.from; gx < cols.to; ++gx) {
      const uint8_t* in = PixelAt(graphic, gx, gy);
      const uint32_t rgb = uint32_t(in[0]) | uint32_t(in[1]) << 8 | uint32_t(in[2]) << 16;
      if (rgb == key) continue;
      const canvas_detail::PixelBytes pixel{in[0], in[1], in[2], 0};
      canvas_detail::PutPixel(PixelAt(target, x + gx, y + gy), pixel);
    }
  }
}

}  // namespace world3d
