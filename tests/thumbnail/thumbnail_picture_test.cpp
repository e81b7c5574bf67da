// The thumbnail's picture of a small model: the size asked for, a
// transparent background, opaque model pixels, the outline framed tightly
// and centred, one tone per flat face however it is cut into triangles, and
// the same pixels for any number of drawing threads.
#include "thumbnail/thumbnail_picture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <utility>

#include "bridge/mesh_models.h"
#include "support/same_frames.h"
#include "thumbnail/model_thumbnail.h"
#include "world3d/builders.h"

namespace world3d {
namespace {

using testing::DrawThumbnail;

ModelList CubeModel() {
  ModelList models;
  models.push_back(std::make_unique<T3DModel>());
  BuildPlatonicSolid(models.back().get(), Cube, 0x6F8FAF, 200.0, false);
  return models;
}

TBitmap Draw(const ThumbnailLook& look) {
  TBitmap picture;
  std::string error;
  EXPECT_TRUE(DrawThumbnail(CubeModel(), look, picture, error)) << error;
  return picture;
}

uint8_t Alpha(const TBitmap& picture, int32_t x, int32_t y) {
  return picture.ScanLine(y)[4 * x + 3];
}

TEST(ThumbnailPicture, IsTransparentRoundAnOpaqueModel) {
  for (const auto& [side, key] : {std::pair{64, 0}, std::pair{100, 2}, std::pair{33, 1}}) {
    ThumbnailLook look;
    look.Side = side;
    look.SuperSampleKey = uint8_t(key);
    const TBitmap picture = Draw(look);
    ASSERT_EQ(side, picture.Width());
    ASSERT_EQ(side, picture.Height());
    const int32_t last = side - 1;
    for (const auto& [x, y] : {std::pair{0, 0}, std::pair{last, 0}, std::pair{0, last},
                               std::pair{last, last}}) {
      EXPECT_EQ(0, Alpha(picture, x, y)) << side << ": corner " << x << "," << y;
      EXPECT_EQ(0u, picture.Pixel(x, y) & 0xFFFFFFu) << "a transparent pixel has no colour";
    }
    EXPECT_EQ(255, Alpha(picture, side / 2, side / 2)) << side;
    // Without supersampling every pixel is either covered or not.
    if (key == 0) {
      for (int32_t y = 0; y < side; ++y) {
        for (int32_t x = 0; x < side; ++x) {
          const uint8_t a = Alpha(picture, x, y);
          EXPECT_TRUE(a == 0 || a == 255) << x << "," << y;
        }
      }
    }
  }
}

TEST(ThumbnailPicture, FramesTheOutlineTightlyAndCentred) {
  ThumbnailLook look;
  look.Side = 200;
  for (const OrbitView view : {OrbitView{30, 25, 1}, OrbitView{0, 0, 1}, OrbitView{-70, 80, 1}}) {
    look.View = view;
    const TBitmap picture = Draw(look);
    int32_t left = look.Side, right = -1, top = look.Side, bottom = -1;
    for (int32_t y = 0; y < look.Side; ++y) {
      for (int32_t x = 0; x < look.Side; ++x) {
        if (Alpha(picture, x, y) == 0) continue;
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
    }
    const std::string where = "view " + std::to_string(view.YawDegrees) + ":" +
                              std::to_string(view.PitchDegrees);
    // The longer side takes 98 % of the frame (196 pixels), give or take
    // the smoothed edge; the outline's middle is the frame's.
    EXPECT_GE(std::max(right - left, bottom - top) + 1, 194) << where;
    EXPECT_LE(std::max(right - left, bottom - top) + 1, 198) << where;
    EXPECT_NEAR(look.Side / 2.0, (left + right + 1) / 2.0, 1.5) << where;
    EXPECT_NEAR(look.Side / 2.0, (top + bottom + 1) / 2.0, 1.5) << where;
  }
}

TEST(ThumbnailPicture, IsTheSameForAnyNumberOfThreads) {
  ThumbnailLook look;
  look.Side = 96;
  look.Threads = 1;
  const TBitmap one = Draw(look);
  for (const int32_t threads : {2, 3, 8}) {
    look.Threads = threads;
    EXPECT_TRUE(testing::SameFrames(one, Draw(look))) << threads << " threads";
  }
}

// A box as an STL file holds it: each side two triangles, cut along a
// diagonal, with the corners counter-clockwise seen from outside (Y up).
ModelList TriangulatedBox() {
  ImportedMesh box;
  for (int i = 0; i < 8; ++i) {
    box.Positions.push_back(PlacedPoint{i & 1 ? 60.0 : -60.0, i & 2 ? 40.0 : -40.0, i & 4 ? 25.0 : -25.0});
  }
  const uint32_t sides[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4},
                                {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
  for (const auto& side : sides) {
    for (const uint32_t corner : {side[0], side[1], side[2], side[0], side[2], side[3]}) {
      box.Corners.push_back(corner);
    }
    box.FaceSizes.insert(box.FaceSizes.end(), {3, 3});
  }
  box.Color = 0x6F8FAF;
  ModelList models;
  std::string error;
  EXPECT_TRUE(BuildModels({box}, ModelSceneRadius, models, error, 1, false)) << error;
  return models;
}

TEST(ThumbnailPicture, GivesEachFlatFaceOneToneWhateverItsTriangles) {
  // One sample per pixel, so that every opaque pixel shows one face: three
  // sides of the box show, each in one colour, none split along its diagonal.
  ThumbnailLook look;
  look.SuperSampleKey = 0;
  TBitmap picture;
  std::string error;
  ASSERT_TRUE(DrawThumbnail(TriangulatedBox(), look, picture, error)) << error;
  std::set<uint32_t> tones;
  for (int32_t y = 0; y < picture.Height(); ++y) {
    for (int32_t x = 0; x < picture.Width(); ++x) {
      if (Alpha(picture, x, y) == 255) tones.insert(picture.Pixel(x, y) & 0xFFFFFFu);
    }
  }
  EXPECT_EQ(3u, tones.size());
}

}  // namespace
}  // namespace world3d
