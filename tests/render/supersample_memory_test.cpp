// Level 8 when its 6400 x 6400 frame (164 MB) cannot be had: the world says
// so in a message and stays at the level it had, with its enlarged frame
// and both row tables intact, and goes on drawing exactly the frames it
// would have drawn had level 8 never been asked for.
//
// The shortage is made real in a child process by lowering its address-space
// limit; under AddressSanitizer that cannot work, so the test is skipped.
#include <gtest/gtest.h>

#include <cstddef>
#include <memory>

#include "support/child_checks.h"
#include "support/message_recorder.h"
#include "support/same_frames.h"
#include "support/sanitizer_build.h"
#include "world3d/builders.h"
#include "world3d/world.h"

namespace world3d {
namespace {

// A 400 x 400 world at level 2 with a cube in view, one frame drawn.
std::unique_ptr<T3DWorld> WorldAtLevelTwo() {
  auto world = std::make_unique<T3DWorld>();
  world->SetViewport(TRect{0, 0, 400, 400});
  world->Camera.FocalLength = 600;
  world->Camera.Near = 100.0;
  world->Camera.SetupFrustum();
  world->LightPos = TVector{400, -800, 0};
  world->Diffuse = 140;
  world->Ambient = 75;
  world->Models.push_back(std::make_unique<T3DModel>());
  BuildPlatonicSolid(world->Models.back().get(), 2, 0x3080F0, 200.0, true);
  world->Models.back()->Rotate(1, 0.5);
  world->Models.back()->Translate(TVector{0, 0, 800});
  world->SetSuperSample(2);
  world->Render();
  return world;
}

// The child's part: prints what it finds on standard error and exits with
// the number of faults it found.
void AskForLevelEightWithoutTheMemory() {
  testing::ChildChecks::OneMallocArena();
  testing::MessageRecorder messages;
  const std::unique_ptr<T3DWorld> world = WorldAtLevelTwo();
  const std::unique_ptr<T3DWorld> reference = WorldAtLevelTwo();
  const uint8_t* const superRow0 = world->SuperBitmap()->ScanLine(0);
  testing::ChildChecks child(std::size_t(64) << 20);
  const auto check = [&](bool good, const char* what) { child.Check(good, what); };

  world->SetSuperSample(8);
  testing::ChildChecks::Print(messages.Texts());
  check(messages.Texts().size() == 1, "exactly one message");
  check(world->SuperLevel() == 2 && world->SuperFactor() == 2, "the level stays 2");
  check(world->SuperBitmap() != nullptr && world->SuperBitmap()->Width() == 800 &&
            world->SuperBitmap()->Height() == 800 && world->SuperBitmap()->ScanLine(0) == superRow0,
        "the 800 x 800 frame stays");
  check(&world->DrawingTarget() == world->SuperBitmap(), "drawing still goes to the enlarged frame");

  messages.Clear();
  for (int frame = 0; frame < 2; ++frame) {
    world->Models[0]->Rotate(0, 0.2);
    reference->Models[0]->Rotate(0, 0.2);
    world->Render();
    reference->Render();
  }
  check(messages.Texts().empty(), "the next frames draw without a message");
  check(testing::SameFrames(world->Bitmap, reference->Bitmap),
        "the next frames are those of level 2");
  child.Exit();
}

TEST(SuperSampleMemory, LevelEightThatCannotBeHadKeepsTheLevelItHad) {
  if (WORLD3D_ADDRESS_SANITIZER) {
    GTEST_SKIP() << "AddressSanitizer's shadow memory does not fit a lowered address-space limit";
  }
  // The message must say what went wrong, not only that something did.
  EXPECT_EXIT(AskForLevelEightWithoutTheMemory(), ::testing::ExitedWithCode(0),
              "message: [^\n]*memory");
}

}  // namespace
}  // namespace world3d
