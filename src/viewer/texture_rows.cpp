// Frame rows into a texture buffer.
#include "viewer/texture_rows.h"

#include <cstring>

namespace world3d {

void CopyFrameRows(const TBitmap& AFrame, uint8_t* APixels, int32_t APitch) {
  for (int32_t y = 0; y < AFrame.Height(); ++y) {
    std::memcpy(APixels + std::size_t(y) * std::size_t(APitch), AFrame.ScanLine(y),
                AFrame.Stride());
  }
}

}  // namespace world3d
