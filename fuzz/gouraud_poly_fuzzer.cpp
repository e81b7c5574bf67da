// Fuzz target: the Gouraud scan converter with any three corners (finite,
// huge, infinite or NaN positions, any colours), on a frame of any size up
// to 256 x 256, clipped to a random rectangle inside the frame.
// Checks that nothing outside the clip rectangle is written and that the
// call ends; the sanitizers check the rest.
#include <cstddef>
#include <cstdint>

#include "frame_check.h"
#include "fuzz_input.h"
#include "small_world.h"

using namespace world3d;
using namespace world3d::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  SilenceMessages();
  FuzzInput in(data, size);
  T3DWorld world;
  SetupPlainFrame(world, in, 256);
  TBitmap& target = world.Bitmap;
  const int32_t maxX = in.IntInRange(0, target.Width() - 1);
  const int32_t maxY = in.IntInRange(0, target.Height() - 1);
  TGouraudTriangle triangle;
  for (TGouraudVertex& corner : triangle) {
    corner.X = in.Coordinate(target.Width());
    corner.Y = in.Coordinate(target.Height());
    corner.Color = in.Color();
  }
  FillPattern(target);
  world.GouraudPoly(maxX, maxY, triangle);
  RequireUnchangedOutside(target, TRect{0, 0, maxX + 1, maxY + 1}, "GouraudPoly");
  return 0;
}
