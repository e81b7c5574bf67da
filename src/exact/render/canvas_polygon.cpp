// The canvas polygon: even-odd fill sampled at pixel centres, then the closed
// outline in the same colour.
//
// Row y is sampled at Y = y + 1/2. An edge from (xa, ya) to (xb, yb), ya < yb,
// crosses the rows ya .. yb - 1 at X = xa + (2y + 1 - 2ya)(xb - xa) / (2(yb - ya)),
// and a pair of crossings (Xa, Xb) fills the columns ceil(Xa - 1/2) ..
// ceil(Xb - 1/2) - 1. Only that boundary column matters, and it is monotone
// in X, so sorting the boundary columns pairs them exactly as sorting the
// crossings would.
//
// Exactness: the boundary column is xa + ceil(Num / B) with B = 2(yb - ya)
// and Num = (2y + 1 - 2ya)(xb - xa) - (yb - ya). It is found once per edge by
// a 128-bit division at the first row inside the target (|Num| < 2^66), then
// stepped row by row with quotient and remainder (Num grows by 2(xb - xa) per
// row; B <= 2^33, so all steps fit in 64 bits). Only rows of the target are
// visited, so far-away corners cost nothing extra.
#include <algorithm>
#include <cstring>
#include <vector>

#include "exact/render/canvas.h"
#include "exact/render/canvas_pixels.h"

namespace world3d {
namespace {

using canvas_detail::FloorDiv;
using canvas_detail::Int128;

// One edge's boundary column, walked down the rows it crosses.
struct EdgeWalk {
  int64_t firstRow;  // first and last row visited, both inside the target
  int64_t lastRow;
  int64_t column;  // ceil(X - 1/2) at the current row
  int64_t rem;     // ceil(Num / B) = floor((Num + B - 1) / B); rem in [0, B)
  int64_t den;     // B
  int64_t stepColumns;  // floor(2(xb - xa) / B)
  int64_t stepRem;      // 2(xb - xa) mod B

  void NextRow() {
    column += stepColumns;
    rem += stepRem;
    if (rem >= den) {
      rem -= den;
      ++column;
    }
  }
};

// The walk of edge a -> b over the window's rows [first, end), or nothing
// when the edge is horizontal or crosses no row of the window. The boundary
// column of a row is found in closed form, so a walk that starts in the
// middle of the edge has exactly the columns of one that starts at its top.
bool MakeEdgeWalk(TPoint a, TPoint b, int64_t first, int64_t end, EdgeWalk& walk) {
  if (a.Y == b.Y) return false;
  if (a.Y > b.Y) std::swap(a, b);
  const int64_t firstRow = std::max<int64_t>(a.Y, first);
  const int64_t lastRow = std::min<int64_t>(int64_t(b.Y) - 1, end - 1);
  if (firstRow > lastRow) return false;

  const int64_t dx = int64_t(b.X) - a.X;
  const int64_t dy = int64_t(b.Y) - a.Y;
  const int64_t den = 2 * dy;
  const Int128 num = Int128(2 * (firstRow - a.Y) + 1) * dx - dy + den - 1;
  const Int128 q = FloorDiv(num, den);
  const int64_t step = 2 * dx;
  const int64_t stepColumns = int64_t(FloorDiv(step, den));
  walk = {firstRow, lastRow, a.X + int64_t(q), int64_t(num - q * den),
          den, stepColumns, step - stepColumns * den};
  return true;
}

// The pixel's four bytes as one word, stored column after column: the
// compiler writes several columns per instruction.
void FillSpan(uint8_t* row, int64_t from, int64_t to, const canvas_detail::PixelBytes& pixel) {
  uint32_t word;
  std::memcpy(&word, pixel.data(), 4);
  for (int64_t x = from; x < to; ++x) std::memcpy(row + 4 * x, &word, 4);
}

void FillEvenOdd(const TargetRows& rows, std::span<const TPoint> points,
                 const canvas_detail::PixelBytes& pixel) {
  const int64_t width = rows.width;
  // Kept from call to call on each thread: a frame draws up to millions of
  // small polygons, and these lists would otherwise be allocated for each.
  thread_local std::vector<EdgeWalk> edges;
  thread_local std::vector<EdgeWalk> active;
  thread_local std::vector<int64_t> columns;
  edges.clear();
  active.clear();
  for (std::size_t i = 0; i < points.size(); ++i) {
    EdgeWalk walk;
    if (MakeEdgeWalk(points[i], points[(i + 1) % points.size()], rows.first, rows.end, walk)) {
      edges.push_back(walk);
    }
  }
  if (edges.empty()) return;
  std::sort(edges.begin(), edges.end(),
            [](const EdgeWalk& l, const EdgeWalk& r) { return l.firstRow < r.firstRow; });

  std::size_t next = 0;
  for (int64_t y = edges.front().firstRow; next < edges.size() || !active.empty(); ++y) {
    if (active.empty()) y = std::max(y, edges[next].firstRow);
    while (next < edges.size() && edges[next].firstRow == y) active.push_back(edges[next++]);

    columns.clear();
    for (const EdgeWalk& e : active) columns.push_back(e.column);
    std::sort(columns.begin(), columns.end());
    uint8_t* row = rows.Row(y);
    // A closed polygon crosses a half-integer row an even number of times.
    for (std::size_t k = 0; k + 1 < columns.size(); k += 2) {
      const int64_t from = std::max<int64_t>(columns[k], 0);
      const int64_t to = std::min(columns[k + 1], width);
      FillSpan(row, from, to, pixel);
    }

    std::erase_if(active, [y](const EdgeWalk& e) { return e.lastRow == y; });
    for (EdgeWalk& e : active) e.NextRow();
  }
}

}  // namespace

void DrawPolygon(TBitmap& target, std::span<const TPoint> points, TColor color) {
  DrawPolygon(TargetRows::Whole(target), points, color);
}

void DrawPolygon(const TargetRows& rows, std::span<const TPoint> points, TColor color) {
  if (points.empty() || rows.Empty()) return;
  FillEvenOdd(rows, points, canvas_detail::PixelOf(color));
  for (std::size_t i = 0; i < points.size(); ++i) {
    DrawLine(rows, points[i], points[(i + 1) % points.size()], color);
  }
}

}  // namespace world3d
