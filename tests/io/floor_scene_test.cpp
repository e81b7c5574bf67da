// The floor scene fixture loads as the file a user would have: one model
// of 28 faces, the floor's up and down sides sharing their four corners,
// the cube on the far half and the post on the near half.
#include "support/floor_scene.h"

#include <gtest/gtest.h>

#include <string>

#include "bridge/model_file.h"
#include "support/scratch_folder.h"

namespace world3d {
namespace {

TEST(FloorScene, LoadsAsOneModelWithTheCubeFarAndThePostNear) {
  testing::ScratchFolder folder;
  const std::string path = folder.File("floor.stl");
  testing::WriteFloorSceneStl(path);
  ModelList models;
  std::string error;
  ASSERT_TRUE(LoadModelFile(path, 400.0, LoadBudget{uint64_t{1} << 30}, models, error)) << error;
  ASSERT_EQ(1u, models.size());
  const T3DModel& model = *models[0];
  EXPECT_EQ(28u, model.Faces.size());
  EXPECT_EQ(4u + 8u + 8u, model.Vertices.size());
  // Z up in the file is -Y on screen; the file's +Y (far) is the renderer's
  // +Z (away from the viewer). Faces 4 to 15 are the cube, 16 to 27 the post.
  for (size_t f = 4; f < 28; ++f) {
    const bool cube = f < 16;
    EXPECT_EQ(cube, model.Faces[f].Center.Z > 0) << "face " << f;
    EXPECT_LE(model.Faces[f].Center.Y, model.Faces[0].Center.Y) << "face " << f << " under the floor";
  }
  // The floor's upper side faces up (the renderer's -Y), its lower side down.
  EXPECT_LT(model.Faces[0].Normal.Y, 0.0);
  EXPECT_GT(model.Faces[2].Normal.Y, 0.0);
}

}  // namespace
}  // namespace world3d
