// The starfield behind the scene: drawn once at start from a seeded
// generator, then copied into every frame rolled by the view's offsets.
//
// Not here: where the offsets come from (the demo follows the view) and
// any drawing of the scene itself.
#pragma once

#include <cstdint>
#include <random>

#include "world3d/bitmap.h"

namespace world3d {

// The run-time library's Random(n) on a generator that gives the same
// sequence on every platform: a 32-bit draw scaled to 0..n-1 by
// (draw * n) >> 32.
class DemoRandom {
 public:
  explicit DemoRandom(uint32_t seed) : generator_(seed) {}
  // 0..n-1; 0 when n is not positive.
  int32_t Random(int32_t n);

 private:
  std::mt19937 generator_;
};

// The stars of a 400 x 400 field. Other sizes keep the density: see
// StarCountFor.
inline constexpr int32_t StarCount = 1001;

// StarCount scaled by the area against 400 x 400, rounded to nearest
// (halves up): 1001 at 400 x 400, 400 at 320 x 200, 12973 at 1920 x 1080.
int64_t StarCountFor(int32_t AWidth, int32_t AHeight);

// Fills ABackground black and sets StarCountFor(its size) grey stars at
// random places (stars may land on one another).
void DrawStarfield(TBitmap& ABackground, DemoRandom& ARandom);

// Copies ASource into ADest rolled by (AOffsetX, AOffsetY): destination pixel
// (x, y) receives source pixel ((x - ox) mod W, (y - oy) mod H), so the whole
// W x H area is covered whatever the offsets. Offsets outside 0..W (0..H) are
// taken modulo W (H) first.
void ScrollBackground(const TBitmap& ASource, TBitmap& ADest, int32_t AWidth, int32_t AHeight,
                      int32_t AOffsetX, int32_t AOffsetY);

// AOffset rounded to the nearest integer, halves to even. A value beyond the
// 32-bit range is first reduced modulo ASize, which rolls the starfield the
// same way.
int32_t RoundOffset(float AOffset, int32_t ASize);

}  // namespace world3d
