// SuperSampleBitmap: reduces the enlarged frame into the output frame by an
// exact box filter. Every output channel is the sum of its F x F samples
// shifted right by SuperLevel (= log2(F * F)), i.e. the mean rounded down;
// the largest sum, 256 x 255 = 65280, fits easily in 32 bits. Byte 3 of the
// output is neither read nor written. This unit does no scaling of any other
// kind and draws nothing else.
#include <algorithm>
#include <vector>

#include "geometry/message.h"
#include "render/world.h"

namespace world3d {

void T3DWorld::SuperSampleBitmap() {
  Guarded("Exception in World SuperSampleBitmap method", [&] {
    const int64_t factor = SuperFactor;
    const int64_t width = Bitmap.Width();
    const int64_t height = Bitmap.Height();
    // The tables must describe an enlarged frame of this factor; anything
    // else would read or write outside a frame.
    if (SuperLevel == 0 || !SuperBitmap || SuperBitmap->Width() < width * factor ||
        int64_t(Scanlines.size()) < height * factor || int64_t(ViewScanlines.size()) < height) {
      throw GuardFault("no enlarged frame to reduce");
    }

    // Channel sums of one output row, accumulated over its F source rows.
    std::vector<uint32_t> sums(std::size_t(width) * 3);
    for (int64_t j = 0; j < height; ++j) {
      std::fill(sums.begin(), sums.end(), 0u);
      for (int64_t r = 0; r < factor; ++r) {
        const uint8_t* in = Scanlines[j * factor + r];
        uint32_t* sum = sums.data();
        for (int64_t i = 0; i < width; ++i, sum += 3) {
          for (int64_t c = 0; c < factor; ++c, in += 4) {
            sum[0] += in[0];
            sum[1] += in[1];
            sum[2] += in[2];
          }
        }
      }
      uint8_t* out = ViewScanlines[j];
      const uint32_t* sum = sums.data();
      for (int64_t i = 0; i < width; ++i, out += 4, sum += 3) {
        out[0] = uint8_t(sum[0] >> SuperLevel);
        out[1] = uint8_t(sum[1] >> SuperLevel);
        out[2] = uint8_t(sum[2] >> SuperLevel);
      }
    }
  });
}

}  // namespace world3d
