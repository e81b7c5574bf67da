// The world's scene through the mesh renderer: the picture laid over the
// world's frame.
#include "mesh/world_meshes.h"

#include <gtest/gtest.h>

namespace world3d {
namespace {

// A picture over black laid over the frame by coverage: a partly covered
// pixel adds the frame's uncovered share, rounded to nearest.
TEST(WorldMeshes, LayThePictureOverTheFrameByCoverage) {
  struct Case {
    uint32_t frame, picture;
    uint8_t coverage;
    uint32_t expected;
  };
  const Case cases[] = {
      {0x8040FF, 0x102030, 0, 0x8040FF},   // uncovered: the frame
      {0x8040FF, 0x102030, 255, 0x102030},  // covered: the picture
      // (v * 127 + 127) / 255 of 0x80, 0x40, 0xFF: 64, 32, 127.
      {0x8040FF, 0x102030, 128, uint32_t(0x10 + 64) << 16 | uint32_t(0x20 + 32) << 8 | (0x30 + 127)},
      {0xFFFFFF, 0xFFFFFF, 1, 0xFFFFFF},    // never past white
  };
  for (const Case& c : cases) {
    TBitmap frame, picture;
    frame.SetSize(1, 1);
    picture.SetSize(1, 1);
    frame.SetPixelValue(0, 0, c.frame);
    picture.SetPixelValue(0, 0, c.picture);
    LayOver(frame, picture, {c.coverage});
    EXPECT_EQ(c.expected, frame.Pixel(0, 0) & 0xFFFFFF) << int(c.coverage);
  }
}

}  // namespace
}  // namespace world3d
