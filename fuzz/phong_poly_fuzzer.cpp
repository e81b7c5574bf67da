// Fuzz target: the Phong scan converter with any three corners (positions,
// normals and light vectors finite, huge, infinite, NaN or zero) and any
// light levels, on a frame of any size up to 192 x 192, clipped to a
// random rectangle inside the frame. Checks that nothing outside the clip
// rectangle is written and that the call ends; the sanitizers check the rest.
#include <cstddef>
#include <cstdint>

#include "frame_check.h"
#include "fuzz_input.h"
#include "small_world.h"

using namespace world3d;
using namespace world3d::fuzz;

namespace {

TVectorS AnyVector(FuzzInput& in, int32_t span) {
  const float x = in.Coordinate(span);
  const float y = in.Coordinate(span);
  const float z = in.Coordinate(span);
  return TVectorS{x, y, z};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  SilenceMessages();
  FuzzInput in(data, size);
  T3DWorld world;
  SetupPlainFrame(world, in, 192);
  TBitmap& target = world.Bitmap;
  const int32_t maxX = in.IntInRange(0, target.Width() - 1);
  const int32_t maxY = in.IntInRange(0, target.Height() - 1);
  TPhongTriangle triangle;
  for (TPhongVertex& corner : triangle) {
    corner.X = in.Coordinate(target.Width());
    corner.Y = in.Coordinate(target.Height());
    corner.Normal = AnyVector(in, 1);
    corner.Light = AnyVector(in, 500);
  }
  const uint8_t hue = in.Byte();
  const uint8_t saturation = in.Byte();
  const uint8_t diffuse = in.Byte();
  const uint8_t ambient = in.Byte();
  FillPattern(target);
  world.PhongPoly(maxX, maxY, triangle, hue, saturation, diffuse, ambient);
  RequireUnchangedOutside(target, TRect{0, 0, maxX + 1, maxY + 1}, "PhongPoly");
  return 0;
}
