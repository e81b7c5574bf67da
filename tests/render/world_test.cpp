// The world's set-up (viewport, supersampling states and their row tables),
// projection, the painter's sort and the solid-mode pipeline: culling,
// per-vertex light, the once-per-frame vertex pass and its guards.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/message_recorder.h"
#include "support/same_frames.h"
#include "world3d/builders.h"
#include "world3d/world.h"

namespace world3d {
namespace {

constexpr uint32_t kBackground = 0xAB070707u;
const std::string kRenderFault = "Exception in World Render Method";

void Fill(TBitmap& frame, uint32_t value) {
  for (int32_t y = 0; y < frame.Height(); ++y) {
    for (int32_t x = 0; x < frame.Width(); ++x) frame.SetPixelValue(x, y, value);
  }
}

// The frames are wired as the level says: the drawing target is `target`,
// drawing reaches its first and last rows and columns, and while
// supersampling the reduction reaches the output frame. (Draws into both.)
void ExpectDrawingReaches(T3DWorld& world, const TBitmap& target) {
  ASSERT_EQ(&world.DrawingTarget(), &target);
  const int32_t w = target.Width();
  const int32_t h = target.Height();
  constexpr int32_t colour = 0x123456;
  world.GouraudPoly(w - 1, h - 1,
                    {{{0, 0, colour}, {float(2 * w + 2), 0, colour}, {0, float(2 * h + 2), colour}}});
  EXPECT_EQ(target.Pixel(0, h - 1) & 0xFFFFFFu, uint32_t(colour));
  EXPECT_EQ(target.Pixel(w - 1, 0) & 0xFFFFFFu, uint32_t(colour));
  if (world.SuperLevel() > 0) {
    world.SuperSampleBitmap();
    EXPECT_EQ(world.Bitmap.Pixel(0, world.Bitmap.Height() - 1) & 0xFFFFFFu, uint32_t(colour));
  }
}

TEST(WorldSetUp, ViewportSetsCentreAndFrame) {
  T3DWorld world;
  world.SetViewport({0, 0, 400, 400});
  EXPECT_EQ(world.Camera.CenterX, 200);
  EXPECT_EQ(world.Camera.CenterY, 200);
  EXPECT_EQ(world.Bitmap.Width(), 400);
  EXPECT_EQ(world.Bitmap.Height(), 400);
  ExpectDrawingReaches(world, world.Bitmap);
  EXPECT_EQ(world.SuperFactor(), 1);

  world.SetViewport({0, 0, 401, 399});
  EXPECT_EQ(world.Camera.CenterX, 200);
  EXPECT_EQ(world.Camera.CenterY, 199);
}

TEST(WorldSetUp, SupersamplingLevels) {
  struct Case {
    uint8_t level;
    uint8_t superLevel, factor;
  };
  const Case cases[] = {{0, 0, 1}, {1, 0, 1}, {2, 2, 2},  {3, 2, 2},
                        {4, 4, 4}, {6, 6, 8}, {8, 8, 16}, {15, 14, 128}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.level));
    T3DWorld world;
    world.SetViewport({0, 0, 3, 2});
    world.SetSuperSample(c.level);
    EXPECT_EQ(world.SuperLevel(), c.superLevel);
    EXPECT_EQ(world.SuperFactor(), c.factor);
    if (c.superLevel == 0) {
      EXPECT_EQ(world.SuperBitmap(), nullptr);
      ExpectDrawingReaches(world, world.Bitmap);
    } else {
      ASSERT_NE(world.SuperBitmap(), nullptr);
      EXPECT_EQ(world.SuperBitmap()->Width(), 3 * c.factor);
      EXPECT_EQ(world.SuperBitmap()->Height(), 2 * c.factor);
      ExpectDrawingReaches(world, *world.SuperBitmap());
    }
  }
}

TEST(WorldSetUp, MovingBetweenLevelsKeepsOneValidFrame) {
  T3DWorld world;
  world.SetViewport({0, 0, 4, 3});
  world.SetSuperSample(0);
  world.SetSuperSample(0);
  EXPECT_EQ(world.SuperBitmap(), nullptr);
  ExpectDrawingReaches(world, world.Bitmap);

  world.SetSuperSample(2);
  world.SetSuperSample(4);
  ASSERT_NE(world.SuperBitmap(), nullptr);
  EXPECT_EQ(world.SuperBitmap()->Width(), 16);
  ExpectDrawingReaches(world, *world.SuperBitmap());

  // A new viewport rebuilds the level it had for the new size.
  world.SetViewport({0, 0, 5, 2});
  EXPECT_EQ(world.SuperLevel(), 4);
  ASSERT_NE(world.SuperBitmap(), nullptr);
  EXPECT_EQ(world.SuperBitmap()->Width(), 20);
  EXPECT_EQ(world.SuperBitmap()->Height(), 8);
  ExpectDrawingReaches(world, *world.SuperBitmap());

  world.SetSuperSample(1);
  EXPECT_EQ(world.SuperBitmap(), nullptr);
  ExpectDrawingReaches(world, world.Bitmap);
}

// An enlarged frame wider than an int32 cannot be had: 2^24 << 7 = 2^31.
// (The frames made here are reserved, never touched, so they cost no memory.)
TEST(WorldSetUp, FrameThatCannotBeHadLeavesThePreviousLevel) {
  testing::MessageRecorder messages;
  T3DWorld world;
  world.SetViewport({0, 0, 1 << 24, 1});
  world.SetSuperSample(2);
  ASSERT_TRUE(messages.Texts().empty());
  const TBitmap* frame = world.SuperBitmap();

  world.SetSuperSample(15);
  EXPECT_EQ(messages.Texts(),
            std::vector<std::string>{"Not enough memory for supersampling level 14 "
                                     "(2147483648 x 128 frame); staying at level 2"});
  EXPECT_EQ(world.SuperLevel(), 2);
  EXPECT_EQ(world.SuperFactor(), 2);
  EXPECT_EQ(world.SuperBitmap(), frame);
  EXPECT_EQ(&world.DrawingTarget(), frame);
  EXPECT_EQ(frame->Width(), 1 << 25);
  EXPECT_EQ(frame->Height(), 2);
}

TEST(WorldSetUp, NewViewportTooLargeForTheLevelFallsBackToLevelZero) {
  testing::MessageRecorder messages;
  T3DWorld world;
  world.SetViewport({0, 0, 2, 2});
  world.SetSuperSample(14);
  ASSERT_NE(world.SuperBitmap(), nullptr);

  world.SetViewport({0, 0, 1 << 24, 1});
  EXPECT_EQ(messages.Texts(),
            std::vector<std::string>{"Not enough memory for supersampling level 14 "
                                     "(2147483648 x 128 frame); staying at level 0"});
  EXPECT_EQ(world.SuperLevel(), 0);
  EXPECT_EQ(world.SuperFactor(), 1);
  EXPECT_EQ(world.SuperBitmap(), nullptr);
  EXPECT_EQ(&world.DrawingTarget(), &world.Bitmap);
}

TEST(WorldSetUp, LevelAbove15IsRefusedWithoutChange) {
  T3DWorld world;
  world.SetViewport({0, 0, 2, 2});
  world.SetSuperSample(2);
  EXPECT_THROW(world.SetSuperSample(16), std::out_of_range);
  EXPECT_EQ(world.SuperLevel(), 2);
  ExpectDrawingReaches(world, *world.SuperBitmap());
}

TEST(WorldProjection, ColumnAndRowFromFocalLengthAndCentre) {
  testing::MessageRecorder messages;
  T3DWorld world;
  world.Camera.FocalLength = 600;
  world.Camera.CenterX = 200;
  world.Camera.CenterY = 200;
  TScreenPoint screen;
  world.PerspectiveProject({100, -50, 600}, screen);
  EXPECT_EQ(screen.X, 300.0f);
  EXPECT_EQ(screen.Y, 150.0f);
  world.PerspectiveProject({100, -50, -600}, screen);  // mirrored through the centre
  EXPECT_EQ(screen.X, 100.0f);
  EXPECT_EQ(screen.Y, 250.0f);
  // t = 600 / 7 is rounded to double first; the sum is rounded once to float.
  world.PerspectiveProject({1, 1, 7}, screen);
  const double t = 600.0L / 7.0L;
  EXPECT_EQ(screen.X, float(static_cast<long double>(t) + 200));
  EXPECT_TRUE(messages.Texts().empty());

  world.PerspectiveProject({5, 5, 0}, screen);
  EXPECT_EQ(messages.Texts(),
            std::vector<std::string>{"Exception in World PerspectiveProject method"});
  EXPECT_EQ(screen.X, float(static_cast<long double>(t) + 200));  // unchanged
}

TEST(WorldSort, OrderOfEqualDepthsIsTheQuicksorts) {
  struct Case {
    std::vector<double> depths;
    std::vector<int> order;  // ItemIndex after sorting
  };
  const Case cases[] = {
      {{5, 1, 4, 1, 3}, {3, 1, 4, 2, 0}},  // D, B, E, C, A
      {{2, 2}, {1, 0}},                    // B, A
      {{7, 7, 7, 7}, {2, 3, 0, 1}},        // C, D, A, B
      {{9}, {0}},
  };
  for (const Case& c : cases) {
    TVisibleIndexArray list;
    for (int k = 0; k < int(c.depths.size()); ++k) list.push_back({0, k, c.depths[k]});
    T3DWorld::SortVisible(list, 0, int32_t(list.size()) - 1);
    std::vector<int> order;
    for (const TVisibleIndex& e : list) order.push_back(e.ItemIndex);
    EXPECT_EQ(order, c.order);
  }
  TVisibleIndexArray empty;
  T3DWorld::SortVisible(empty, 0, -1);  // sorts nothing
  EXPECT_TRUE(empty.empty());
}

// A 32 x 32 frame; the camera at the origin looks along +Z with focal
// length 16, so the frustum's sides run at 45 degrees.
class WorldRender : public ::testing::Test {
 protected:
  void SetUp() override {
    world_.SetViewport({0, 0, 32, 32});
    world_.Camera.FocalLength = 16;
    world_.Camera.Near = 1;
    world_.Camera.Far = 1000;
    world_.Camera.SetupFrustum();
    Fill(world_.Bitmap, kBackground);
  }

  // A model of flat triangles (vertex triples of `corners`), all facing the
  // camera unless a normal is given; the sphere is given or encloses them.
  T3DModel& AddModel(const std::vector<TVector>& corners, TVector normal = {0, 0, -1},
                     TSphere sphere = {{0, 0, 100}, 1}) {
    auto model = std::make_unique<T3DModel>();
    for (const TVector& p : corners) {
      TVertex vertex;
      vertex.Position = p;
      model->Vertices.push_back(vertex);
    }
    for (int32_t k = 0; k + 2 < int32_t(corners.size()); k += 3) {
      TFace face;
      face.Vertices = {k, k + 1, k + 2};
      face.Center = MakeVector((corners[k].X + corners[k + 1].X + corners[k + 2].X) / 3,
                               (corners[k].Y + corners[k + 1].Y + corners[k + 2].Y) / 3,
                               (corners[k].Z + corners[k + 1].Z + corners[k + 2].Z) / 3);
      face.Normal = normal;
      face.Lightness = 100;
      model->Faces.push_back(face);
    }
    model->BoundingSphere = sphere;
    world_.Models.push_back(std::move(model));
    return *world_.Models.back();
  }

  T3DWorld world_;
  testing::MessageRecorder messages_;
};

TEST_F(WorldRender, EmptySceneLeavesTheFrameAtEveryLevel) {
  for (uint8_t level : {0, 2}) {
    world_.SetSuperSample(level);
    Fill(world_.Bitmap, kBackground);
    world_.Bitmap.SetPixelValue(3, 4, 0x00FF0000u);
    world_.Render();
    EXPECT_EQ(world_.Bitmap.Pixel(3, 4), 0x00FF0000u);
    EXPECT_EQ(world_.Bitmap.Pixel(0, 0), kBackground);
  }
  EXPECT_TRUE(messages_.Texts().empty());
}

// Vertex 0 at (0, 0, 100) sees the light at (0, 0, 36) straight along -Z
// (length 64, so the unit vector is exact), so f is minus its normal's Z.
TEST_F(WorldRender, VertexLightLevelsRoundHalvesToEven) {
  struct Case {
    uint8_t diffuse, ambient;
    double f;
    uint8_t intensity;
  };
  const Case cases[] = {
      {140, 75, 1.0, 215},           {140, 75, 0.0, 75},  {140, 75, -0.2, 75},
      {140, 75, 0.5, 145},           {200, 100, 1.0, 255},
      {186, 0, 0.75, 140},           // 139.5 rounds up to the even 140
      {128, 0, 1.08203125, 138},     // 138.5 rounds down to the even 138
      {140, 0, 139.4 / 140, 139},    // 139.4
      {255, 10, 1e300, 255},         // saturates, no overflow
      {140, 75, std::numeric_limits<double>::quiet_NaN(), 75},
      {0, 75, std::numeric_limits<double>::infinity(), 75},  // 0 x inf: no light, no UB
  };
  world_.LightPos = {0, 0, 36};
  T3DModel& model = AddModel({{0, 0, 100}, {8, 0, 100}, {0, 8, 100}});
  for (const Case& c : cases) {
    world_.Diffuse = c.diffuse;
    world_.Ambient = c.ambient;
    model.Vertices[0].Normal = {0, 0, -c.f};
    world_.Render();
    EXPECT_EQ(int(model.Vertices[0].Intensity), int(c.intensity)) << "f = " << c.f;
  }
  model.Vertices[0].Normal = {0, 0, 0};
  world_.Diffuse = 140;
  world_.Ambient = 75;
  world_.Render();
  EXPECT_EQ(model.Vertices[0].Intensity, 75);
  EXPECT_TRUE(messages_.Texts().empty());
}

TEST_F(WorldRender, PhongModeSkipsVertexLight) {
  world_.Phong = true;
  world_.Diffuse = 140;
  world_.LightPos = {0, 0, 36};
  T3DModel& model = AddModel({{0, 0, 100}, {8, 0, 100}, {0, 8, 100}});
  model.Vertices[0].Normal = {0, 0, -1};
  model.Vertices[0].Intensity = 7;
  world_.Render();
  EXPECT_EQ(model.Vertices[0].Intensity, 7);
  EXPECT_TRUE(model.Vertices[0].Done);
  EXPECT_EQ(model.Vertices[0].ScreenX, 16.0f);
}

// Which faces are listed shows in their vertices' Done flags: all flags are
// cleared once a face is listed, then set for the listed faces' vertices.
TEST_F(WorldRender, FacingCulls) {
  struct Case {
    TVector normal;
    bool culling;
    bool listed;
  };
  const Case cases[] = {
      {{0, 0, -1}, true, true},   // facing the camera
      {{0, 0, 1}, true, false},   // turned away
      {{0, 0, 1}, false, true},   // turned away, culling off
      {{1, 0, 0}, true, true},    // edge-on: the product is exactly 0
      {{-1, 0, 0}, true, true},
  };
  for (const Case& c : cases) {
    world_.Models.clear();
    AddModel({{-4, 0, 100}, {4, 0, 100}, {0, 9, 100}});  // always listed
    // Centre (0, 3, 100): seen along a direction with X exactly 0.
    T3DModel& test = AddModel({{0, 0, 100}, {0, 0, 110}, {0, 9, 90}}, c.normal);
    world_.BackfaceCulling = c.culling;
    test.Vertices[0].Done = true;
    world_.Render();
    EXPECT_EQ(test.Vertices[0].Done, c.listed) << c.normal.X << " " << c.normal.Z;
  }
}

// The eye exactly at a face centre leaves no direction to that face: the
// unit-vector message is shown and the face is tested with the direction of
// the face tested just before it. Here that direction is turned away from
// the face, so the face is culled: the frame equals one without that face.
TEST(WorldFacing, EyeAtAFaceCentreKeepsThePreviousDirection) {
  auto scene = [](bool withTopFace) {
    auto world = std::make_unique<T3DWorld>();
    world->SetViewport({0, 0, 64, 64});
    world->LightPos = {0, -1000, 500};
    world->Diffuse = 200;
    world->Ambient = 40;
    world->Camera.FocalLength = 600;
    world->Camera.Near = 10;
    world->Camera.Far = 10000;
    world->Camera.Position = {0, -100, 0};
    world->Camera.SetupFrustum();
    auto small = std::make_unique<T3DModel>();
    BuildPlatonicSolid(small.get(), 2, 0x0000FF, 20, true);
    small->Translate({0, -115, 300});
    auto big = std::make_unique<T3DModel>();
    BuildPlatonicSolid(big.get(), 2, 0x00FF00, 200, true);
    if (!withTopFace) {
      std::erase_if(big->Faces, [&](const TFace& face) {
        return face.Center.X == 0 && face.Center.Y == -100 && face.Center.Z == 0;
      });
    }
    world->Models.push_back(std::move(small));
    world->Models.push_back(std::move(big));
    Fill(world->Bitmap, kBackground);
    return world;
  };

  testing::MessageRecorder messages;
  auto withFace = scene(true);
  ASSERT_EQ(withFace->Models[1]->Faces.size(), 6u);
  withFace->Render();
  EXPECT_EQ(messages.Texts(), std::vector<std::string>{"Exception in UnitVector Method"});

  auto withoutFace = scene(false);
  ASSERT_EQ(withoutFace->Models[1]->Faces.size(), 5u);
  withoutFace->Render();
  EXPECT_TRUE(testing::SameFrames(withFace->Bitmap, withoutFace->Bitmap));
}

TEST_F(WorldRender, CrossingModelsTestFacesPlaneByPlane) {
  const TSphere crossing{{0, 0, 100}, 1000};
  // All corners left of the frustum (x < -z), inside every other plane.
  T3DModel& outside = AddModel({{-300, 0, 100}, {-300, 5, 100}, {-310, 0, 100}}, {0, 0, -1}, crossing);
  // One corner inside each plane.
  T3DModel& straddling = AddModel({{-300, 0, 100}, {0, 0, 100}, {0, 5, 100}}, {0, 0, -1}, crossing);
  // A model wholly outside: no face, but its flags are cleared.
  T3DModel& far = AddModel({{0, 0, 5000}, {1, 0, 5000}, {0, 1, 5000}}, {0, 0, -1}, {{0, 0, 5000}, 2});
  outside.Vertices[0].Done = true;
  far.Vertices[0].Done = true;
  world_.Render();
  EXPECT_FALSE(outside.Vertices[0].Done);
  EXPECT_TRUE(straddling.Vertices[0].Done);
  EXPECT_FALSE(far.Vertices[0].Done);
}

TEST_F(WorldRender, SharedVertexIsProjectedOnce) {
  // Vertex 0 lies on the camera plane: each projection of it would show the
  // projection message, and both faces name it.
  T3DModel& model = AddModel({{5, 5, 0}, {4, 0, 100}, {0, 9, 100}});
  model.Faces.push_back(model.Faces[0]);
  model.Faces[1].Vertices = {0, 2, 1};
  world_.Render();
  EXPECT_EQ(messages_.Texts(),
            std::vector<std::string>{"Exception in World PerspectiveProject method"});
}

TEST_F(WorldRender, BrokenModelsAreReportedNotFollowed) {
  world_.Models.push_back(nullptr);
  world_.Render();
  EXPECT_EQ(messages_.Texts(), std::vector<std::string>{kRenderFault});

  messages_.Clear();
  world_.Models.clear();
  T3DModel& model = AddModel({{0, 0, 100}, {8, 0, 100}, {0, 8, 100}});
  model.Faces[0].Vertices = {0, 1, 3};
  world_.Render();
  EXPECT_EQ(messages_.Texts(), std::vector<std::string>{kRenderFault});
}

TEST_F(WorldRender, SupersampledFrameIsReducedIntoTheOutput) {
  // A grey face (saturation 0) over the whole view at level 2: the output
  // becomes its colour; outside the view nothing changes.
  world_.SetSuperSample(2);
  world_.Diffuse = 0;
  world_.Ambient = 90;
  AddModel({{-500, -500, 100}, {500, -500, 100}, {0, 500, 100}});
  world_.Render();
  EXPECT_EQ(world_.Models[0]->Faces[0].Lightness, 90);
  EXPECT_EQ(world_.Bitmap.Pixel(16, 16), 0xAB5A5A5Au);  // byte 3 kept by the reduction
  EXPECT_TRUE(messages_.Texts().empty());
}

// The bits of whole flat-shaded frames at every level, pinned: the build
// at -O0, at -O2 and under the sanitizers must all give these values.
TEST_F(WorldRender, FlatFramesArePinnedAtEveryLevel) {
  const std::vector<TVector> apex{{1.3, -7.7, 61.9}};
  const std::vector<TVector> base{{-9.1, 1.2, 70.4}, {8.7, 0.1, 66.3}, {0.4, 2.9, 52.6}};
  std::vector<TVector> corners;
  for (int k = 0; k < 3; ++k) {
    for (const TVector& p : {apex[0], base[k], base[(k + 1) % 3]}) corners.push_back(p);
  }
  for (const TVector& p : base) corners.push_back(p);
  T3DModel& model = AddModel(corners);
  for (TFace& face : model.Faces) {
    const TVector a = model.Vertices[face.Vertices[0]].Position;
    const TVector b = model.Vertices[face.Vertices[1]].Position;
    const TVector c = model.Vertices[face.Vertices[2]].Position;
    face.Normal = UnitVector(CrossProduct(SubVectors(b, a), SubVectors(c, a)));
    face.Hue = uint8_t(40 * (&face - model.Faces.data()) + 10);
    face.Saturation = 200;
  }
  world_.BackfaceCulling = false;
  world_.LightPos = {10.5, 40.25, 30};
  world_.Diffuse = 140;
  world_.Ambient = 75;
  world_.SetViewport({0, 0, 24, 20});
  world_.Camera.FocalLength = 90;  // the pyramid runs off the top and left
  world_.Camera.SetupFrustum();

  const std::pair<uint8_t, uint64_t> pinned[] = {{0, 13694135902193138758u},
                                                  {2, 1556759773842268918u},
                                                  {4, 6867311455192144919u},
                                                  {6, 8991091670242149800u},
                                                  {8, 15176042871560552857u}};
  for (const auto& [level, hash] : pinned) {
    world_.SetSuperSample(level);
    for (int32_t y = 0; y < 20; ++y) {
      for (int32_t x = 0; x < 24; ++x) world_.Bitmap.SetPixelValue(x, y, uint32_t(x * 977 + y * 131));
    }
    world_.Render();
    uint64_t fnv = 14695981039346656037u;
    for (int32_t y = 0; y < 20; ++y) {
      for (int32_t k = 0; k < 24 * 4; ++k) fnv = (fnv ^ world_.Bitmap.ScanLine(y)[k]) * 1099511628211u;
    }
    EXPECT_EQ(fnv, hash) << "level " << int(level);
  }
  EXPECT_TRUE(messages_.Texts().empty());
}

}  // namespace
}  // namespace world3d
