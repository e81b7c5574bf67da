// The demonstration scene: bounce heights per phase, where the set-up
// places the models, which colours they carry, and the per-frame animation.
#include "demo/demo_scene.h"

#include <gtest/gtest.h>

#include <cmath>

#include "support/message_recorder.h"
#include "world3d/color.h"

namespace world3d {
namespace {

TEST(BounceHeights, FollowTheParabolasAThirdOfAPeriodApart) {
  struct Case {
    int32_t tick;
    SphereHeights heights;
  };
  for (const Case c : {Case{0, {286, -226, -226}}, Case{12, {-290, -34, -34}},
                       Case{23, {194, -190, -254}}, Case{8, {-226, -226, 286}}}) {
    SCOPED_TRACE("tick " + std::to_string(c.tick));
    const SphereHeights h = BounceHeights(c.tick);
    EXPECT_EQ(c.heights.H1, h.H1);
    EXPECT_EQ(c.heights.H3, h.H3);
    EXPECT_EQ(c.heights.H4, h.H4);
  }
  EXPECT_EQ(1, NextTick(0));
  EXPECT_EQ(23, NextTick(22));
  EXPECT_EQ(0, NextTick(23));
}

class DemoScene : public ::testing::Test {
 protected:
  void SetUp() override { BuildDemoScene(world); }
  const T3DModel& Model(int32_t i) const { return *world.Models[i]; }

  testing::MessageRecorder messages;
  T3DWorld world;
};

TEST_F(DemoScene, BuildsSevenModelsWithoutMessages) {
  ASSERT_EQ(7u, world.Models.size());
  EXPECT_TRUE(messages.Texts().empty());
}

TEST_F(DemoScene, StandsTheLathedSolidsOnTheFloor) {
  // The foot ring (profile height 0, radius 26.4) of the left solid.
  bool foundFoot = false;
  for (const TVertex& v : Model(0).Vertices) {
    foundFoot |= std::abs(v.Position.X + 173.6) < 1e-9 && std::abs(v.Position.Y - 340) < 1e-9 &&
                 std::abs(v.Position.Z - 1400) < 1e-9;
  }
  EXPECT_TRUE(foundFoot);
  EXPECT_EQ(MakeVector(-200, -100, 1400), Model(0).Pivot);
  EXPECT_EQ(MakeVector(200, -100, 1400), Model(2).Pivot);
  EXPECT_EQ(MakeVector(0, 350, 1400), Model(5).Pivot);
  EXPECT_EQ(MakeVector(-400, 0, 1400), Model(3).Pivot);
  EXPECT_EQ(MakeVector(400, 0, 1400), Model(4).Pivot);
}

TEST_F(DemoScene, FloorSheetsFaceOppositeWays) {
  for (const TFace& face : Model(5).Faces) {
    EXPECT_NEAR(-1.0, face.Normal.Y, 1e-12);
    EXPECT_NEAR(350.0, face.Center.Y, 1e-9);
  }
  for (const TFace& face : Model(6).Faces) EXPECT_NEAR(1.0, face.Normal.Y, 1e-12);
}

TEST_F(DemoScene, ColoursFacesAndWireframes) {
  THSL lavender;
  THSL pink;
  RGBToHSL(SwapRB(0xFCDDDD), lavender);
  RGBToHSL(SwapRB(0xDDDDFC), pink);
  const auto colourOf = [](const TFace& face) {
    return THSL{face.Hue, face.Lightness, face.Saturation};
  };
  for (const TFace& face : Model(1).Faces) EXPECT_EQ(lavender, colourOf(face));
  // Model 4 is copied from model 3 after the recolouring.
  for (const TFace& face : Model(3).Faces) EXPECT_EQ(pink, colourOf(face));
  for (const TFace& face : Model(4).Faces) EXPECT_EQ(pink, colourOf(face));

  // Wireframe colours in RGB order: white, blue, white, red, red, floor.
  const int32_t expected[7] = {0xFFFFFF, 0x0000FF, 0xFFFFFF, 0xFF0000,
                               0xFF0000, 0x678FA5, 0x678FA5};
  for (int32_t i = 0; i < 7; ++i) EXPECT_EQ(expected[i], Model(i).Color) << "model " << i;
}

TEST_F(DemoScene, AnimationTurnsTheSolidsAndSetsTheSphereHeights) {
  const TVector pivot0 = Model(0).Pivot;
  const TVector foot0 = Model(0).Vertices[0].Position;
  AnimateDemoScene(world, SphereHeights{286, -226, 17});
  EXPECT_EQ(286.0, Model(1).Pivot.Y);
  EXPECT_EQ(-226.0, Model(3).Pivot.Y);
  EXPECT_EQ(17.0, Model(4).Pivot.Y);
  EXPECT_EQ(pivot0, Model(0).Pivot);  // turning about the pivot leaves it
  EXPECT_NE(foot0, Model(0).Vertices[0].Position);
  // The spheres stay centred on their pivots.
  EXPECT_NEAR(286.0, Model(1).BoundingSphere.Center.Y, 1e-9);
  EXPECT_TRUE(messages.Texts().empty());
}

}  // namespace
}  // namespace world3d
