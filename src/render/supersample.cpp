// SuperSampleBitmap: reduces the enlarged frame into the output frame by an
// exact box filter. Every output channel is the sum of its F x F samples
// shifted right by superLevel_ (= log2(F * F)), i.e. the mean rounded down;
// the largest sum, 256 x 255 = 65280, fits easily in 32 bits. Byte 3 of the
// output is neither read nor written. This unit does no scaling of any other
// kind and draws nothing else; the row arithmetic is in supersample_rows.
#include <vector>

#include "render/drawn_blocks.h"
#include "render/supersample_rows.h"
#include "world3d/message.h"
#include "world3d/world.h"

namespace world3d {

void T3DWorld::SuperSampleBitmap() { ReduceBlocks(DrawnBlocks()); }

// Reduces the blocks `blocks` counts as drawn; the others already hold
// copies of their output pixel (see DrawnBlocks).
void T3DWorld::ReduceBlocks(const DrawnBlocks& blocks) {
  Guarded("Exception in World SuperSampleBitmap method", [&] {
    const int64_t factor = superFactor_;
    const int64_t width = Bitmap.Width();
    const int64_t height = Bitmap.Height();
    // The tables must describe an enlarged frame of this factor; anything
    // else would read or write outside a frame.
    if (superLevel_ == 0 || !superBitmap_ || superBitmap_->Width() < width * factor ||
        int64_t(scanlines_.size()) < height * factor || int64_t(viewScanlines_.size()) < height) {
      throw GuardFault("no enlarged frame to reduce");
    }

    std::vector<const uint8_t*> sources(std::size_t(factor), nullptr);
    std::vector<uint16_t> columnSums;
    for (int64_t j = 0; j < height; ++j) {
      blocks.ForEachRun(int32_t(j), int32_t(width), [&](int32_t from, int32_t to) {
        const int64_t offset = 4 * int64_t(from) * factor;
        for (int64_t r = 0; r < factor; ++r) {
          sources[std::size_t(r)] = scanlines_[j * factor + r] + offset;
        }
        supersample_rows::ReduceRow(sources.data(), int32_t(factor), to - from, superLevel_,
                                    viewScanlines_[j] + 4 * int64_t(from), columnSums);
      });
    }
  });
}

}  // namespace world3d
