// The canvas pen line: one pixel wide, start point drawn, end point not.
//
// With dx = x1 - x0, dy = y1 - y0 and n = max(|dx|, |dy|), pixel i (0 <= i < n)
// lies at x0 + R(i*dx, n), y0 + R(i*dy, n), R(a, n) = floor((2a + n) / (2n)):
// the nearest integer to a/n, halves rounded up. Both coordinates are
// monotone in i, so the steps that land inside the target form one interval
// per axis, found in closed form; only those steps are walked. A line from
// x = -10^9 therefore costs the same as one starting at the border.
//
// Ranges: coordinates are int32, so |dx|, |dy|, n < 2^32 and every product
// below stays under 2^66, well inside 128 bits.
#include <algorithm>

#include "exact/render/canvas.h"
#include "exact/render/canvas_pixels.h"

namespace world3d {
namespace {

using canvas_detail::CeilDiv;
using canvas_detail::FloorDiv;
using canvas_detail::Int128;

struct StepRange {
  int64_t first;
  int64_t last;  // empty when first > last
};

// The steps i in [0, n - 1] whose coordinate c0 + R(i*d, n) lies in
// [0, size - 1]; |d| <= n, n >= 1.
StepRange StepsInside(int64_t c0, int64_t d, int64_t n, int64_t size) {
  const Int128 lo = -Int128(c0);            // lowest offset R may take
  const Int128 hi = Int128(size) - 1 - c0;  // highest offset R may take
  const Int128 nn = n;
  Int128 first = 0;
  Int128 last = n - 1;
  if (d == 0) {
    if (lo > 0 || hi < 0) return {1, 0};
  } else if (d > 0) {
    // R >= lo  <=>  2 i d >= 2 n lo - n;   R <= hi  <=>  2 i d <= 2 n hi + n - 1
    first = std::max(first, CeilDiv(2 * nn * lo - nn, 2 * Int128(d)));
    last = std::min(last, FloorDiv(2 * nn * hi + nn - 1, 2 * Int128(d)));
  } else {
    const Int128 e = -Int128(d);
    // R >= lo  <=>  2 i e <= n - 2 n lo;   R <= hi  <=>  2 i e >= n + 1 - 2 n (hi + 1)
    first = std::max(first, CeilDiv(nn + 1 - 2 * nn * (hi + 1), 2 * e));
    last = std::min(last, FloorDiv(nn - 2 * nn * lo, 2 * e));
  }
  if (first > last) return {1, 0};
  return {int64_t(first), int64_t(last)};
}

// Walks c0 + R(i*d, n) for consecutive i without dividing: the numerator
// 2 i d + n grows by 2d per step and |2d| <= 2n, so the quotient moves by at
// most one. Remainder in [0, 2n), 2n <= 2^33.
class AxisWalk {
 public:
  AxisWalk(int64_t c0, int64_t d, int64_t n, int64_t i) : step_(2 * d), den_(2 * n) {
    const Int128 num = 2 * Int128(i) * d + n;
    const Int128 q = FloorDiv(num, den_);
    coord_ = c0 + int64_t(q);
    rem_ = int64_t(num - q * den_);
  }
  int64_t Coord() const { return coord_; }
  void Next() {
    rem_ += step_;
    if (rem_ >= den_) {
      rem_ -= den_;
      ++coord_;
    } else if (rem_ < 0) {
      rem_ += den_;
      --coord_;
    }
  }

 private:
  int64_t step_;
  int64_t den_;
  int64_t coord_;
  int64_t rem_;
};

}  // namespace

void DrawLine(TBitmap& target, TPoint from, TPoint to, TColor color) {
  DrawLine(TargetRows::Whole(target), from, to, color);
}

// The window's rows are found like the target's: the steps whose row lies in
// first .. end - 1 form one interval, since the row is monotone in the step.
void DrawLine(const TargetRows& rows, TPoint from, TPoint to, TColor color) {
  if (rows.Empty()) return;
  const int64_t dx = int64_t(to.X) - from.X;
  const int64_t dy = int64_t(to.Y) - from.Y;
  const int64_t n = std::max(dx < 0 ? -dx : dx, dy < 0 ? -dy : dy);
  if (n == 0) return;

  const StepRange alongX = StepsInside(from.X, dx, n, rows.width);
  const StepRange alongY = StepsInside(int64_t(from.Y) - rows.first, dy, n, rows.end - rows.first);
  const int64_t first = std::max(alongX.first, alongY.first);
  const int64_t last = std::min(alongX.last, alongY.last);
  if (first > last) return;

  const canvas_detail::PixelBytes pixel = canvas_detail::PixelOf(color);
  AxisWalk x(from.X, dx, n, first);
  AxisWalk y(from.Y, dy, n, first);
  for (int64_t i = first; i <= last; ++i) {
    canvas_detail::PutPixel(rows.Row(y.Coord()) + 4 * x.Coord(), pixel);
    x.Next();
    y.Next();
  }
}

}  // namespace world3d
