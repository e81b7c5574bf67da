// FlatFace: one face lit once as a whole and drawn as a single-coloured
// polygon (fill and outline) through the canvas of the drawing target. It
// does not interpolate anything across the face; Gouraud and Phong do.
#include <cmath>
#include <vector>

#include "exact/render/canvas.h"
#include "exact/render/drawn_blocks.h"
#include "exact/render/face_drawers.h"
#include "exact/render/frame_pipeline.h"
#include "exact/render/frame_settings.h"
#include "exact/render/limits.h"
#include "exact/render/round_half_even.h"
#include "exact/render/world_items.h"
#include "world3d/color.h"
#include "world3d/message.h"
#include "world3d/world.h"

namespace world3d {
namespace {

// Trunc(Diffuse * d) + Ambient, limited to 255; d below 0 or NaN counts as 0.
// The product is exact in long double; one of 256 or more saturates before
// any conversion, so a huge or infinite d never reaches an integer type.
uint8_t FaceLightness(double d, uint8_t diffuse, uint8_t ambient) {
  if (!(d >= 0.0)) d = 0.0;
  const long double lit = static_cast<long double>(diffuse) * d;
  if (std::isnan(lit)) return ambient;  // Diffuse 0 times an infinite d adds no light
  if (lit >= 256.0L) return 255;
  const int64_t level = int64_t(lit) + ambient;
  return uint8_t(level < 255 ? level : 255);
}

// Corners beyond this square are clipped before they are rounded (limits.h).
constexpr long double kGuardBand = limits::kPolygonGuardBand;

struct Corner {
  long double x;
  long double y;
};

// Sutherland-Hodgman against one side of the guard square: keeps the part of
// the polygon where sign * coordinate <= kGuardBand. Outside excursions are
// replaced by stretches along the square's side, which changes nothing for
// points strictly inside it under the even-odd rule.
std::vector<Corner> ClipSide(const std::vector<Corner>& in, bool alongX, long double sign) {
  std::vector<Corner> out;
  auto value = [&](const Corner& c) { return sign * (alongX ? c.x : c.y); };
  for (std::size_t i = 0; i < in.size(); ++i) {
    const Corner& a = in[i];
    const Corner& b = in[(i + 1) % in.size()];
    const bool aInside = value(a) <= kGuardBand;
    const bool bInside = value(b) <= kGuardBand;
    if (aInside) out.push_back(a);
    if (aInside != bInside) {
      const long double t = (kGuardBand - value(a)) / (value(b) - value(a));
      const long double edge = sign * kGuardBand;
      out.push_back(alongX ? Corner{edge, a.y + t * (b.y - a.y)}
                           : Corner{a.x + t * (b.x - a.x), edge});
    }
  }
  return out;
}

// The polygon's points from the screen positions screen(i), i < count, into
// `points`: Round(factor * X) and likewise for Y, the product in long
// double, halves to even. Far corners (faces that cross the camera plane
// project there) are handled soundly:
// - a corner that is not finite (NaN or infinite) has no place on the
//   target, and the face is skipped (no points);
// - finite corners beyond the guard band are clipped to the band's square
//   in long double first, then rounded, so nothing is converted out of range.
template <class Screen>
void PolygonPoints(uint8_t factor, std::size_t count, Screen&& screen,
                   std::vector<TPoint>& points) {
  // Kept from face to face on each thread: a frame sets up to millions of
  // faces, and this list would otherwise be allocated for each.
  thread_local std::vector<Corner> corners;
  corners.clear();
  points.clear();
  bool farOut = false;
  for (std::size_t i = 0; i < count; ++i) {
    const TScreenPoint at = screen(i);
    const Corner c{static_cast<long double>(factor) * at.X,
                   static_cast<long double>(factor) * at.Y};
    if (!std::isfinite(c.x) || !std::isfinite(c.y)) return;
    farOut = farOut || std::fabs(c.x) > kGuardBand || std::fabs(c.y) > kGuardBand;
    corners.push_back(c);
  }
  if (farOut) {
    for (long double sign : {1.0L, -1.0L}) {
      corners = ClipSide(corners, true, sign);
      corners = ClipSide(corners, false, sign);
    }
  }
  for (const Corner& c : corners) {
    points.push_back({int32_t(RoundHalfEven(c.x)), int32_t(RoundHalfEven(c.y))});
  }
}

// The face's own corners, each checked as it is reached.
void PolygonPoints(uint8_t factor, T3DModel& model, const TFace& face,
                   std::vector<TPoint>& points) {
  PolygonPoints(
      factor, face.Vertices.size(),
      [&](std::size_t i) {
        const TVertex& vertex = world_items::VertexAt(model, face.Vertices[i]);
        return TScreenPoint{vertex.ScreenX, vertex.ScreenY};
      },
      points);
}

}  // namespace

void DrawFlatFace(T3DWorld& world, FramePipeline& pipeline, const FrameSettings& frame,
                  int32_t modelIndex, int32_t faceIndex) {
  Guarded("Exception in World FlatFace Method", [&] {
    T3DModel& model = world_items::ModelAt(world, modelIndex);
    TFace& face = world_items::FaceAt(model, faceIndex);

    const TVector toLight = UnitVector(SubVectors(world.LightPos, face.Center));
    face.Lightness = FaceLightness(DotProduct(face.Normal, toLight), world.Diffuse, world.Ambient);
    const TColor color = RGBToColor(HSLToRGB({face.Hue, face.Lightness, face.Saturation}));

    // Kept from face to face on each thread, as the corners above.
    thread_local std::vector<TPoint> points;
    PolygonPoints(frame.factor, model, face, points);
    pipeline.SubmitPolygon(points, color);
  });
}

void T3DWorld::FlatFace(int32_t ModelIndex, int32_t FaceIndex) {
  DrawFlatFace(*this, *pipeline_, pipeline_->Settings(), ModelIndex, FaceIndex);
}

}  // namespace world3d
