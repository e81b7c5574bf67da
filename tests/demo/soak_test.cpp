// A soak of the demonstration: 10,000 ticks of random input from a fixed
// seed (arrow keys, mouse buttons, mode and level keys, unknown keys, small
// and enormous mouse motion) must end without a leak and with the memory in
// use as large after the last tick as after tick 1,000.
//
// The demo runs on a 100 x 100 window at levels 0 and 2 so that the soak
// stays quick under the sanitizers; the full window and higher levels are
// the flight test's. Memory is measured as the heap in use (the allocator's
// own count, which a leak or a growing cache raises and nothing else does)
// and as the resident size of the process. AddressSanitizer keeps freed
// blocks resident in its quarantine for a while, so the resident check
// allows for that quarantine on top of its margin.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>

#include "demo/demo.h"
#include "program_common/virtual_keys.h"
#include "support/message_recorder.h"
#include "support/sanitizer_build.h"

#if WORLD3D_ADDRESS_SANITIZER
#include <sanitizer/lsan_interface.h>
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

namespace world3d {
namespace {

constexpr int32_t SoakTicks = 10000;
constexpr int32_t FirstCheckpoint = 1000;
constexpr int32_t SoakWindow = 100;
// What AddressSanitizer's quarantine (256 MB by default) may keep resident.
constexpr std::size_t QuarantineAllowance = WORLD3D_ADDRESS_SANITIZER ? std::size_t(320) << 20 : 0;
// The camera is put back at its start pose this often, so that the random
// walk does not leave most frames empty (about a third of them draw models).
constexpr int32_t HomeEvery = 50;

std::size_t HeapInUse() {
#if WORLD3D_ADDRESS_SANITIZER
  return __sanitizer_get_current_allocated_bytes();
#else
  const struct mallinfo2 heap = mallinfo2();
  return heap.uordblks + heap.hblkhd;  // small blocks, and the large ones mapped alone
#endif
}

std::size_t ResidentBytes() {
  std::FILE* statm = std::fopen("/proc/self/statm", "r");
  if (statm == nullptr) return 0;
  unsigned long total = 0;
  unsigned long resident = 0;
  const int read = std::fscanf(statm, "%lu %lu", &total, &resident);
  std::fclose(statm);
  return read == 2 ? std::size_t(resident) * std::size_t(sysconf(_SC_PAGESIZE)) : 0;
}

// Random input of a user who presses anything: one to three events before
// each tick.
class RandomUser {
 public:
  explicit RandomUser(uint32_t seed) : random_(seed) {}

  void Act(Demo& demo) {
    for (uint32_t events = 1 + Below(3); events > 0; --events) Event(demo);
  }

 private:
  uint32_t Below(uint32_t n) { return random_() % n; }

  void Event(Demo& demo) {
    static constexpr uint16_t arrows[] = {VkLeft, VkUp, VkRight, VkDown};
    static constexpr uint16_t modeKeys[] = {'G', 'P', 'F', 'W', 'g', 'p'};
    switch (Below(20)) {
      case 0: demo.KeyDown(arrows[Below(4)]); break;
      case 1:
      case 8: demo.KeyUp(arrows[Below(4)]); break;
      case 2: demo.KeyDown(modeKeys[Below(6)]); break;
      // Levels 0 and 2; level 0 four times as often, so most frames are cheap.
      case 3: demo.KeyDown(Below(5) == 0 ? '1' : '0'); break;
      case 4: demo.ButtonDown(MouseButton(Below(3))); break;
      case 5:
      case 9: demo.ButtonUp(MouseButton(Below(3))); break;
      case 6: {
        const auto key = uint16_t(random_());
        if (key != VkEscape) demo.KeyDown(key);
        break;
      }
      case 7:
        if (Below(4) == 0) demo.MouseMoved(int32_t(random_()), int32_t(random_()));
        break;
      default: demo.MouseMoved(int32_t(Below(41)) - 20, int32_t(Below(41)) - 20); break;
    }
  }

  std::mt19937 random_;
};

TEST(DemoSoak, TenThousandRandomTicksLeakNothingAndKeepMemoryFlat) {
  testing::MessageRecorder messages;
  Demo demo;
  DemoSetup setup;
  setup.Seed = 99;
  demo.Start(setup);
  demo.World->SetViewport(TRect{0, 0, SoakWindow, SoakWindow});
  demo.World->Camera.SetupFrustum();
  const TCamera start = demo.World->Camera;

  RandomUser user(20240601);
  std::size_t heapAtCheckpoint = 0;
  std::size_t residentAtCheckpoint = 0;
  for (int32_t tick = 1; tick <= SoakTicks; ++tick) {
    if (tick % HomeEvery == 0) demo.World->Camera = start;
    const bool checkpoint = tick == FirstCheckpoint || tick == SoakTicks;
    if (checkpoint) {
      // The same level at both checkpoints, so the same frames exist.
      demo.KeyDown('0');
    } else {
      user.Act(demo);
    }
    demo.Tick();
    if (tick == FirstCheckpoint) {
      heapAtCheckpoint = HeapInUse();
      residentAtCheckpoint = ResidentBytes();
    }
  }
  const std::size_t heapAtEnd = HeapInUse();
  const std::size_t residentAtEnd = ResidentBytes();

  // Growth of the heap in use: a few kilobytes of strings and vectors that
  // reached a new size are fine; a leaked frame or a list that keeps growing
  // is not.
  constexpr std::size_t heapMargin = 1 << 20;
  EXPECT_LE(heapAtEnd, heapAtCheckpoint + heapMargin)
      << "heap in use grew from " << heapAtCheckpoint << " to " << heapAtEnd << " bytes";
  const std::size_t residentMargin = (std::size_t(64) << 20) + QuarantineAllowance;
  EXPECT_LE(residentAtEnd, residentAtCheckpoint + residentMargin)
      << "resident memory grew from " << residentAtCheckpoint << " to " << residentAtEnd;
#if WORLD3D_ADDRESS_SANITIZER
  EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0) << "LeakSanitizer found leaks (report above)";
#endif
  // The input is hostile but valid: nothing in it is worth a message.
  EXPECT_TRUE(messages.Texts().empty()) << messages.Texts().front();
}

}  // namespace
}  // namespace world3d
