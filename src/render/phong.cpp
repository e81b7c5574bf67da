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

#include "geometry/color.h"
#include "geometry/message.h"
#include "render/triangle_walk.h"
#include "render/world.h"
#include "render/world_items.h"

namespace world3d {
namespace {

using triangle_walk::Span;

// Each component rounded to a Single once, from a long double expression.
template <class Combine>
TVectorS Componentwise(const TVectorS& a, const TVectorS& b, Combine combine) {
  return {static_cast<float>(combine(a.X, b.X)), static_cast<float>(combine(a.Y, b.Y)),
          static_cast<float>(combine(a.Z, b.Z))};
}

// (lower - upper) * r per component; r is the reciprocal of the distance.
TVectorS StepBetween(const TVectorS& from, const TVectorS& to, float r) {
  return Componentwise(from, to, [r](float f, float t) {
    return (static_cast<long double>(t) - f) * r;
  });
}

// What a Phong edge carries: the interpolated normal and light vector.
struct LightVectors {
  TVectorS normal;
  TVectorS light;

  static LightVectors At(const TPhongVertex& corner) { return {corner.Normal, corner.Light}; }

  static LightVectors PerRow(const TPhongVertex& upper, const TPhongVertex& lower, float r) {
    return Between(At(upper), At(lower), r);
  }

  static LightVectors Between(const LightVectors& from, const LightVectors& to, float r) {
    return {StepBetween(from.normal, to.normal, r), StepBetween(from.light, to.light, r)};
  }

  // One float addition per component, as Single + Single rounds the same in
  // float as in long double.
  void Add(const LightVectors& step) {
    normal.X += step.normal.X;
    normal.Y += step.normal.Y;
    normal.Z += step.normal.Z;
    light.X += step.light.X;
    light.Y += step.light.Y;
    light.Z += step.light.Z;
  }

  // start + n * step per component (closed form, for edges far above the frame).
  static LightVectors Jumped(const LightVectors& start, const LightVectors& step, long double n) {
    auto along = [n](float s, float d) { return s + n * d; };
    return {Componentwise(start.normal, step.normal, along),
            Componentwise(start.light, step.light, along)};
  }
};

// UnitVectorS without its message: the same length, reciprocal and scaling,
// false where UnitVectorS would report a failure (zero length, or a
// reciprocal beyond the Single range).
bool UnitDirection(const TVectorS& v, TVectorS& unit) {
  const float length = VectorLengthS(v);
  if (length == 0.0f) return false;
  const auto reciprocal = static_cast<float>(1.0L / length);
  if (std::isinf(reciprocal)) return false;
  unit = ScaleVectorS(v, reciprocal);
  return true;
}

// Lightness of one pixel: min(255, Round(diffuse * d + ambient)) for a
// facing pixel, ambient otherwise (d negative or not a number). A running
// vector of zero length has no direction; such a pixel gets ambient without a
// message, the level a zero vector gives through DotProductS. (A message per
// pixel would bury the user in message boxes.)
uint8_t LightnessAt(const LightVectors& at, uint8_t diffuse, uint8_t ambient) {
  TVectorS n, l;
  if (!UnitDirection(at.normal, n) || !UnitDirection(at.light, l)) return ambient;
  const float d = DotProductS(n, l);
  if (!(d >= 0.0f)) return ambient;
  const long double level = std::nearbyint(static_cast<long double>(diffuse) * d + ambient);
  return level > 255.0L ? 255 : uint8_t(level);
}

// Moves both vectors back by the columns cut off left of the frame.
LightVectors StartOfSpan(const LightVectors& left, const LightVectors& step, const Span& span) {
  if (!span.clipped) return left;
  const long double cut = span.cutColumn;
  auto back = [cut](float v, float d) { return v - cut * d; };
  return {Componentwise(left.normal, step.normal, back),
          Componentwise(left.light, step.light, back)};
}

}  // namespace

void T3DWorld::PhongPoly(int32_t MaxX, int32_t MaxY, TPhongTriangle Triangle, uint8_t AHue,
                         uint8_t ASaturation, uint8_t ADiffuse, uint8_t AAmbient) {
  Guarded("Exception in World PhongPoly Method", [&] {
    auto fillSpan = [&](uint8_t* row, const Span& span, const LightVectors& left,
                        const LightVectors& right) {
      const LightVectors step = LightVectors::Between(left, right, span.reciprocalWidth);
      LightVectors at = StartOfSpan(left, step, span);
      uint8_t* pixel = row + 4 * size_t(span.first);
      for (int32_t x = span.first; x <= span.last; ++x, pixel += 4) {
        const auto rgb = uint32_t(HSLToRGB({AHue, LightnessAt(at, ADiffuse, AAmbient), ASaturation}));
        pixel[0] = uint8_t(rgb);
        pixel[1] = uint8_t(rgb >> 8);
        pixel[2] = uint8_t(rgb >> 16);
        pixel[3] = 0;
        at.Add(step);
      }
    };
    triangle_walk::WalkTriangle<LightVectors>(Triangle, MaxX, MaxY, Scanlines,
                                              DrawingTarget().Width(), fillSpan);
  });
}

void T3DWorld::PhongFace(int32_t ModelIndex, int32_t FaceIndex) {
  Guarded("Exception in World PhongFace Method", [&] {
    T3DModel& model = world_items::ModelAt(*this, ModelIndex);
    const TFace& face = world_items::FaceAt(model, FaceIndex);
    const size_t count = face.Vertices.size();

    auto fill = [&](TPhongVertex& slot, size_t position) {
      const TVertex& vertex = world_items::VertexAt(model, face.Vertices[position]);
      slot.X = static_cast<float>(static_cast<long double>(SuperFactor) * vertex.ScreenX);
      slot.Y = static_cast<float>(static_cast<long double>(SuperFactor) * vertex.ScreenY);
      slot.Normal = VectorToSingle(vertex.Normal);
      slot.Light = VectorToSingle(SubVectors(LightPos, vertex.Position));
    };

    // The same fan as Gouraud shading: (0, 1, 2), (0, 2, 3), ...
    TPhongTriangle slots{};
    if (count >= 1) fill(slots[0], 0);
    if (count >= 2) fill(slots[1], 1);
    if (count < 3) return;
    const int32_t maxX = triangle_walk::LastIndex(Viewport.Right, SuperShift);
    const int32_t maxY = triangle_walk::LastIndex(Viewport.Bottom, SuperShift);
    for (size_t j = 0; j + 3 <= count; ++j) {
      fill(slots[j % 2 == 0 ? 2 : 1], j + 2);
      PhongPoly(maxX, maxY, slots, face.Hue, face.Saturation, Diffuse, Ambient);
    }
  });
}

}  // namespace world3d
