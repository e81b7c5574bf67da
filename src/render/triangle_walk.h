// The scan-line walk shared by the Gouraud and Phong scan converters: corner
// sorting, edge set-up, the rows of the upper and lower part, and the first
// and last column of every span, clipped to the frame. What an edge carries
// (colour channels or light vectors) and what a pixel gets are supplied by
// the caller; this unit writes no pixel itself. Internal to the renderer.
//
// Numbers. Positions, slopes and heights are Singles; every expression of
// more than one operation is formed in long double and rounded to float once,
// when stored. A single operation on two floats (x += dx) is done in float
// directly: long double carries 64 significand bits, more than 2 x 24 + 2, so
// rounding first to long double and then to float gives the same bits.
//
// Far corners. A triangle with a corner that is not a finite number is not
// drawn: nothing about its shape can be trusted. Finite corners are walked as
// given. Rows above the frame are stepped one by one while the edge starts at
// most kMaxSteppedRows rows above the frame, which holds for every corner
// within 65536 pixels of the frame and reproduces the accumulated positions
// bit for bit. An edge starting farther up is moved to the frame's first row
// in closed form from its upper corner (long double), so a corner 10^30 rows
// away costs no more than one at the border. Both triangles that share such
// an edge compute it the same way, so they still meet without gap or overlap.
// A row whose edge positions have overflowed to infinity is not drawn.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>

#include "render/drawn_blocks.h"
#include "render/round_half_even.h"
#include "world3d/message.h"
#include "world3d/world.h"

namespace world3d::triangle_walk {

// Rows above the frame an edge is stepped through one by one before the walk
// switches to the closed form: covers every corner within the 65536-pixel
// guard band, and bounds the stepping at a few hundred microseconds.
inline constexpr long double kMaxSteppedRows = 65536.0L;

// The low 32 bits (two's complement) of an integer held in a long double.
// fmodl is exact, so values beyond the int64 range get their true low bits
// too. A value that is not finite has no integer: it gives 0. Such values
// only arise from heights or widths so small that the part or span they
// belong to covers no pixel, so the 0 never reaches the frame.
inline uint32_t LowBits32(long double integral) {
  if (!std::isfinite(integral)) return 0;
  if (std::fabs(integral) < 0x1p63L) return uint32_t(int64_t(integral));
  return uint32_t(int64_t(std::fmod(integral, 0x1p32L)));
}

// Trunc towards zero, keeping the low 32 bits of the integer.
inline uint32_t TruncLow32(long double value) { return LowBits32(std::trunc(value)); }

// TruncLow32(difference * r) with the product formed in long double, where
// it is exact (32 x 24 significant bits), computed in integers instead: r is
// +-m x 2^e with a 24-bit integer m, so the product is +-(difference x m) x
// 2^e with difference x m exact in 64 bits; a left shift keeps the low 32
// bits of the integer (two's complement, as LowBits32 does), a right shift
// of the magnitude truncates toward zero. A product that is not a number or
// infinite gives 0, as in LowBits32.
inline uint32_t TruncProductLow32(int32_t difference, float r) {
  if (!std::isfinite(r)) return 0;
  uint32_t bits;
  std::memcpy(&bits, &r, 4);
  const int32_t biased = int32_t((bits >> 23) & 0xFFu);
  const int64_t m = int64_t(bits & 0x7FFFFFu) | (biased != 0 ? int64_t(1) << 23 : 0);
  const int32_t e = (biased != 0 ? biased : 1) - 127 - 23;
  int64_t product = int64_t(difference) * m;  // |product| < 2^55
  if (bits >> 31) product = -product;
  if (e >= 0) return e >= 32 ? 0u : uint32_t(uint64_t(product) << e);
  if (e <= -63) return 0u;
  const uint64_t magnitude = (product < 0 ? uint64_t(-product) : uint64_t(product)) >> -e;
  return product < 0 ? uint32_t(0u - magnitude) : uint32_t(magnitude);
}

// Round to nearest, halves to even, kept in long double so that no value is
// out of range yet. (A float rounds to the same integer in float.)
inline long double RoundL(float value) { return RoundHalfEven(value); }

// A height or span width of exactly 0 has no reciprocal; 0.001 stands in, so
// that part or row simply covers no pixel.
inline float NonZero(float length) { return length == 0.0f ? 0.001f : length; }

inline float Reciprocal(float length) { return static_cast<float>(1.0L / length); }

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
  const float width = NonZero(static_cast<float>(static_cast<long double>(xr) - xl + 1.0L));
  span.reciprocalWidth = Reciprocal(width);
  return true;
}

// Rows first..last of one part; false once a row beyond maxY ends the
// triangle. Both edges stand at row `first` on entry. Every span drawn is
// added to `written`.
template <class Carried, class DrawSpan>
bool WalkRows(Edge<Carried>& left, Edge<Carried>& right, long double first, long double last,
              int32_t maxX, int32_t maxY, const TScanlines& rows, DrawSpan& drawSpan,
              PixelBox& written) {
  if (first > last) return true;
  long double row = first;
  if (row < 0.0L) {
    // Decided by sign, not by last + 1: beyond 2^64 a long double no longer
    // tells neighbouring rows apart.
    const bool wholePartAbove = last < 0.0L;
    const long double visible = wholePartAbove ? last + 1.0L : 0.0L;
    left.PassRows(row, visible);
    right.PassRows(row, visible);
    if (wholePartAbove) return true;
    row = 0.0L;
  }
  if (row > maxY) return false;
  for (auto y = int64_t(row); y <= last; ++y) {
    if (y > maxY) return false;
    if (uint64_t(y) >= rows.size()) throw GuardFault("row outside the row table");
    Span span;
    if (SpanOf(left.x, right.x, maxX, span)) {
      drawSpan(rows[size_t(y)], span, left.values, right.values);
      written.AddRow(y, span.first, span.last);
    }
    left.Advance();
    right.Advance();
  }
  return true;
}

// Fills one triangle row by row. `Corner` has the Single fields X and Y.
// `Carried` is what an edge carries, a small value type with
//   static Carried At(const Corner&)                     values at a corner
//   static Carried PerRow(const Corner& upper, const Corner& lower, float r)
//                                                        step per row, r = 1 / height
//   void Add(const Carried& step)                        one step
//   static Carried Jumped(const Carried& start, const Carried& step, long double n)
//                                                        n steps in closed form
// and drawSpan(uint8_t* row, const Span&, const Carried& left, const Carried& right)
// writes the pixels of one span. `rowWidth` is the pixel count of a row.
// Returns the smallest box holding every pixel written.
template <class Carried, class Corner, class DrawSpan>
PixelBox WalkTriangle(std::array<Corner, 3> corners, int32_t maxX, int32_t maxY,
                      const TScanlines& rows, int32_t rowWidth, DrawSpan&& drawSpan) {
  if (maxX >= rowWidth) throw GuardFault("last column outside the row");
  PixelBox written;
  for (const Corner& corner : corners) {
    if (!std::isfinite(corner.X) || !std::isfinite(corner.Y)) return written;
  }

  // Top corner first, then the middle one; a tie keeps neither order.
  int m = 0;
  if (corners[1].Y > corners[0].Y) m = 1;
  if (corners[2].Y > corners[m].Y) m = 2;
  if (m != 2) std::swap(corners[m], corners[2]);
  if (!(corners[1].Y > corners[0].Y)) std::swap(corners[0], corners[1]);
  const Corner& a = corners[0];
  const Corner& b = corners[1];
  const Corner& c = corners[2];

  const float hAC = NonZero(static_cast<float>(static_cast<long double>(c.Y) - a.Y));
  const float hAB = NonZero(static_cast<float>(static_cast<long double>(b.Y) - a.Y));
  const float rAC = Reciprocal(hAC);
  const float rAB = Reciprocal(hAB);
  // B right of the long edge A-C at B's height: the long edge is the left one.
  const bool longEdgeLeft =
      static_cast<long double>(a.X) + (static_cast<long double>(c.X) - a.X) * hAB * rAC < b.X;

  Edge<Carried> longEdge = EdgeBetween<Carried>(a, c, rAC);
  Edge<Carried> shortEdge = EdgeBetween<Carried>(a, b, rAB);
  Edge<Carried>& left = longEdgeLeft ? longEdge : shortEdge;
  Edge<Carried>& right = longEdgeLeft ? shortEdge : longEdge;

  const long double rowA = RoundL(a.Y);
  const long double rowB = RoundL(b.Y);
  const long double rowC = RoundL(c.Y);
  if (!WalkRows(left, right, rowA, rowB - 1.0L, maxX, maxY, rows, drawSpan, written)) {
    return written;
  }

  const float hBC = NonZero(static_cast<float>(static_cast<long double>(c.Y) - b.Y));
  shortEdge = EdgeBetween<Carried>(b, c, Reciprocal(hBC));
  WalkRows(left, right, rowB, rowC - 1.0L, maxX, maxY, rows, drawSpan, written);
  return written;
}

// Last column or row index of the drawing target: (size shl shift) - 1.
inline int32_t LastIndex(int32_t size, uint8_t shift) {
  const int64_t last = (int64_t(size) << shift) - 1;
  if (last > INT32_MAX || last < INT32_MIN) throw GuardFault("target size out of range");
  return int32_t(last);
}

// Cuts a face of `count` corners into the fan (0, 1, 2), (0, 2, 3), ... by
// position in its vertex list and hands each triangle to `draw`. Slots 0 and
// 1 are filled from corners 0 and 1 (as far as the face has them); each
// triangle then refills one slot, 2 and 1 in turn, so every corner is filled
// once and no position beyond the list is read. Fewer than three corners
// draw nothing.
template <class Triangle, class Fill, class Draw>
void ForEachFanTriangle(size_t count, Fill&& fill, Draw&& draw) {
  Triangle slots{};
  if (count >= 1) fill(slots[0], 0);
  if (count >= 2) fill(slots[1], 1);
  for (size_t j = 0; j + 3 <= count; ++j) {
    fill(slots[j % 2 == 0 ? 2 : 1], j + 2);
    draw(slots);
  }
}

}  // namespace world3d::triangle_walk
