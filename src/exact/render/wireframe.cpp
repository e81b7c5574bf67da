// Wireframe mode: every edge of every model not wholly outside the frustum,
// drawn far to near as an anti-aliased line of the model's colour.
//
// No lighting, no back-face culling, no face data. DrawEdge blends sloped
// edges straight into the drawing target's rows (a Wu-style line two pixels
// thick, no special end points) and hands horizontal and vertical ones to
// the canvas line, which needs no blending. Within Render the edges of a
// large scene are handed to the frame's plan in chunks on the world's
// threads.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "exact/render/canvas.h"
#include "exact/render/drawn_blocks.h"
#include "exact/render/face_chunks.h"
#include "exact/render/frame_pipeline.h"
#include "exact/render/limits.h"
#include "exact/render/round_half_even.h"
#include "exact/render/visible_sort.h"
#include "exact/render/wireframe_edges.h"
#include "exact/render/world_items.h"
#include "world3d/message.h"
#include "world3d/world.h"

namespace world3d {
namespace {

// An edge with an end point beyond this band is skipped whole (limits.h).
constexpr long double kEndPointBand = limits::kEdgeEndPointBand;

// Round(screen) shl shift as a pixel of the drawing target; false when the
// position is not a finite number or lies outside the band.
bool EndPoint(float screen, uint8_t shift, int32_t& pixel) {
  // Exact either way: a rounded float times a power of two.
  const long double rounded = RoundHalfEven(screen);
  const long double scaled = shift < 32 ? rounded * (1u << shift) : std::ldexp(rounded, shift);
  if (!(std::fabs(scaled) <= kEndPointBand)) return false;
  pixel = int32_t(scaled);
  return true;
}

bool EdgeInsideFrustum(const TCamera& camera, const TVector& p1, const TVector& p2) {
  for (uint8_t plane = 0; plane < 6; ++plane) {
    if (!camera.InsidePlane(plane, p1) && !camera.InsidePlane(plane, p2)) return false;
  }
  return true;
}

// Colour byte c over pixel byte b with weight w/65536 (w in 0..65536): both
// products stay below 255 x 65536, so the unsigned sum cannot wrap.
inline uint8_t Blend(uint32_t c, uint32_t b, uint32_t w) {
  return uint8_t((c * w + b * (65536u - w)) >> 16);
}

struct LineColour {
  uint8_t blue, green, red;
};

inline void BlendPixel(uint8_t* pixel, const LineColour& colour, uint32_t weight) {
  pixel[0] = Blend(colour.blue, pixel[0], weight);
  pixel[1] = Blend(colour.green, pixel[1], weight);
  pixel[2] = Blend(colour.red, pixel[2], weight);
}

// The walk of a sloped edge along its major axis (columns of a shallow edge,
// rows of a steep one). `t` is the minor-axis position in 16.16 fixed point:
// it starts at the first end point's minor coordinate x 65536 and moves by
// `step` per major step. It is held in 64 bits: for end points within 32767
// pixels of the origin it never leaves the int32 range, so the result is that
// of a 32-bit position; beyond that a 32-bit position would wrap round and
// put pieces of the line in rows (columns) far from where it runs.
struct MajorWalk {
  int64_t first;  // major coordinate of the first end point
  int64_t last;   // major coordinate of the other end point, clamped to the target
  int64_t t;      // minor position at `first`, 16.16
  int64_t step;   // +-k, |k| <= 65536
};

// floor(a / b) for b > 0 (|a| < 2^62 here).
int64_t FloorDiv(int64_t a, int64_t b) {
  const int64_t q = a / b;
  return (a % b != 0 && a < 0) ? q - 1 : q;
}

// Calls plot(major, minor, fraction) for every major coordinate from
// max(first, from) to min(last, to): the positions before it are jumped over
// in closed form, t + n * step, exact in integers.
template <class Plot>
void Walk(const MajorWalk& walk, int64_t from, int64_t to, Plot plot) {
  int64_t major = std::max(walk.first, from);
  const int64_t last = std::min(walk.last, to);
  if (last < major) return;
  int64_t t = walk.t + (major - walk.first) * walk.step;
  for (; major <= last; ++major, t += walk.step) plot(major, t >> 16, uint32_t(t & 65535));
}

// The major coordinates (from, to) at which the minor pixel t >> 16 lies in
// lo .. hi: the minor position is monotone along the walk, so they form one
// interval, found by two floor divisions.
std::pair<int64_t, int64_t> MajorsWithMinorIn(const MajorWalk& walk, int64_t lo, int64_t hi) {
  const int64_t low = lo * 65536 - walk.t;             // t - t0 >= low
  const int64_t high = (hi + 1) * 65536 - 1 - walk.t;  // t - t0 <= high
  if (walk.step == 0) {
    return low <= 0 && 0 <= high ? std::pair{walk.first, walk.last} : std::pair{int64_t(1), int64_t(0)};
  }
  if (walk.step > 0) {
    return {walk.first - FloorDiv(-low, walk.step), walk.first + FloorDiv(high, walk.step)};
  }
  const int64_t down = -walk.step;
  return {walk.first - FloorDiv(high, down), walk.first + FloorDiv(-low, down)};
}

}  // namespace

namespace wireframe_edges {

// Blends the pixels of one sloped edge that lie in the rows of `rows`; the
// pixels and the order of the blends are those of the whole edge.
void DrawSloped(const TargetRows& rows, const Edge& edge) {
  const int64_t dx = std::llabs(int64_t(edge.x2) - edge.x1);
  const int64_t dy = std::llabs(int64_t(edge.y2) - edge.y1);
  const LineColour colour{edge.blue, edge.green, edge.red};
  const int64_t lastColumn = int64_t(edge.width) - 1;
  const int64_t lastRow = int64_t(edge.height) - 1;
  auto blend = [&](int64_t y, int64_t x, uint32_t weight) {
    if (y >= rows.first && y < rows.end) BlendPixel(rows.Row(y) + 4 * x, colour, weight);
  };

  if (dy < dx) {
    // Shallow: one column at a time, left end point first; the row moves by
    // k = dy * 65536 / dx (0 <= k < 65536, the product taken in 64 bits).
    // A column writes rows r and r + 1: only the columns whose r lies in
    // first - 1 .. end - 1 reach the window.
    const bool firstIsLeft = edge.x1 <= edge.x2;
    const int64_t xs = firstIsLeft ? edge.x1 : edge.x2, xe = firstIsLeft ? edge.x2 : edge.x1;
    const int64_t ys = firstIsLeft ? edge.y1 : edge.y2, ye = firstIsLeft ? edge.y2 : edge.y1;
    const int64_t k = dy * 65536 / dx;
    const MajorWalk walk{xs, std::min(xe, lastColumn), ys * 65536, ye > ys ? k : -k};
    const auto [from, to] = MajorsWithMinorIn(walk, rows.first - 1, rows.end - 1);
    Walk(walk, std::max<int64_t>(from, 0), to, [&](int64_t x, int64_t row, uint32_t fraction) {
      if (row < 0 || row > lastRow - 1) return;
      blend(row, x, 65536 - fraction);
      blend(row + 1, x, fraction);
    });
  } else {
    // Steep (the diagonal included): one row at a time, upper end point
    // first; the column moves by k = dx * 65536 / dy (0 < k <= 65536).
    const bool firstIsUpper = edge.y1 <= edge.y2;
    const int64_t ys = firstIsUpper ? edge.y1 : edge.y2, ye = firstIsUpper ? edge.y2 : edge.y1;
    const int64_t xs = firstIsUpper ? edge.x1 : edge.x2, xe = firstIsUpper ? edge.x2 : edge.x1;
    const int64_t k = dx * 65536 / dy;
    Walk({ys, std::min(ye, lastRow), xs * 65536, xe > xs ? k : -k},
         std::max<int64_t>(rows.first, 0), rows.end - 1,
         [&](int64_t y, int64_t column, uint32_t fraction) {
           if (column < 0 || column > lastColumn - 1) return;
           uint8_t* pixel = rows.Row(y) + 4 * column;
           BlendPixel(pixel, colour, 65536 - fraction);
           BlendPixel(pixel + 4, colour, fraction);
         });
  }
}

void Draw(const TargetRows& rows, const Edge& edge) {
  if (rows.Empty()) return;
  if (edge.x1 == edge.x2 || edge.y1 == edge.y2) {
    const TColor pen = edge.blue * 65536 + edge.green * 256 + edge.red;
    DrawLine(rows, {edge.x1, edge.y1}, {edge.x2, edge.y2}, pen);
    return;
  }
  DrawSloped(rows, edge);
}

}  // namespace wireframe_edges

void T3DWorld::DrawEdge(int32_t AX1, int32_t AY1, int32_t AX2, int32_t AY2, int32_t AWidth,
                        int32_t AHeight, uint8_t ARed, uint8_t AGreen, uint8_t ABlue) {
  const wireframe_edges::Edge edge{AX1, AY1, AX2, AY2, AWidth, AHeight, ARed, AGreen, ABlue};
  // A sloped edge blends into the rows of the drawing target, so its
  // target size must not exceed the drawing target's.
  if (AX1 != AX2 && AY1 != AY2 &&
      (AWidth > pipeline_->TargetWidth() ||
       int64_t(AHeight) > int64_t(pipeline_->TargetHeight()))) {
    throw GuardFault("edge target larger than the drawing target");
  }
  pipeline_->SubmitEdge(edge);
}

void T3DWorld::RenderWireframe() {
  Guarded("Exception in World RenderWireframe Method", [&] {
    TVisibleIndexArray list;
    for (size_t j = 0; j < Models.size(); ++j) {
      T3DModel& model = world_items::ModelAt(*this, int32_t(j));
      const TSphereVisibility visibility = Camera.SphereVisibility(model.BoundingSphere);
      if (visibility == SphereOutside) continue;
      for (TVertex& vertex : model.Vertices) {
        vertex.ViewPos = SubVectors(vertex.Position, Camera.Position);
        Camera.ToCameraSpace(vertex.ViewPos);
        TScreenPoint screen{vertex.ScreenX, vertex.ScreenY};
        PerspectiveProject(vertex.ViewPos, screen);
        vertex.ScreenX = screen.X;
        vertex.ScreenY = screen.Y;
      }
      for (size_t e = 0; e < model.Edges.size(); ++e) {
        const TVertex& v1 = world_items::VertexAt(model, model.Edges[e].V1);
        const TVertex& v2 = world_items::VertexAt(model, model.Edges[e].V2);
        if (visibility == SphereCrossing && !EdgeInsideFrustum(Camera, v1.Position, v2.Position)) continue;
        const TVector middle = MidPoint(v1.ViewPos, v2.ViewPos);
        list.push_back({int32_t(j), int32_t(e), DotProduct(middle, middle)});
      }
    }
    if (list.empty()) return;
    visible_sort::SortByDepth(list);

    const uint8_t shift = pipeline_->Shift();
    const int32_t width = int32_t(uint32_t(Viewport.Right) << shift);
    const int32_t height = int32_t(uint32_t(Viewport.Bottom) << shift);
    // Far to near: the list from its end.
    const std::size_t count = list.size();
    auto submit = [&](std::size_t begin, std::size_t end) {
      for (std::size_t k = begin; k < end; ++k) {
        const TVisibleIndex& entry = list[count - 1 - k];
        T3DModel& model = world_items::ModelAt(*this, entry.ModelIndex);
        const TEdge& edge = model.Edges[size_t(entry.ItemIndex)];
        const TVertex& v1 = world_items::VertexAt(model, edge.V1);
        const TVertex& v2 = world_items::VertexAt(model, edge.V2);
        int32_t x1, y1, x2, y2;
        if (!EndPoint(v1.ScreenX, shift, x1) || !EndPoint(v1.ScreenY, shift, y1) ||
            !EndPoint(v2.ScreenX, shift, x2) || !EndPoint(v2.ScreenY, shift, y2)) {
          continue;
        }
        const auto colour = uint32_t(model.Color);
        DrawEdge(x1, y1, x2, y2, width, height, uint8_t(colour >> 16), uint8_t(colour >> 8),
                 uint8_t(colour));
      }
    };
    // Within Render, many edges are handed over in chunks on the world's
    // threads (chunked as faces are), joined in this order.
    WorkerPool* pool = pipeline_->Planning() && face_chunks::Pooled(*this, count)
                           ? pipeline_->Pool()
                           : nullptr;
    if (pool) {
      pipeline_->PlanInChunks(*pool, count, face_chunks::Size(*this, count), submit);
    } else {
      submit(0, count);
    }
  });
}

}  // namespace world3d
