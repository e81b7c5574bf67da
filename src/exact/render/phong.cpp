// Phong shading: a smooth face cut into a fan of triangles whose edges carry
// the vertex normal and the vertex-to-light vector; every pixel normalises
// both and takes its lightness from their dot product.
//
// Per-pixel light only: no specular term, nothing cached or tabulated. The
// scan converter writes all four bytes of a pixel (byte 3 becomes 0). The row
// and column walk is shared with Gouraud shading (triangle_walk.h).
#include <array>
#include <cmath>
#include <cstdint>

#include "exact/render/drawn_blocks.h"
#include "exact/render/face_drawers.h"
#include "exact/render/fan_face.h"
#include "exact/render/frame_pipeline.h"
#include "exact/render/phong_pixels.h"
#include "exact/render/phong_spans.h"
#include "exact/render/triangle_walk.h"
#include "exact/render/world_items.h"
#include "world3d/color.h"
#include "world3d/message.h"
#include "world3d/world.h"

namespace world3d {
namespace {

using phong_spans::Componentwise;
using phong_spans::LightVectors;
using triangle_walk::Span;

// Moves both vectors back by the columns cut off left of the frame.
LightVectors StartOfSpan(const LightVectors& left, const LightVectors& step, const Span& span) {
  if (!span.clipped) return left;
  const long double cut = span.cutColumn;
  auto back = [cut](float v, float d) { return v - cut * d; };
  return {Componentwise(left.normal, step.normal, back),
          Componentwise(left.light, step.light, back)};
}

void FillSpanPlain(uint8_t* row, const Span& span, const LightVectors& left,
                   const LightVectors& right, const phong_spans::Light& light) {
  const LightVectors step = LightVectors::Between(left, right, span.reciprocalWidth);
  LightVectors at = StartOfSpan(left, step, span);
  uint8_t* pixel = row + 4 * size_t(span.first);
  for (int32_t x = span.first; x <= span.last; ++x, pixel += 4) {
    const uint8_t level =
        phong_pixels::PlainLightness(at.normal, at.light, light.diffuse, light.ambient);
    const auto rgb = uint32_t(HSLToRGB({light.hue, level, light.saturation}));
    pixel[0] = uint8_t(rgb);
    pixel[1] = uint8_t(rgb >> 8);
    pixel[2] = uint8_t(rgb >> 16);
    pixel[3] = 0;
    at.Add(step);
  }
}

// The same pixels, eight at a time (phong_pixels::ShadeSpan).
void FillSpanFast(uint8_t* row, const Span& span, const LightVectors& left,
                  const LightVectors& right, const phong_spans::Light& light) {
  const LightVectors step = LightVectors::Between(left, right, span.reciprocalWidth);
  const LightVectors at = StartOfSpan(left, step, span);
  phong_pixels::ShadeSpan(at.normal, at.light, step.normal, step.light,
                          int64_t(span.last) - span.first + 1,
                          light, row + 4 * size_t(span.first));
}

// The span fill of `path` for the pixels of `light`.
auto FillOf(phong_spans::Path path, const phong_spans::Light& light) {
  const bool fast = path == phong_spans::Path::Fast && phong_pixels::ShadeSpanAvailable();
  return [fast, light](int64_t, uint8_t* row, const Span& span, const LightVectors& left,
                       const LightVectors& right) {
    if (fast) {
      FillSpanFast(row, span, left, right, light);
    } else {
      FillSpanPlain(row, span, left, right, light);
    }
  };
}

}  // namespace

PixelBox phong_spans::FillTriangle(const TPhongTriangle& triangle, int32_t maxX, int32_t maxY,
                                   const TargetRows& rows, const Light& light, Path path) {
  return triangle_walk::WalkTriangle<LightVectors>(triangle, maxX, maxY, rows,
                                                   FillOf(path, light));
}

void phong_spans::DrawRows(const Prepared& triangle, const Light& light, Cursor& cursor,
                           const TargetRows& rows) {
  auto fill = FillOf(Path::Fast, light);
  cursor.MoveTo(triangle, rows.first);
  cursor.Run(triangle, rows, fill, nullptr);
}

namespace {

// PhongPoly's guarded step, for a triangle of a face.
void SubmitTriangle(FramePipeline& pipeline, int32_t maxX, int32_t maxY,
                    const TPhongTriangle& triangle, const phong_spans::Light& light) {
  Guarded("Exception in World PhongPoly Method", [&] {
    pipeline.SubmitPhong(phong_spans::Prepare(triangle, maxX, maxY, pipeline.TargetWidth()),
                         light);
  });
}

}  // namespace

void T3DWorld::PhongPoly(int32_t MaxX, int32_t MaxY, TPhongTriangle Triangle, uint8_t AHue,
                         uint8_t ASaturation, uint8_t ADiffuse, uint8_t AAmbient) {
  SubmitTriangle(*pipeline_, MaxX, MaxY, Triangle, {AHue, ASaturation, ADiffuse, AAmbient});
}

namespace {

// Phong shading's part of a face's fan (fan_face.h): each corner carries its
// vertex's normal and vertex-to-light vector, and every pixel is lit from
// them with the face's hue, saturation and the world's light levels.
class PhongFan {
 public:
  using Triangle = TPhongTriangle;
  static constexpr const char* kFaceGuard = "Exception in World PhongFace Method";

  PhongFan(T3DWorld& world, FramePipeline& pipeline, T3DModel& model, const TFace& face,
           long double factor)
      : world_(world),
        pipeline_(pipeline),
        model_(model),
        face_(face),
        factor_(factor),
        light_{face.Hue, face.Saturation, world.Diffuse, world.Ambient} {}

  void Fill(TPhongVertex& slot, size_t position) const {
    const TVertex& vertex = world_items::VertexAt(model_, face_.Vertices[position]);
    slot.X = static_cast<float>(factor_ * vertex.ScreenX);
    slot.Y = static_cast<float>(factor_ * vertex.ScreenY);
    slot.Normal = VectorToSingle(vertex.Normal);
    slot.Light = VectorToSingle(SubVectors(world_.LightPos, vertex.Position));
  }

  void Submit(int32_t maxX, int32_t maxY, const TPhongTriangle& triangle) const {
    SubmitTriangle(pipeline_, maxX, maxY, triangle, light_);
  }

 private:
  T3DWorld& world_;
  FramePipeline& pipeline_;
  T3DModel& model_;
  const TFace& face_;
  long double factor_;
  phong_spans::Light light_;
};

}  // namespace

void DrawPhongFace(T3DWorld& world, FramePipeline& pipeline, const FrameSettings& frame,
                   int32_t modelIndex, int32_t faceIndex) {
  fan_face::Draw<PhongFan>(world, pipeline, frame, modelIndex, faceIndex);
}

void T3DWorld::PhongFace(int32_t ModelIndex, int32_t FaceIndex) {
  DrawPhongFace(*this, *pipeline_, pipeline_->Settings(), ModelIndex, FaceIndex);
}

}  // namespace world3d
