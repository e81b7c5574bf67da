// Fuzz target: the anti-aliased edge with any end points in the 32-bit
// range (far outside the frame, on its border, coinciding), any colour, on a
// drawing target of any size and supersampling level. The edge must end in
// time bounded by the pixels it can write, however far away its end points
// lie; the sanitizers check that every write stays inside the frame.
#include <cstddef>
#include <cstdint>

#include "fuzz_input.h"
#include "small_world.h"

using namespace world3d;
using namespace world3d::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  SilenceMessages();
  FuzzInput in(data, size);
  T3DWorld world;
  SetupSmallFrame(world, in, 64, 512 * 512);
  const TBitmap& target = world.DrawingTarget();
  const int32_t span = target.Width() > target.Height() ? target.Width() : target.Height();
  const int32_t edges = in.IntInRange(1, 8);
  for (int32_t i = 0; i < edges; ++i) {
    const int32_t x1 = in.AnyInt(span);
    const int32_t y1 = in.AnyInt(span);
    const int32_t x2 = in.AnyInt(span);
    const int32_t y2 = in.AnyInt(span);
    const uint8_t red = in.Byte();
    const uint8_t green = in.Byte();
    const uint8_t blue = in.Byte();
    world.DrawEdge(x1, y1, x2, y2, target.Width(), target.Height(), red, green, blue);
  }
  return 0;
}
