// The starfield: its generator, its drawing at start and its rolled copy
// into every frame.
#include "demo/starfield.h"

#include <cmath>

#include "world3d/canvas.h"

namespace world3d {

int32_t DemoRandom::Random(int32_t n) {
  if (n <= 0) return 0;
  // draw < 2^32 and n < 2^31, so the product fits 64 bits and the result
  // lies in 0..n-1.
  return int32_t((uint64_t(generator_()) * uint64_t(n)) >> 32);
}

int64_t StarCountFor(int32_t AWidth, int32_t AHeight) {
  if (AWidth <= 0 || AHeight <= 0) return 0;
  // area = q * 160000 + r, so area * 1001 / 160000 rounds to
  // q * 1001 + round(r * 1001 / 160000): exact, and no product passes 2^55.
  constexpr uint64_t BaseArea = 400 * 400;
  const uint64_t area = uint64_t(AWidth) * uint64_t(AHeight);
  const uint64_t whole = area / BaseArea * StarCount;
  const uint64_t part = (area % BaseArea * StarCount + BaseArea / 2) / BaseArea;
  return int64_t(whole + part);
}

void DrawStarfield(TBitmap& ABackground, DemoRandom& ARandom) {
  FillRect(ABackground, TRect{0, 0, ABackground.Width(), ABackground.Height()}, 0);
  const int64_t stars = StarCountFor(ABackground.Width(), ABackground.Height());
  for (int64_t star = 0; star < stars; ++star) {
    const int32_t grey = ARandom.Random(220) + 35;  // 35..254
    const int32_t y = ARandom.Random(ABackground.Height());
    const int32_t x = ARandom.Random(ABackground.Width());
    SetPixel(ABackground, x, y, grey * 65793);  // red = green = blue = grey
  }
}

namespace {

// The offset brought into 0..size; size itself stays and rolls like 0.
int32_t IntoRange(int32_t offset, int32_t size) {
  if (offset >= 0 && offset <= size) return offset;
  const int64_t remainder = int64_t(offset) % size;
  return int32_t(remainder < 0 ? remainder + size : remainder);
}

}  // namespace

void ScrollBackground(const TBitmap& ASource, TBitmap& ADest, int32_t AWidth, int32_t AHeight,
                      int32_t AOffsetX, int32_t AOffsetY) {
  if (AWidth <= 0 || AHeight <= 0) return;
  const int32_t w = AWidth;
  const int32_t h = AHeight;
  const int32_t ox = IntoRange(AOffsetX, w);
  const int32_t oy = IntoRange(AOffsetY, h);
  // The four quadrants of the rolled picture; empty ones copy nothing.
  CopyRect(ADest, TRect{ox, oy, w, h}, ASource, TRect{0, 0, w - ox, h - oy});
  CopyRect(ADest, TRect{0, oy, ox, h}, ASource, TRect{w - ox, 0, w, h - oy});
  CopyRect(ADest, TRect{0, 0, ox, oy}, ASource, TRect{w - ox, h - oy, w, h});
  CopyRect(ADest, TRect{ox, 0, w, oy}, ASource, TRect{0, h - oy, w - ox, h});
}

int32_t RoundOffset(float AOffset, int32_t ASize) {
  const float rounded = std::nearbyint(AOffset);
  // Every float in [-2^31, 2^31) that is an integer converts exactly.
  if (rounded >= -2147483648.0f && rounded < 2147483648.0f) return int32_t(rounded);
  if (!std::isfinite(rounded) || ASize <= 0) return 0;
  // fmod is exact; the remainder's magnitude is below ASize.
  return int32_t(std::fmod(double(rounded), double(ASize)));
}

}  // namespace world3d
