// From frames of the renderer (blue, green, red, unused byte per pixel) to
// the RGBA pixels the Python module returns, with straight (not
// premultiplied) alpha.
//
// The renderer keeps no coverage of its own, so a transparent background is
// found by drawing the same frame twice, once over black and once over
// white. A pixel a fraction a of whose samples the scene covers reduces to
// about C * a over black and C * a + 255 * (1 - a) over white, in every
// channel; the difference gives the background's share and the black frame
// the colour. Not here: drawing the two frames.
#pragma once

#include <cstddef>
#include <cstdint>

namespace world3d::python {

// `pixels` pixels of the two frames into RGBA. Alpha is 255 minus the mean
// of the three channels' differences (white - black, each clamped to 0..255),
// rounded to nearest; the colour is black * 255 / alpha rounded to nearest
// (halves to even) and clamped to 255, or 0 where alpha is 0. A pixel the
// scene covers wholly is exactly its black-frame colour with alpha 255; an
// empty one is (0, 0, 0, 0).
void RgbaFromBlackAndWhite(const uint8_t* ABlack, const uint8_t* AWhite, std::size_t APixels,
                           uint8_t* ARgba);

// `pixels` pixels of one frame into RGBA with alpha 255 (an opaque
// background drawn with the frame).
void RgbaOpaque(const uint8_t* AFrame, std::size_t APixels, uint8_t* ARgba);

}  // namespace world3d::python
