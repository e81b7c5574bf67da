// The floor scene as a user loads it (world3d-render --model floor.stl
// --view V): painter's ordering hides the cube behind the floor's near
// triangle, whose centre is nearer the viewer; the depth test, the
// programs' default for models, shows the cube and the whole post from
// every side. Seen from above, the floor is behind everything standing on
// it, so with the depth test it takes away nothing of them: each pixel
// shows exactly the cube or post face it shows with the floor taken out of
// the scene.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "demo/demo.h"
#include "bridge/model_file.h"
#include "support/floor_scene.h"
#include "support/message_recorder.h"
#include "support/scratch_folder.h"

namespace world3d {
namespace {

constexpr int32_t kFloorFaces = 4;  // the file's first four triangles; the cube's and post's follow

struct Seen {
  std::vector<uint32_t> frame;  // the pixels, row by row
  TSurface surface;             // empty with painter's ordering
  int64_t standing = 0;         // pixels showing the cube or the post
};

// One frame of the scene from YAW:PITCH, as the headless driver draws it,
// optionally without the floor; the face indices are the file's.
Seen Look(const std::string& path, double yaw, double pitch, bool withFloor,
          std::optional<TDrawingOrder> order = std::nullopt) {
  ModelList models;
  std::string error;
  EXPECT_TRUE(LoadModelFile(path, ModelSceneRadius, LoadBudget{uint64_t{1} << 30}, models, error))
      << error;
  Demo demo;
  DemoSetup setup{.Seed = 1, .Stars = false, .Width = 400, .Height = 300, .Threads = 1};
  setup.Order = order;
  demo.Start(setup, std::move(models), OrbitView{yaw, pitch, 1});
  demo.KeepModelSurface(true);
  auto& faces = demo.World->Models[0]->Faces;
  if (!withFloor) faces.erase(faces.begin(), faces.begin() + kFloorFaces);
  demo.Tick();
  Seen seen;
  const TBitmap& frame = demo.World->Bitmap;
  for (int32_t y = 0; y < frame.Height(); ++y) {
    for (int32_t x = 0; x < frame.Width(); ++x) seen.frame.push_back(frame.Pixel(x, y) & 0xFFFFFFu);
  }
  seen.surface = demo.ModelSurface();
  for (int32_t& face : seen.surface.FaceIndex) {
    if (!withFloor && face >= 0) face += kFloorFaces;
    seen.standing += face >= kFloorFaces;
  }
  return seen;
}

TEST(FloorSceneOrder, TheFloorHidesNothingStandingOnItFromAnySide) {
  testing::ScratchFolder folder;
  const std::string path = folder.File("floor.stl");
  testing::WriteFloorSceneStl(path);
  testing::MessageRecorder messages;
  for (const auto& [yaw, pitch] : {std::pair{0.0, 30.0}, std::pair{90.0, 30.0},
                                   std::pair{180.0, 30.0}, std::pair{270.0, 30.0},
                                   std::pair{45.0, 60.0}}) {
    SCOPED_TRACE("--view " + std::to_string(int(yaw)) + ":" + std::to_string(int(pitch)));
    const Seen scene = Look(path, yaw, pitch, true);
    const Seen alone = Look(path, yaw, pitch, false);
    ASSERT_EQ(scene.surface.FaceIndex.size(), alone.surface.FaceIndex.size());
    // Both stand in view: the cube (the file's faces 4 to 15) and the post (16 to 27).
    int64_t cube = 0, post = 0;
    for (int32_t face : alone.surface.FaceIndex) {
      cube += face >= kFloorFaces && face < kFloorFaces + 12;
      post += face >= kFloorFaces + 12;
    }
    ASSERT_GT(cube, 100);
    ASSERT_GT(post, 30);
    // Where the cube or post is, it is what the scene shows; elsewhere the
    // floor or nothing: a sample is covered only inside a triangle, so no
    // side reaches past the line where it stands on the floor.
    int64_t differing = 0;
    for (std::size_t at = 0; at < scene.surface.FaceIndex.size(); ++at) {
      const int32_t shown = scene.surface.FaceIndex[at];
      const int32_t standing = alone.surface.FaceIndex[at];
      differing += standing >= 0 ? shown != standing : shown >= kFloorFaces;
    }
    EXPECT_EQ(differing, 0);
  }
  EXPECT_TRUE(messages.Texts().empty());
}

// The fault the depth test fixes, as the issue saw it from the front: with
// painter's ordering the floor's near triangle covers most of the cube.
TEST(FloorSceneOrder, PaintersOrderingHidesMostOfTheCube) {
  testing::ScratchFolder folder;
  const std::string path = folder.File("floor.stl");
  testing::WriteFloorSceneStl(path);
  const Seen depth = Look(path, 0, 30, true);
  const Seen painter = Look(path, 0, 30, true, PainterOrder);
  EXPECT_TRUE(painter.surface.FaceIndex.empty());  // painter's ordering keeps no surface
  int64_t cube = 0, covered = 0;
  for (std::size_t at = 0; at < depth.frame.size(); ++at) {
    const int32_t face = depth.surface.FaceIndex[at];
    if (face < kFloorFaces || face >= kFloorFaces + 12) continue;  // not the cube
    ++cube;
    covered += painter.frame[at] != depth.frame[at];
  }
  ASSERT_GT(cube, 100);
  EXPECT_GT(covered * 2, cube) << covered << " of the cube's " << cube << " pixels covered";
}

}  // namespace
}  // namespace world3d
