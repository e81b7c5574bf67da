// The colour of Phong pixels, in two forms with identical results.
//
// PlainLightness is the reference: for one pixel it normalises the running
// normal and light vector (UnitVectorS's arithmetic), takes their dot
// product (DotProductS) and rounds Ambient + Diffuse x d, halves to even.
//
// ShadeSpan is the fast form for the pixels of a span: it computes the
// same light level eight pixels at a time in single precision
// by an algebraically equal formula, n.l = (v.w) / sqrt(|v|^2 |w|^2), whose
// result differs from the reference's by a bounded amount (see the .cpp);
// wherever that bound cannot settle the rounded level (a level within the
// bound of a half, a dot product within it of 0, vectors outside the range
// the bound assumes), it asks PlainLightness for that pixel. It needs AVX2;
// ShadeSpanAvailable says whether this processor has it. Internal to the
// renderer.
#pragma once

#include <cstdint>

#include "world3d/vector.h"

namespace world3d::phong_pixels {

// min(255, Round(ambient + diffuse * d)) for a facing pixel (d >= 0), else
// ambient; ambient too where a vector has no direction (zero length, or a
// reciprocal length beyond the Single range), as UnitVectorS would refuse it.
uint8_t PlainLightness(const TVectorS& normal, const TVectorS& light, uint8_t diffuse,
                       uint8_t ambient);

struct Shade {
  uint8_t hue = 0;
  uint8_t saturation = 0;
  uint8_t diffuse = 0;
  uint8_t ambient = 0;
};

bool ShadeSpanAvailable();

// Writes the `count` pixels of a span at `pixels`: HSLToRGB of (hue, the
// pixel's lightness, saturation) in bytes 0-2 and 0 in byte 3. The running
// vectors start at `normal` and `light` and move on by the steps, one Single
// addition per component and pixel, as the plain fill steps them.
void ShadeSpan(const TVectorS& normal, const TVectorS& light, const TVectorS& normalStep,
               const TVectorS& lightStep, int64_t count, const Shade& shade, uint8_t* pixels);

}  // namespace world3d::phong_pixels
