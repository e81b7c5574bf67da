// The scan converters behind the depth test: their fast forms against the
// plain references, bit for bit in the frame and in the depths, on random
// triangles over random depths (spans where every sample passes, none does,
// or some do); and a span whose samples all pass drawn exactly as without
// the test.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "fast_path_frames.h"
#include "render/depth_band.h"
#include "render/gouraud_spans.h"
#include "render/phong_spans.h"

namespace world3d {
namespace {

// Two depth bands with the same random depths, one per frame of TwinFrames.
struct TwinDepths {
  // Both frames start from the same depths, and each fill updates only its own copy, so any later
  // difference comes from the path that drew it.
  std::vector<float> plain;
  std::vector<float> fast;
  std::vector<int32_t> plainItems;
  std::vector<int32_t> fastItems;
  DepthRows plainRows;
  DepthRows fastRows;
  // Scratch space of one byte per column, lent to both tests in turn. The two fills run one after
  // the other, and its content is not compared.
  std::vector<uint8_t> pass;

  // The initialisers run in the order the members are declared, so `plain` must stay declared
  // before `plainItems`, which takes its size from it. Items start at -1, a number no triangle
  // has, since n counts from 0.
  TwinDepths(int32_t width, int32_t height, std::mt19937& random)
      : plain(std::size_t(width) * height), plainItems(plain.size(), -1), pass(width) {
    std::uniform_real_distribution<float> depth(0.0f, 0.01f);
    // About a third of the samples are exactly 0, as in an empty band, and the rest lie between 0
    // and 0.01.
    for (float& value : plain) value = random() % 3 == 0 ? 0.0f : depth(random);
    fast = plain;
    fastItems = plainItems;
    // The rows hold raw pointers into the vectors, so they are set only after `fast` and
    // `fastItems` have their storage. A copy of this struct would still point into the original's
    // vectors.
    plainRows = {plain.data(), plainItems.data(), std::size_t(width), 0, 0.008f};
    fastRows = {fast.data(), fastItems.data(), std::size_t(width), 0, 0.008f};
  }

  // A plane crossing the band's depths: near and far across the frame.
  static DepthPlane RandomPlane(std::mt19937& random, int32_t width) {
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    // Dividing by the width limits the change along a full row to 0.01, the range of the stored
    // depths. The constant runs from -0.001 to 0.011, so a plane can start beyond either end of
    // that range.
    return {true, unit(random) * 0.01 / width, unit(random) * 0.01 / width,
            0.005 + unit(random) * 0.006};
  }

  // Comparing the items as well catches paths that agree on a depth but record different triangles
  // for it.
  bool Same() const { return plain == fast && plainItems == fastItems; }
};

TEST(DepthSpans, GouraudFastPathsEqualThePlainPath) {
  std::mt19937 random(71);
  // The generator is not seeded again, so the second path gets other triangles than the first, on
  // new frames and depths.
  for (const auto path : {gouraud_spans::Path::Words, gouraud_spans::Path::Fast}) {
    const int32_t width = 131, height = 77;
    testing::TwinFrames frames(width, height, random);
    TwinDepths depths(width, height, random);
    // Frames and depths carry over from one triangle to the next, so later triangles are also
    // tested against what earlier ones left.
    for (int n = 0; n < 1500; ++n) {
      TGouraudTriangle triangle;
      for (TGouraudVertex& corner : triangle) {
        corner.X = testing::RandomCoordinate(random, width);
        corner.Y = testing::RandomCoordinate(random, height);
        corner.Color = int32_t(random() & 0xFFFFFF);
      }
      const DepthPlane plane = TwinDepths::RandomPlane(random, width);
      const DepthTest plainTest{&depths.plainRows, plane, n, depths.pass.data()};
      const DepthTest fastTest{&depths.fastRows, plane, n, depths.pass.data()};
      gouraud_spans::FillTriangle(triangle, width - 1, height - 1, frames.plainRows,
                                  gouraud_spans::Path::Plain, &plainTest);
      gouraud_spans::FillTriangle(triangle, width - 1, height - 1, frames.fastRows, path,
                                  &fastTest);
      // Checking after each fill makes n the first triangle that differs, before later ones can
      // draw over it.
      ASSERT_TRUE(frames.Same()) << "after triangle " << n;
      ASSERT_TRUE(depths.Same()) << "after triangle " << n;
    }
  }
}

TEST(DepthSpans, PhongFastPathEqualsThePlainPath) {
  std::mt19937 random(73);
  const int32_t width = 131, height = 77;
  testing::TwinFrames frames(width, height, random);
  TwinDepths depths(width, height, random);
  std::normal_distribution<float> normal;
  for (int n = 0; n < 1500; ++n) {
    TPhongTriangle triangle;
    for (TPhongVertex& corner : triangle) {
      corner.X = testing::RandomCoordinate(random, width);
      corner.Y = testing::RandomCoordinate(random, height);
      // Normals are left at their random lengths, not scaled to unit length, and differ from
      // corner to corner.
      corner.Normal = {normal(random), normal(random), normal(random)};
      corner.Light = ScaleVectorS({normal(random), normal(random), normal(random)}, 500.0f);
    }
    const phong_spans::Light light{uint8_t(random()), uint8_t(random()), uint8_t(random()),
                                   uint8_t(random())};
    const DepthPlane plane = TwinDepths::RandomPlane(random, width);
    const DepthTest plainTest{&depths.plainRows, plane, n, depths.pass.data()};
    const DepthTest fastTest{&depths.fastRows, plane, n, depths.pass.data()};
    phong_spans::FillTriangle(triangle, width - 1, height - 1, frames.plainRows, light,
                              phong_spans::Path::Plain, &plainTest);
    phong_spans::FillTriangle(triangle, width - 1, height - 1, frames.fastRows, light,
                              phong_spans::Path::Fast, &fastTest);
    ASSERT_TRUE(frames.Same()) << "after triangle " << n;
    ASSERT_TRUE(depths.Same()) << "after triangle " << n;
  }
}

// Over an empty band every sample of a face in front of the camera passes:
// the pixels are those of the untested fill.
TEST(DepthSpans, EveryPassingSampleIsDrawnAsWithoutTheTest) {
  std::mt19937 random(79);
  const int32_t width = 97, height = 61;
  for (int n = 0; n < 300; ++n) {
    testing::TwinFrames frames(width, height, random);
    // New for each triangle, because depths left by the one before would mean the band is no
    // longer empty.
    std::vector<float> depth(std::size_t(width) * height, 0.0f);
    std::vector<uint8_t> pass(width);
    const DepthRows rows{depth.data(), nullptr, std::size_t(width), 0,
                         std::numeric_limits<float>::infinity()};
    // With both slopes zero the plane is 0.01 everywhere, against a stored 0.
    const DepthTest test{&rows, {true, 0.0, 0.0, 0.01}, 0, pass.data()};
    TPhongTriangle phong;
    TGouraudTriangle gouraud;
    for (int k = 0; k < 3; ++k) {
      gouraud[k] = {testing::RandomCoordinate(random, width),
                    testing::RandomCoordinate(random, height), int32_t(random() & 0xFFFFFF)};
      phong[k] = {gouraud[k].X, gouraud[k].Y, {0.3f, -0.2f, -1.0f}, {100.0f, -50.0f, -400.0f}};
    }
    // Even n compares Gouraud fills and odd n Phong, 150 of each. Both sides take the fast path,
    // so the depth test is the only difference between them.
    if (n % 2 == 0) {
      gouraud_spans::FillTriangle(gouraud, width - 1, height - 1, frames.plainRows,
                                  gouraud_spans::Path::Fast);
      gouraud_spans::FillTriangle(gouraud, width - 1, height - 1, frames.fastRows,
                                  gouraud_spans::Path::Fast, &test);
    } else {
      const phong_spans::Light light{40, 200, 180, 30};
      phong_spans::FillTriangle(phong, width - 1, height - 1, frames.plainRows, light,
                                phong_spans::Path::Fast);
      phong_spans::FillTriangle(phong, width - 1, height - 1, frames.fastRows, light,
                                phong_spans::Path::Fast, &test);
    }
    ASSERT_TRUE(frames.Same()) << "triangle " << n;
  }
}

}  // namespace
}  // namespace world3d
