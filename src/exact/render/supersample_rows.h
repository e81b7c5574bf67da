// The box filter of SuperSampleBitmap for one output row, in two forms with
// identical results: ReduceRowPlain, the direct form (for each output pixel,
// the F x F samples channel by channel), kept as the reference; and
// ReduceRow, the fast form the renderer uses. Internal to the renderer.
//
// Both write bytes 0-2 of the `width` output pixels at `out`, each the sum
// of its F x F source bytes shifted right by `shift`, and never touch byte 3.
// `sources` holds the F source rows, each width x F pixels.
#pragma once

#include <cstdint>
#include <vector>

namespace world3d::supersample_rows {

void ReduceRowPlain(const uint8_t* const* sources, int32_t factor, int32_t width, uint8_t shift,
                    uint8_t* out);

// `columnSums` is scratch space the caller keeps between rows, so a frame
// allocates it once.
void ReduceRow(const uint8_t* const* sources, int32_t factor, int32_t width, uint8_t shift,
               uint8_t* out, std::vector<uint16_t>& columnSums);

}  // namespace world3d::supersample_rows
