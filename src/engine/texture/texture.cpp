// TTexture::Make: checks and the mipmap chain.
#include "world3d/texture.h"

#include <stdexcept>
#include <string>

namespace world3d {
namespace {

void Fail(const std::string& what) { throw std::invalid_argument("TTexture::Make: " + what); }

// The next level: each texel the rounded mean of a 2 x 2 block above it.
TTextureData HalfOf(const TTextureData& above) {
  TTextureData below;
  // Halves round down but stop at 1, so a 5 x 3 level gives 2 x 1, then 1 x 1.
  below.Width = above.Width > 1 ? above.Width / 2 : 1;
  below.Height = above.Height > 1 ? above.Height / 2 : 1;
  below.Pixels.resize(std::size_t(below.Width) * std::size_t(below.Height) * 4);
  const std::size_t rowBytes = std::size_t(above.Width) * 4;
  for (int32_t y = 0; y < below.Height; ++y) {
    const std::size_t y0 = std::size_t(2 * y < above.Height ? 2 * y : above.Height - 1);
    // With a height of 1 there is no second row, so y1 repeats y0 and the mean is of two texels
    // counted twice. Columns do the same below.
    const std::size_t y1 = std::size_t(2 * y + 1 < above.Height ? 2 * y + 1 : y0);
    for (int32_t x = 0; x < below.Width; ++x) {
      const std::size_t x0 = std::size_t(2 * x < above.Width ? 2 * x : above.Width - 1);
      const std::size_t x1 = std::size_t(2 * x + 1 < above.Width ? 2 * x + 1 : x0);
      uint8_t* out = &below.Pixels[(std::size_t(y) * std::size_t(below.Width) + std::size_t(x)) * 4];
      for (std::size_t c = 0; c < 4; ++c) {
        const uint32_t sum = uint32_t(above.Pixels[y0 * rowBytes + x0 * 4 + c]) +
                             above.Pixels[y0 * rowBytes + x1 * 4 + c] +
                             above.Pixels[y1 * rowBytes + x0 * 4 + c] +
                             above.Pixels[y1 * rowBytes + x1 * 4 + c];
        // Adding 2 before dividing rounds to nearest, halves up: 0, 0, 1, 1 gives 4 / 4 = 1. Four
        // 255s give 1022 / 4 = 255, so the result fits a byte.
        out[c] = uint8_t((sum + 2) / 4);
      }
    }
  }
  return below;
}

}  // namespace

std::shared_ptr<const TTexture> TTexture::Make(TTextureData AData) {
  // Must come before the byte count, since a negative side cast to size_t would become huge.
  if (AData.Width < 1 || AData.Width > MaxSide || AData.Height < 1 || AData.Height > MaxSide) {
    Fail("a side of " + std::to_string(AData.Width) + " x " + std::to_string(AData.Height) +
         " texels is not between 1 and " + std::to_string(MaxSide));
  }
  const std::size_t bytes = std::size_t(AData.Width) * std::size_t(AData.Height) * 4;
  if (AData.Pixels.size() != bytes) {
    Fail("the pixels hold " + std::to_string(AData.Pixels.size()) + " bytes where " +
         std::to_string(AData.Width) + " x " + std::to_string(AData.Height) + " texels need " +
         std::to_string(bytes));
  }
  std::shared_ptr<TTexture> texture(new TTexture());
  // Level 0 takes over the caller's pixels; AData must not be read after this.
  texture->levels_.push_back(std::move(AData));
  while (texture->levels_.back().Width > 1 || texture->levels_.back().Height > 1) {
    // HalfOf reads the last level by reference and returns a separate one, finished before
    // push_back can move the vector's storage.
    texture->levels_.push_back(HalfOf(texture->levels_.back()));
  }
  return texture;
}

// Counts the pixel bytes of level 0 and its mipmaps: 4 x 4 gives 64 + 16 + 4 = 84.
std::size_t TTexture::Bytes() const {
  std::size_t sum = 0;
  for (const TTextureData& level : levels_) sum += level.Pixels.size();
  return sum;
}

}  // namespace world3d
