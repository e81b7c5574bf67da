// Key 4 (level 8, a 6400 x 6400 frame of 164 MB) on a machine without the
// memory: with the whole enlarged frame kept, the demonstration shows one
// message that says so and flies on at the level it had, drawing the very
// frames it would have drawn had the key never been pressed; as the
// programs run it (scratch bands), key 4 needs no such frame and works in
// 64 MB, drawing the frames of a world that keeps the frame.
//
// The shortage is made real in a child process by lowering its address-space
// limit; under AddressSanitizer that cannot work, so the test is skipped.
#include <gtest/gtest.h>

#include <cstddef>

#include "demo/demo.h"
#include "support/child_checks.h"
#include "support/message_recorder.h"
#include "support/same_frames.h"
#include "support/sanitizer_build.h"

namespace world3d {
namespace {

// The demonstration at level 2 after one tick, flying forward.
void StartAtLevelTwo(Demo& demo) {
  DemoSetup setup;
  setup.Seed = 7;
  setup.KeepSuperBitmap = true;  // the whole 164 MB frame, which cannot be had
  demo.Start(setup);
  demo.KeyDown('1');
  demo.ButtonDown(MouseButton::Left);
  demo.Tick();
}

// The child's part: prints what it finds on standard error and exits with
// the number of faults it found.
void PressFourWithoutTheMemory() {
  testing::ChildChecks::OneMallocArena();
  testing::MessageRecorder messages;
  Demo demo;
  Demo reference;
  StartAtLevelTwo(demo);
  StartAtLevelTwo(reference);
  testing::ChildChecks child(std::size_t(64) << 20);
  const auto check = [&](bool good, const char* what) { child.Check(good, what); };

  demo.KeyDown('4');
  testing::ChildChecks::Print(messages.Texts());
  check(messages.Texts().size() == 1, "exactly one message");
  check(demo.World->SuperLevel() == 2, "the level stays 2");

  messages.Clear();
  for (int tick = 0; tick < 5; ++tick) {
    demo.MouseMoved(3, -2);
    reference.MouseMoved(3, -2);
    demo.Tick();
    reference.Tick();
  }
  check(messages.Texts().empty(), "the next ticks run without a message");
  check(testing::SameFrames(demo.World->Bitmap, reference.World->Bitmap),
        "the next frames are those of level 2");
  child.Exit();
}

// The child's part: a reference that keeps the 164 MB frame is made before
// the limit (its frame is mapped then), the demo with scratch bands after.
void PressFourWithScratchBands() {
  testing::ChildChecks::OneMallocArena();
  testing::MessageRecorder messages;
  Demo reference;
  DemoSetup kept;
  kept.Seed = 7;
  kept.KeepSuperBitmap = true;
  reference.Start(kept);
  reference.KeyDown('4');
  testing::ChildChecks child(std::size_t(64) << 20);
  const auto check = [&](bool good, const char* what) { child.Check(good, what); };

  Demo demo;
  DemoSetup scratch;
  scratch.Seed = 7;
  demo.Start(scratch);
  demo.KeyDown('4');
  check(demo.World->SuperLevel() == 8, "key 4 gives level 8");
  check(demo.World->SuperBitmap() == nullptr, "no enlarged frame is kept");
  for (int tick = 0; tick < 3; ++tick) {
    demo.MouseMoved(3, -2);
    reference.MouseMoved(3, -2);
    demo.Tick();
    reference.Tick();
  }
  testing::ChildChecks::Print(messages.Texts());
  check(messages.Texts().empty(), "no message");
  check(testing::SameFrames(demo.World->Bitmap, reference.World->Bitmap),
        "the frames of the world that keeps the enlarged frame");
  child.Exit();
}

TEST(DemoLevelEight, WithScratchBandsKeyFourWorksInLittleMemory) {
  if (WORLD3D_ADDRESS_SANITIZER) {
    GTEST_SKIP() << "AddressSanitizer's shadow memory does not fit a lowered address-space limit";
  }
  EXPECT_EXIT(PressFourWithScratchBands(), ::testing::ExitedWithCode(0), "");
}

TEST(DemoLevelEight, WithoutTheMemoryTheDemoFliesOnAtTheLevelItHad) {
  if (WORLD3D_ADDRESS_SANITIZER) {
    GTEST_SKIP() << "AddressSanitizer's shadow memory does not fit a lowered address-space limit";
  }
  // The message must say what went wrong, not only that something did.
  EXPECT_EXIT(PressFourWithoutTheMemory(), ::testing::ExitedWithCode(0), "message: [^\n]*memory");
}

}  // namespace
}  // namespace world3d
