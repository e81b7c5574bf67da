// SuperSampleBitmap: reduces the whole kept enlarged frame into the output
// frame by an exact box filter, through the band reducer Render uses (an
// empty plan whose bands are only reduced, on the world's threads). Every
// output channel is the sum of its F x F samples shifted right by the level
// (= log2(F * F)), i.e. the mean rounded down; the largest sum, 256 x 255 =
// 65280, fits easily in 32 bits. Byte 3 of the output is neither read nor
// written. The row arithmetic is in supersample_rows.
#include "exact/render/frame_pipeline.h"
#include "world3d/message.h"
#include "world3d/world.h"

namespace world3d {

void T3DWorld::SuperSampleBitmap() {
  Guarded("Exception in World SuperSampleBitmap method", [&] { pipeline_->ReduceWhole(); });
}

}  // namespace world3d
