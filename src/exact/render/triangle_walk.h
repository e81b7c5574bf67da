// The scan-line walk shared by the Gouraud and Phong scan converters: corner
// sorting, edge set-up, the rows of the upper and lower part, and the first
// and last column of every span, clipped to the frame. What an edge carries
// (colour channels or light vectors) and what a pixel gets are supplied by
// the caller; this unit writes no pixel itself. Internal to the renderer.
//
// Numbers: every expression is rounded as walk_arithmetic.h says.
//
// Far corners. A triangle with a corner that is not a finite number is not
// drawn: nothing about its shape can be trusted. Finite corners are walked as
// given; rows above the frame are passed as limits::kSteppedRowsAbove says.
// Both triangles that share an edge compute it the same way, so they still
// meet without gap or overlap. A row whose edge positions have overflowed to
// infinity is not drawn. Which rows and columns a triangle covers:
// limits.h.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <type_traits>
#include <utility>

#include "exact/render/drawn_blocks.h"
#include "exact/render/limits.h"
#include "exact/render/target_rows.h"
#include "exact/render/walk_arithmetic.h"
#include "world3d/message.h"
#include "world3d/world.h"

namespace world3d::triangle_walk {

inline constexpr long double kMaxSteppedRows = limits::kSteppedRowsAbove;

// One edge of the triangle between an upper and a lower corner: its column x
// and the values it carries at the current row, with their steps per row.
// `Carried` is the caller's value type (see WalkTriangle).
template <class Carried>
struct Edge {
  float x = 0.0f;
  float dx = 0.0f;
  Carried values{};
  Carried steps{};
  // The upper corner, kept for the closed-form move past the rows above.
  float startX = 0.0f;
  Carried startValues{};
  long double startRow = 0.0L;

  void Advance() {
    x += dx;
    values.Add(steps);
  }

  // Moves the edge from row `from` to row `to` (to <= 0) without drawing.
  void PassRows(long double from, long double to) {
    if (startRow < -kMaxSteppedRows) {
      const long double rows = to - startRow;
      x = static_cast<float>(startX + rows * dx);
      values = Carried::Jumped(startValues, steps, rows);
      return;
    }
    // startRow <= from <= to <= 0, so at most kMaxSteppedRows passes.
    for (auto left = int64_t(to - from); left > 0; --left) Advance();
  }
};

template <class Carried, class Corner>
Edge<Carried> EdgeBetween(const Corner& upper, const Corner& lower, float reciprocalHeight) {
  Edge<Carried> edge;
  edge.x = upper.X;
  edge.dx = static_cast<float>((static_cast<long double>(lower.X) - upper.X) * reciprocalHeight);
  edge.values = Carried::At(upper);
  edge.steps = Carried::PerRow(upper, lower, reciprocalHeight);
  edge.startX = edge.x;
  edge.startValues = edge.values;
  edge.startRow = RoundL(upper.Y);
  return edge;
}

// The columns of one row's span, already clipped to 0..maxX.
struct Span {
  int32_t first = 0;
  int32_t last = -1;
  // The left edge lies left of the frame: the values start `cutColumn`
  // (Round of the left edge, 0 or negative) steps before the left edge's.
  bool clipped = false;
  long double cutColumn = 0.0L;
  float reciprocalWidth = 0.0f;  // 1 / (xr - xl + 1), per-column steps use it
};

// The span of a row from the left and right edge positions; false when it
// covers no column of the frame. Worked in float and double, whose integer
// conversions need no change of the x87 control word: Round of a float is a
// float, exact in double, and every comparison below is exact in double
// (xr - 1 may round only beyond 2^53, far from any column).
inline bool SpanOf(float xl, float xr, int32_t maxX, Span& span) {
  if (!std::isfinite(xl) || !std::isfinite(xr)) return false;
  const float roundLeft = RoundHalfEven(xl);
  span.clipped = xl < 0.0f;
  span.cutColumn = span.clipped ? roundLeft : 0.0L;
  // last = min(Round(xr) - 1, maxX), so last <= maxX; a last column left of
  // 0 covers nothing, whatever the first.
  int64_t last = maxX;
  if (!(double(xr) - 1.0 > maxX)) {
    const double roundRight = RoundHalfEven(xr);
    if (roundRight < 1.0) return false;
    last = int64_t(roundRight) - 1;  // roundRight <= maxX + 1 here
  }
  const double first = span.clipped ? 0.0 : double(roundLeft);
  if (first > double(last)) return false;
  span.first = int32_t(first);
  span.last = int32_t(last);
  const float width = NonZero(SpanWidth(xl, xr));
  span.reciprocalWidth = Reciprocal(width);
  return true;
}

// A triangle ready to be walked: its corners sorted top to bottom, the
// reciprocal heights and the rows of its parts. Set up once per triangle
// (Render does it on the calling thread, in the painter's order); walked by
// any number of Cursors, one per band and thread.
template <class Corner>
struct Triangle {
  bool drawable = false;  // false: a corner is not a finite number, nothing is drawn
  Corner a{}, b{}, c{};   // top, middle, bottom
  float rAC = 0.0f, rAB = 0.0f, rBC = 0.0f;
  bool longEdgeLeft = false;  // the long edge A-C is the left one
  long double rowA = 0.0L, rowB = 0.0L, rowC = 0.0L;  // Round of the corners' Y
  int32_t maxX = 0, maxY = 0;

  // The rows the walk visits, whether or not they hold a span: those of the
  // corners' rows from 0 to maxY. Empty (firstRow > lastRow) when it visits
  // none. Set by SetUp.
  int64_t firstRow = 1;
  int64_t lastRow = 0;
  int64_t FirstRow() const { return firstRow; }
  int64_t LastRow() const { return lastRow; }
};

// Sorts the corners and prepares the walk. Throws GuardFault where the walk
// of the whole triangle reports one before its first row.
template <class Corner>
Triangle<Corner> SetUp(std::array<Corner, 3> corners, int32_t maxX, int32_t maxY,
                       int32_t rowWidth) {
  if (maxX >= rowWidth) throw GuardFault("last column outside the row");
  Triangle<Corner> t;
  t.maxX = maxX;
  t.maxY = maxY;
  for (const Corner& corner : corners) {
    if (!std::isfinite(corner.X) || !std::isfinite(corner.Y)) return t;
  }
  t.drawable = true;

  // Top corner first, then the middle one; a tie keeps neither order.
  int m = 0;
  if (corners[1].Y > corners[0].Y) m = 1;
  if (corners[2].Y > corners[m].Y) m = 2;
  if (m != 2) std::swap(corners[m], corners[2]);
  if (!(corners[1].Y > corners[0].Y)) std::swap(corners[0], corners[1]);
  t.a = corners[0];
  t.b = corners[1];
  t.c = corners[2];

  const float hAC = NonZero(static_cast<float>(static_cast<long double>(t.c.Y) - t.a.Y));
  const float hAB = NonZero(static_cast<float>(static_cast<long double>(t.b.Y) - t.a.Y));
  const float hBC = NonZero(static_cast<float>(static_cast<long double>(t.c.Y) - t.b.Y));
  t.rAC = Reciprocal(hAC);
  t.rAB = Reciprocal(hAB);
  t.rBC = Reciprocal(hBC);
  // B right of the long edge A-C at B's height: the long edge is the left one.
  t.longEdgeLeft = static_cast<long double>(t.a.X) +
                       (static_cast<long double>(t.c.X) - t.a.X) * hAB * t.rAC <
                   t.b.X;
  t.rowA = RoundL(t.a.Y);
  t.rowB = RoundL(t.b.Y);
  t.rowC = RoundL(t.c.Y);
  // Rows rowA .. rowC - 1 (the upper part's and the lower part's, in turn),
  // from the first at or below 0 to maxY.
  const long double lastCorner = t.rowC - 1.0L;
  if (t.rowA <= lastCorner && lastCorner >= 0.0L && t.rowA <= maxY && maxY >= 0) {
    t.firstRow = t.rowA < 0.0L ? 0 : int64_t(t.rowA);
    t.lastRow = lastCorner > maxY ? int64_t(maxY) : int64_t(lastCorner);
  }
  return t;
}

// A box holding every pixel the walk of `t` can write, known before the
// walk: its rows exactly, and columns from the corners' least to greatest X
// widened by a bound on how far the accumulated edge positions drift from
// the exact edges. An edge position after k rows is x0 + k dx rounded k
// times: each Single addition is off by at most 2^-24 |x|, and dx (two
// roundings) by 2^-22 relative, while k dx itself stays within the corners'
// span (k <= the edge's height); a span then reaches half a column beyond
// its edges. The bound is loose (about 10 columns on a 6400-row target) but
// sound; the band drawer reduces and stretches only the blocks of the boxes.
template <class Corner>
PixelBox Bounds(const Triangle<Corner>& t) {
  PixelBox box;
  const int64_t first = t.FirstRow();
  const int64_t last = t.LastRow();
  if (first > last) return box;
  const long double lo = std::min({t.a.X, t.b.X, t.c.X});
  const long double hi = std::max({t.a.X, t.b.X, t.c.X});
  const long double reach = std::max(std::fabs(lo), std::fabs(hi)) + 1.0L;
  // Rows an edge is stepped through: those of the triangle, or the stepped
  // rows above the frame and the frame's rows, whichever is fewer.
  const long double steps = std::min(t.rowC - t.rowA + 2.0L, kMaxSteppedRows + t.maxY + 2.0L);
  const long double slack = 2.0L + (hi - lo) * 0x1p-20L + steps * reach * 0x1p-22L;
  const long double left = std::max(lo - slack, -2.0L);
  const long double right = std::min(hi + slack, t.maxX + 2.0L);
  if (!(left <= right)) return box;
  box.AddRow(first, int64_t(std::floor(left)), int64_t(std::ceil(right)));
  box.AddRow(last, int64_t(std::floor(left)), int64_t(std::ceil(right)));
  return box;
}

inline constexpr int64_t kNoFailure = INT64_MAX;

// The row at which the walk of the whole triangle fails: the first row it
// visits at or beyond the target's `height` (only a maxY beyond the last row
// lets it get there), or kNoFailure. Known before any row is drawn, so a
// banded frame reports the failure once and draws no row from it on.
template <class Corner>
int64_t FailingRow(const Triangle<Corner>& t, int64_t height) {
  const int64_t first = t.FirstRow();
  const int64_t last = t.LastRow();
  if (first > last) return kNoFailure;
  const int64_t row = std::max(first, height);
  return row <= last ? row : kNoFailure;
}

// The walk of one triangle, resumable: it stands at a row with both edges
// there, and Run moves it down to the end of a window of rows, drawing the
// spans of the rows inside the window. Rows are visited one by one from the
// triangle's first row, with exactly the arithmetic of a walk of the whole
// triangle (the edges advance on every row, drawn or not), so a band that
// starts in the middle of the triangle gets the same edge positions and
// values as the whole walk: a cursor is moved through the rows above the
// band before it draws. A cursor kept from one band to the next band below
// only walks the rows in between.
//
// Rows above the frame (negative) are passed as before: stepped one by one,
// or in closed form for an edge starting more than kMaxSteppedRows above.
template <class Carried, class Corner>
class Cursor {
 public:
  void Start(const Triangle<Corner>& t) {
    started_ = true;
    part_ = Part::Done;
    if (!t.drawable) return;
    part_ = Part::Upper;
    long_ = EdgeBetween<Carried>(t.a, t.c, t.rAC);
    short_ = EdgeBetween<Carried>(t.a, t.b, t.rAB);
    Enter(t, t.rowA, t.rowB - 1.0L);
  }

  // Makes the cursor ready to draw a window starting at row `first`: it goes
  // on from where it stands when every row it has passed lies above `first`,
  // and starts again from the triangle's top otherwise.
  void MoveTo(const Triangle<Corner>& t, int64_t first) {
    if (!started_ || first < reached_) {
      Start(t);
      reached_ = INT64_MIN;
    }
  }

  // Walks the rows up to rows.end - 1, drawing the spans of the rows in
  // rows.first .. rows.end - 1; every span drawn is added to `written`.
  template <class DrawSpan>
  void Run(const Triangle<Corner>& t, const TargetRows& rows, DrawSpan& drawSpan,
           PixelBox* written) {
    reached_ = std::max(reached_, rows.end);
    Edge<Carried>& left = t.longEdgeLeft ? long_ : short_;
    Edge<Carried>& right = t.longEdgeLeft ? short_ : long_;
    while (part_ != Part::Done) {
      if (y_ > partLast_) {  // the part is done: on to the lower one
        NextPart(t);
        continue;
      }
      if (y_ > t.maxY) {
        part_ = Part::Done;
        return;
      }
      if (y_ >= rows.end) return;
      if (y_ >= rows.first) {
        Span span;
        if (SpanOf(left.x, right.x, t.maxX, span)) {
          if constexpr (std::is_invocable_v<DrawSpan&, int64_t, uint8_t*, const Span&,
                                            const Carried&, const Carried&>) {
            drawSpan(y_, rows.Row(y_), span, left.values, right.values);
          } else {
            drawSpan(rows.Row(y_), span, left.values, right.values);
          }
          if (written) written->AddRow(y_, span.first, span.last);
        }
      }
      left.Advance();
      right.Advance();
      ++y_;
    }
  }

 private:
  enum class Part { Upper, Lower, Done };

  // Enters rows first..last of the current part, as the whole walk does:
  // rows above the frame are passed without drawing, a first row beyond
  // maxY ends the triangle, an empty part goes on to the next.
  void Enter(const Triangle<Corner>& t, long double first, long double last) {
    Edge<Carried>& left = t.longEdgeLeft ? long_ : short_;
    Edge<Carried>& right = t.longEdgeLeft ? short_ : long_;
    if (first > last) {
      NextPart(t);
      return;
    }
    long double row = first;
    if (row < 0.0L) {
      // Decided by sign, not by last + 1: beyond 2^64 a long double no longer
      // tells neighbouring rows apart.
      const bool wholePartAbove = last < 0.0L;
      const long double visible = wholePartAbove ? last + 1.0L : 0.0L;
      left.PassRows(row, visible);
      right.PassRows(row, visible);
      if (wholePartAbove) {
        NextPart(t);
        return;
      }
      row = 0.0L;
    }
    if (row > t.maxY) {
      part_ = Part::Done;
      return;
    }
    y_ = int64_t(row);
    // A part reaching past maxY ends the triangle at maxY + 1 (0 <= last here).
    partLast_ = last > t.maxY ? int64_t(t.maxY) + 1 : int64_t(last);
  }

  // The upper part is done: the edge A-B gives way to B-C on the same side,
  // the long edge goes on where it stands.
  void NextPart(const Triangle<Corner>& t) {
    if (part_ != Part::Upper) {
      part_ = Part::Done;
      return;
    }
    part_ = Part::Lower;
    short_ = EdgeBetween<Carried>(t.b, t.c, t.rBC);
    Enter(t, t.rowB, t.rowC - 1.0L);
  }

  bool started_ = false;
  int64_t reached_ = INT64_MIN;  // the rows above this one are walked
  Part part_ = Part::Done;
  int64_t y_ = 0;
  int64_t partLast_ = 0;  // the part's last row, or maxY + 1 when it goes on below
  Edge<Carried> long_;
  Edge<Carried> short_;
};

// Fills one triangle row by row into the rows of `rows`. `Corner` has the
// Single fields X and Y. `Carried` is what an edge carries, a small value
// type with
//   static Carried At(const Corner&)                     values at a corner
//   static Carried PerRow(const Corner& upper, const Corner& lower, float r)
//                                                        step per row, r = 1 / height
//   void Add(const Carried& step)                        one step
//   static Carried Jumped(const Carried& start, const Carried& step, long double n)
//                                                        n steps in closed form
// and drawSpan(uint8_t* row, const Span&, const Carried& left, const Carried& right)
// writes the pixels of one span (a drawSpan that also takes the target row's
// index first, drawSpan(int64_t y, uint8_t* row, ...), is given it). A row of the walk at or beyond the target's
// height (maxY beyond the last row) fails the walk there: the rows before it
// are drawn, then GuardFault is thrown. Returns the smallest box holding
// every pixel written.
template <class Carried, class Corner, class DrawSpan>
PixelBox WalkTriangle(const std::array<Corner, 3>& corners, int32_t maxX, int32_t maxY,
                      const TargetRows& rows, DrawSpan&& drawSpan) {
  const Triangle<Corner> t = SetUp(corners, maxX, maxY, rows.width);
  const int64_t failure = FailingRow(t, rows.height);
  PixelBox written;
  Cursor<Carried, Corner> cursor;
  cursor.Start(t);
  cursor.Run(t, rows.Before(failure), drawSpan, &written);
  if (failure != kNoFailure) throw GuardFault("row outside the row table");
  return written;
}

}  // namespace world3d::triangle_walk
