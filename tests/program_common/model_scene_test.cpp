// The scene of a loaded model: the title, the view chosen on the command
// line (where the camera stands, that the model fills the frame without
// leaving it), the light over the viewer's shoulder, the slow turn that
// starts on the second tick, the demo's keys acting on the model, and the
// depth test the model is drawn with.
#include "program_common/model_scene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <utility>

#include "demo/demo.h"
#include "support/message_recorder.h"
#include "world3d/builders.h"

namespace world3d {
namespace {

// A geodesic sphere of the scene's radius on the origin: 320 faces.
std::vector<std::unique_ptr<T3DModel>> Sphere() {
  std::vector<std::unique_ptr<T3DModel>> models;
  models.push_back(std::make_unique<T3DModel>());
  BuildGeoSphere(models[0].get(), Icosahedron, 2, ModelSceneRadius, 0xDDDDFC, true, true);
  return models;
}

// The box of the pixels that are not black, as (left, top, right, bottom).
TRect LitBox(const TBitmap& bitmap) {
  TRect box{bitmap.Width(), bitmap.Height(), -1, -1};
  for (int32_t y = 0; y < bitmap.Height(); ++y) {
    const uint8_t* row = bitmap.ScanLine(y);
    for (int32_t x = 0; x < bitmap.Width(); ++x) {
      if ((row[4 * x] | row[4 * x + 1] | row[4 * x + 2]) == 0) continue;
      box = TRect{std::min(box.Left, x), std::min(box.Top, y), std::max(box.Right, x),
                  std::max(box.Bottom, y)};
    }
  }
  return box;
}

TEST(ModelScene, TitlesTheModelsFaceCount) {
  Demo demo;
  demo.Start(DemoSetup{1, false}, Sphere(), OrbitView{});
  EXPECT_EQ("3D World Test - 320 faces - Gouraud", demo.Caption);
  ASSERT_EQ(1u, demo.World->Models.size());
}

// A loaded model is drawn with the depth test and the built-in scene with
// painter's ordering, unless the set-up says otherwise.
TEST(ModelScene, DrawsModelsWithTheDepthTestUnlessAsked) {
  struct Case {
    bool model;
    std::optional<TDrawingOrder> asked;
    TDrawingOrder drawn;
  };
  const Case cases[] = {{true, std::nullopt, DepthOrder},   {false, std::nullopt, PainterOrder},
                        {true, PainterOrder, PainterOrder}, {false, DepthOrder, DepthOrder}};
  for (const Case& c : cases) {
    DemoSetup setup{.Seed = 1, .Stars = false, .Width = 64, .Height = 64, .Threads = 1};
    setup.Order = c.asked;
    Demo demo;
    if (c.model) {
      demo.Start(setup, Sphere(), OrbitView{});
    } else {
      demo.Start(setup);
    }
    EXPECT_EQ(demo.World->Order, c.drawn) << (c.model ? "model" : "built-in scene");
  }
}

TEST(ModelScene, FramesTheModelFromEveryView) {
  const OrbitView views[] = {{0, 0, 1}, {30, 20, 1}, {-135, -45, 1}, {90, 90, 1}, {360, -90, 1}};
  for (const OrbitView& view : views) {
    testing::MessageRecorder messages;
    Demo demo;
    demo.Start(DemoSetup{1, false}, Sphere(), view);
    demo.Tick();
    const TRect box = LitBox(demo.World->Bitmap);
    const std::string name = std::to_string(view.YawDegrees) + ":" +
                             std::to_string(view.PitchDegrees);
    // The sphere fills about 90 % of the frame's height, all of it inside.
    EXPECT_GT(box.Left, 5) << name;
    EXPECT_GT(box.Top, 5) << name;
    EXPECT_LT(box.Right, ClientWidth - 5) << name;
    EXPECT_LT(box.Bottom, ClientHeight - 5) << name;
    EXPECT_GT(box.Bottom - box.Top, ClientHeight * 8 / 10) << name;
    EXPECT_TRUE(messages.Texts().empty()) << name << ": " << messages.Texts().front();
  }
}

TEST(ModelScene, PlacesTheCameraAsTheViewSays) {
  const double framing = FramingDistance(ModelSceneRadius, ClientWidth, ClientHeight, 600);
  struct TCase {
    OrbitView view;
    TVector position;  // where the camera must stand, within a micrometre
  } cases[] = {
      {{0, 0, 1}, {0, 0, -framing}},
      {{0, 0, 2.5}, {0, 0, -2.5 * framing}},
      {{90, 0, 1}, {-framing, 0, 0}},       // turned right, as the mouse turns it
      {{0, 90, 1}, {0, -framing, 0}},       // straight above (Y points down)
      {{0, -90, 1}, {0, framing, 0}},       // straight below
  };
  for (const TCase& c : cases) {
    Demo demo;
    demo.Start(DemoSetup{1, false}, Sphere(), c.view);
    const TCamera& camera = demo.World->Camera;
    EXPECT_NEAR(c.position.X, camera.Position.X, 1e-6);
    EXPECT_NEAR(c.position.Y, camera.Position.Y, 1e-6);
    EXPECT_NEAR(c.position.Z, camera.Position.Z, 1e-6);
    // The camera looks at the origin and the light stands above it.
    const TVector toCentre = UnitVector(NegVector(camera.Position));
    EXPECT_NEAR(1.0, DotProduct(toCentre, camera.ZAxis), 1e-12);
    const TVector light = SubVectors(demo.World->LightPos, camera.Position);
    EXPECT_LT(DotProduct(light, camera.YAxis), 0.0);  // up on the screen
    EXPECT_GT(DotProduct(light, camera.XAxis), 0.0);  // to the right
    EXPECT_LT(DotProduct(light, camera.ZAxis), 0.0);  // behind the viewer
  }
}

TEST(ModelScene, TurnsSlowlyFromTheSecondTick) {
  Demo demo;
  demo.Start(DemoSetup{1, false}, Sphere(), OrbitView{});
  const T3DModel& model = *demo.World->Models[0];
  const TVector start = model.Vertices[0].Position;
  demo.Tick();
  EXPECT_EQ(start, model.Vertices[0].Position);
  demo.Tick();
  TVector turned = start;
  const SinCos step = SinCosOf(3.141592653589793 / 120);
  RotateAbout(turned, ZeroVector, AxisY, step.Sin, step.Cos);
  EXPECT_EQ(turned, model.Vertices[0].Position);
}

// The mesh renderer turns a model's mesh in one transform by the angle the
// model has turned step by step: the same place within rounding, in the
// mesh's coordinates (X, -Y, -Z).
TEST(ModelScene, TheMeshTurnFollowsTheModels) {
  Demo demo;
  demo.Start(DemoSetup{1, false}, Sphere(), OrbitView{});
  const T3DModel& model = *demo.World->Models[0];
  const std::vector<TVertex> start = model.Vertices;
  for (int64_t turns = 0; turns < 300; ++turns) {
    demo.Tick();
    if (turns % 37 != 0) continue;
    const TMeshTransform turn = ModelSceneTurn(turns);
    for (std::size_t i = 0; i < start.size(); i += 17) {
      const TVector p = start[i].Position;
      const double mesh[3] = {p.X, -p.Y, -p.Z};
      const TVector& now = model.Vertices[i].Position;
      const double expected[3] = {now.X, -now.Y, -now.Z};
      for (int r = 0; r < 3; ++r) {
        const double turned =
            turn.M[r][0] * mesh[0] + turn.M[r][1] * mesh[1] + turn.M[r][2] * mesh[2];
        EXPECT_NEAR(expected[r], turned, 1e-9 * ModelSceneRadius) << turns << " " << i;
      }
    }
  }
}

// In depth order the frame shows the model's faces (as the surface says)
// over the starfield, which stays where no face is.
TEST(ModelScene, DepthOrderDrawsTheModelOverTheStars) {
  Demo demo;
  demo.Start(DemoSetup{.Seed = 7, .Stars = true, .Width = 160, .Height = 120, .Threads = 2},
             Sphere(), OrbitView{});
  demo.KeepModelSurface(true);
  demo.Tick();
  const TSurface& surface = demo.ModelSurface();
  ASSERT_EQ(surface.FaceIndex.size(), 160u * 120u);
  int64_t faces = 0, stars = 0;
  for (int32_t y = 0; y < 120; ++y) {
    for (int32_t x = 0; x < 160; ++x) {
      const std::size_t at = std::size_t(y) * 160 + x;
      const uint32_t shown = demo.World->Bitmap.Pixel(x, y) & 0xFFFFFF;
      if (surface.Alpha[at] == 0) {
        EXPECT_EQ(demo.Background.Pixel(x, y) & 0xFFFFFF, shown) << x << "," << y;
        stars += shown != 0;
      } else {
        EXPECT_GE(surface.FaceIndex[at], 0);
        EXPECT_LT(surface.FaceIndex[at], 320);
        EXPECT_EQ(surface.ModelIndex[at], 0);
        faces += surface.Alpha[at] == 255 && shown != 0;
      }
    }
  }
  EXPECT_GT(faces, 160 * 120 / 3);
  EXPECT_GT(stars, 0);
}

TEST(ModelScene, TheDemosKeysActOnTheModel) {
  Demo demo;
  demo.Start(DemoSetup{1, false}, Sphere(), OrbitView{});
  demo.KeyDown('F');
  EXPECT_EQ("3D World Test - 320 faces - Flat", demo.Caption);
  for (const TFace& face : demo.World->Models[0]->Faces) EXPECT_FALSE(face.Smooth);
  demo.KeyDown('W');
  EXPECT_TRUE(demo.World->Wireframe);
  demo.KeyDown('2');
  EXPECT_EQ(4, demo.World->SuperLevel());
  const TVector before = demo.World->Camera.Position;
  demo.ButtonDown(MouseButton::Left);
  demo.Tick();
  EXPECT_NEAR(60.0, VectorLength(SubVectors(demo.World->Camera.Position, before)), 1e-9);
}

TEST(ModelScene, TheFlatKeyTurnsPolygonsOfAnySizeFlat) {
  // A loaded model keeps convex polygons whole: a pentagon beside a
  // triangle, both smooth as the loader makes them.
  std::vector<std::unique_ptr<T3DModel>> models;
  models.push_back(std::make_unique<T3DModel>());
  T3DModel& model = *models[0];
  for (const TVector& p : std::vector<TVector>{
           {-100, 0, 0}, {0, -90, 0}, {100, 0, 0}, {60, 90, 0}, {-60, 90, 0}, {0, 150, 0}}) {
    model.Vertices.emplace_back().Position = p;
  }
  model.Faces.resize(2);
  model.Faces[0].Vertices = {0, 1, 2, 3, 4};
  model.Faces[1].Vertices = {4, 3, 5};
  for (TFace& face : model.Faces) face.Smooth = true;
  model.FaceNormal();
  model.ComputeFaceCenters();
  model.ComputeBoundingSphere();
  Demo demo;
  demo.Start(DemoSetup{1, false}, std::move(models), OrbitView{});
  const auto smooth = [&] {
    std::vector<bool> flags;
    for (const TFace& face : demo.World->Models[0]->Faces) flags.push_back(face.Smooth);
    return flags;
  };
  demo.KeyDown('F');
  EXPECT_EQ((std::vector<bool>{false, false}), smooth());
  demo.KeyDown('G');
  EXPECT_EQ((std::vector<bool>{true, true}), smooth());
}

}  // namespace
}  // namespace world3d
