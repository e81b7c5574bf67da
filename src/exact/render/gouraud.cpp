// Gouraud shading: a smooth face cut into a fan of triangles, each filled
// with colours interpolated between its corners in fixed point.
//
// GouraudFace lights nothing itself: Render has given every vertex its light
// level (Intensity) and screen position. The scan converter writes pixel
// bytes 0-2 straight into the rows of the drawing target and never touches
// byte 3. The row and column walk is shared with Phong shading
// (triangle_walk.h).
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "exact/render/cpu_features.h"
#include "exact/render/drawn_blocks.h"
#include "exact/render/face_drawers.h"
#include "exact/render/fan_face.h"
#include "exact/render/frame_pipeline.h"
#include "exact/render/gouraud_spans.h"
#include "exact/render/triangle_walk.h"
#include "exact/render/world_items.h"
#include "world3d/color.h"
#include "world3d/message.h"
#include "world3d/world.h"

namespace world3d {
namespace {

using gouraud_spans::Channels;
using triangle_walk::LowBits32;
using triangle_walk::Span;
using triangle_walk::TruncProductLow32;

// The colour of a span's first column: the cut-off columns left of the
// frame advance the colour by x0 steps (x0 <= 0), wrapping at 32 bits.
Channels SpanStart(const Span& span, const Channels& left, const Channels& step) {
  const uint32_t cut = span.clipped ? LowBits32(span.cutColumn) : 0u;
  Channels start;
  for (int i = 0; i < 3; ++i) start.value[i] = left.value[i] - step.value[i] * cut;
  return start;
}

void FillSpanPlain(uint8_t* row, const Span& span, const Channels& left, const Channels& right) {
  const Channels step = Channels::Between(left, right, span.reciprocalWidth);
  const Channels start = SpanStart(span, left, step);
  uint32_t blue = start.value[0];
  uint32_t green = start.value[1];
  uint32_t red = start.value[2];
  uint8_t* pixel = row + 4 * size_t(span.first);
  for (int32_t x = span.first; x <= span.last; ++x, pixel += 4) {
    pixel[0] = uint8_t(blue >> 23);
    pixel[1] = uint8_t(green >> 23);
    pixel[2] = uint8_t(red >> 23);
    blue += step.value[0];
    green += step.value[1];
    red += step.value[2];
  }
}

// The same pixels as whole little-endian 32-bit words: byte 3 is read and
// written back unchanged, bytes 0-2 get bits 23-30 of the channels. The
// channels are plain integer inductions, so the compiler computes several
// columns per instruction; the clones add AVX2 where the processor has it.
WORLD3D_AVX2_CLONES
void FillWords(uint8_t* pixel, int32_t count, uint32_t blue, uint32_t green, uint32_t red,
               uint32_t stepBlue, uint32_t stepGreen, uint32_t stepRed) {
  for (int32_t i = 0; i < count; ++i, pixel += 4) {
    uint32_t word;
    std::memcpy(&word, pixel, 4);
    word = (word & 0xFF000000u) | ((blue >> 23) & 0xFFu) | (((green >> 23) & 0xFFu) << 8) |
           (((red >> 23) & 0xFFu) << 16);
    std::memcpy(pixel, &word, 4);
    blue += stepBlue;
    green += stepGreen;
    red += stepRed;
  }
}

#if defined(__x86_64__)
// Sixteen pixels per pass with AVX-512: bytes 0-2 of each pixel are stored
// under a byte mask and byte 3 is not touched at all, so the frame is never
// read (a read of a row far from the cache stalls the fill; a store does
// not). The channels are the same wrapping 32-bit inductions, lane k
// starting k steps on.
using Lanes = uint32_t __attribute__((vector_size(64)));

__attribute__((target("avx512f,avx512bw"))) void FillWordsMasked(uint8_t* pixel, int32_t count,
                                                                 uint32_t blue, uint32_t green,
                                                                 uint32_t red, uint32_t stepBlue,
                                                                 uint32_t stepGreen,
                                                                 uint32_t stepRed) {
  const Lanes lane = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
  Lanes b = blue + lane * stepBlue;
  Lanes g = green + lane * stepGreen;
  Lanes r = red + lane * stepRed;
  for (int32_t i = 0; i < count; i += 16, pixel += 64) {
    const Lanes words = ((b >> 23) & 0xFFu) | ((g >> 23) & 0xFFu) << 8 | ((r >> 23) & 0xFFu) << 16;
    const int32_t left = count - i;
    const uint64_t pixels = left >= 16 ? ~uint64_t(0) : (uint64_t(1) << (4 * left)) - 1;
    _mm512_mask_storeu_epi8(pixel, __mmask64(pixels & 0x7777777777777777u), __m512i(words));
    b += 16u * stepBlue;
    g += 16u * stepGreen;
    r += 16u * stepRed;
  }
}

bool MaskedStoresAvailable() { return cpu_features::HasAvx512Bw(); }
#else
bool MaskedStoresAvailable() { return false; }
void FillWordsMasked(uint8_t* pixel, int32_t count, uint32_t blue, uint32_t green, uint32_t red,
                     uint32_t stepBlue, uint32_t stepGreen, uint32_t stepRed) {
  FillWords(pixel, count, blue, green, red, stepBlue, stepGreen, stepRed);
}
#endif

// The whole-word forms: `masked` picks the AVX-512 one.
template <bool masked>
void FillSpanWords(uint8_t* row, const Span& span, const Channels& left, const Channels& right) {
  if constexpr (std::endian::native != std::endian::little) {
    FillSpanPlain(row, span, left, right);
  } else {
    const Channels step = Channels::Between(left, right, span.reciprocalWidth);
    const Channels start = SpanStart(span, left, step);
    (masked ? FillWordsMasked : FillWords)(row + 4 * size_t(span.first), span.last - span.first + 1,
                                           start.value[0], start.value[1], start.value[2],
                                           step.value[0], step.value[1], step.value[2]);
  }
}

using SpanFill = void (*)(uint8_t*, const Span&, const Channels&, const Channels&);

SpanFill FillOf(gouraud_spans::Path path) {
  if (path == gouraud_spans::Path::Words) return FillSpanWords<false>;
  if (path == gouraud_spans::Path::Fast) {
    return MaskedStoresAvailable() ? FillSpanWords<true> : FillSpanWords<false>;
  }
  return FillSpanPlain;
}

}  // namespace

PixelBox gouraud_spans::FillTriangle(const TGouraudTriangle& triangle, int32_t maxX, int32_t maxY,
                                     const TargetRows& rows, Path path) {
  return triangle_walk::WalkTriangle<Channels>(triangle, maxX, maxY, rows, FillOf(path));
}

void gouraud_spans::DrawRows(const Prepared& triangle, Cursor& cursor, const TargetRows& rows) {
  static const SpanFill fill = FillOf(Path::Fast);
  cursor.MoveTo(triangle, rows.first);
  cursor.Run(triangle, rows, fill, nullptr);
}

namespace {

// GouraudPoly's guarded step, for a triangle of a face.
void SubmitTriangle(FramePipeline& pipeline, int32_t maxX, int32_t maxY,
                    const TGouraudTriangle& triangle) {
  Guarded("Exception in GouraudPoly Method", [&] {
    pipeline.SubmitGouraud(gouraud_spans::Prepare(triangle, maxX, maxY, pipeline.TargetWidth()));
  });
}

}  // namespace

void T3DWorld::GouraudPoly(int32_t MaxX, int32_t MaxY, TGouraudTriangle Triangle) {
  SubmitTriangle(*pipeline_, MaxX, MaxY, Triangle);
}

namespace {

// Gouraud shading's part of a face's fan (fan_face.h): each corner coloured
// from its vertex's light level, the colour interpolated across the triangle.
class GouraudFan {
 public:
  using Triangle = TGouraudTriangle;
  static constexpr const char* kFaceGuard = "Exception in World GouraudFace Method";

  GouraudFan(T3DWorld&, FramePipeline& pipeline, T3DModel& model, TFace& face, long double factor)
      : pipeline_(pipeline), model_(model), face_(face), factor_(factor) {}

  // The corner's lightness passes through the face's Lightness byte, which
  // is thus left at the last vertex's Intensity.
  void Fill(TGouraudVertex& slot, size_t position) const {
    const TVertex& vertex = world_items::VertexAt(model_, face_.Vertices[position]);
    face_.Lightness = vertex.Intensity;
    slot.Color = HSLToRGB({face_.Hue, face_.Lightness, face_.Saturation});
    slot.X = static_cast<float>(factor_ * vertex.ScreenX);
    slot.Y = static_cast<float>(factor_ * vertex.ScreenY);
  }

  void Submit(int32_t maxX, int32_t maxY, const TGouraudTriangle& triangle) const {
    SubmitTriangle(pipeline_, maxX, maxY, triangle);
  }

 private:
  FramePipeline& pipeline_;
  T3DModel& model_;
  TFace& face_;
  long double factor_;
};

}  // namespace

void DrawGouraudFace(T3DWorld& world, FramePipeline& pipeline, const FrameSettings& frame,
                     int32_t modelIndex, int32_t faceIndex) {
  fan_face::Draw<GouraudFan>(world, pipeline, frame, modelIndex, faceIndex);
}

void T3DWorld::GouraudFace(int32_t ModelIndex, int32_t FaceIndex) {
  DrawGouraudFace(*this, *pipeline_, pipeline_->Settings(), ModelIndex, FaceIndex);
}

}  // namespace world3d
