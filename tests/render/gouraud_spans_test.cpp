// Gouraud's word-wise and fast span fills against the plain one, bit for
// bit, on random triangles drawn one after another into twin frames of
// random content (whose byte 3 must survive).
#include "exact/render/gouraud_spans.h"

#include <gtest/gtest.h>

#include <random>

#include "fast_path_frames.h"

namespace world3d::gouraud_spans {
namespace {

TEST(GouraudSpans, WordAndFastPathsEqualPlainPathOnRandomTriangles) {
  for (const Path path : {Path::Words, Path::Fast}) {
    SCOPED_TRACE(path == Path::Words ? "words" : "fast");
    std::mt19937 random(21);
    for (const auto& [width, height] : {std::pair{97, 61}, std::pair{256, 256}}) {
      testing::TwinFrames frames(width, height, random);
      for (int n = 0; n < 3000; ++n) {
        TGouraudTriangle triangle;
        for (TGouraudVertex& corner : triangle) {
          corner.X = testing::RandomCoordinate(random, width);
          corner.Y = testing::RandomCoordinate(random, height);
          corner.Color = int32_t(random() & 0xFFFFFFu);
        }
        if (n % 10 == 0) triangle[1].Y = triangle[0].Y;  // flat tops and bottoms
        FillTriangle(triangle, width - 1, height - 1, frames.plainRows, Path::Plain);
        FillTriangle(triangle, width - 1, height - 1, frames.fastRows, path);
        ASSERT_TRUE(frames.Same()) << "after triangle " << n;
      }
    }
  }
}

}  // namespace
}  // namespace world3d::gouraud_spans
