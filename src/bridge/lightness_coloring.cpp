/*
 * Splits a colour into a key of hue and saturation, leaving its lightness out, and later rebuilds
 * a colour from that key with the light level as its lightness, through one shared object without
 * state.
 */
#include "bridge/lightness_coloring.h"

#include "world3d/color.h"

namespace world3d {

namespace {

// The key is the colour's hue (bits 8-15) and saturation (bits 0-7).
class Lightness final : public TMeshLevelColoring {
 public:
  uint32_t KeyOf(uint32_t AColor) const override {
    THSL hsl;
    RGBToHSL(TRGBColor(AColor & 0xFFFFFFu), hsl);
    return (uint32_t(hsl.Hue) << 8) | hsl.Saturation;
  }
  uint32_t Lit(uint32_t AKey, uint32_t ALevel) const override {
    // The casts keep the low eight bits: key 0x2A80 gives hue 0x2A and saturation 0x80, and a
    // level of 256 would become 0.
    const THSL hsl{uint8_t(AKey >> 8), uint8_t(ALevel), uint8_t(AKey)};
    return uint32_t(HSLToRGB(hsl)) & 0xFFFFFFu;
  }
};

}  // namespace

std::shared_ptr<const TMeshLevelColoring> LightnessColoring() {
  static const auto coloring = std::make_shared<const Lightness>();
  return coloring;
}

}  // namespace world3d
