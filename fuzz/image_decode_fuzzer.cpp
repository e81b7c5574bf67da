// Fuzz target: image decoding on any bytes (PNG and JPEG headers and
// bodies, well formed or not, declaring any size), then the texture made
// from what decodes and read at coordinates and levels taken from the
// input. Checks: a refusal leaves the image empty with a reason; a decoded
// image holds exactly its texels; every read is a colour within 0..255.
// Seeds, small images of each kind, in corpus/image_decode.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string>

#include "engine/texture/image_decoding.h"
#include "engine/texture/texture_sampling.h"

namespace {

// Small enough that a bomb is refused, large enough for real seeds.
constexpr uint64_t kBudget = 16u << 20;

float FloatAt(const uint8_t* data, std::size_t size, std::size_t at) {
  float f = 0.5f;
  if (at < size && size - at >= sizeof f) std::memcpy(&f, data + at, sizeof f);
  return f;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  using namespace world3d;
  TTextureData image;
  std::string reason;
  if (!DecodeImage(std::span<const uint8_t>(data, size), kBudget, image, reason)) {
    if (reason.empty() || !image.Pixels.empty()) std::abort();
    return 0;
  }
  if (image.Pixels.size() != std::size_t(image.Width) * std::size_t(image.Height) * 4) std::abort();
  const auto texture = TTexture::Make(std::move(image));
  for (std::size_t k = 0; k < 4; ++k) {
    const float s = FloatAt(data, size, size - 16 + 4 * k), t = FloatAt(data, size, k * 4);
    const float lod = FloatAt(data, size, size / 2);
    const auto mode = TTextureWrap(k % 3);
    const TexelColor c = SampleTrilinear(*texture, s, t, lod, {mode, mode});
    for (const float v : {c.R, c.G, c.B, c.A}) {
      if (!(v >= 0.0f && v <= 255.0f)) std::abort();
    }
  }
  return 0;
}
