// The watch over a model load: past its time or its memory it ends the
// program with status 1 and one line naming the file; ended in time, it
// lets the program go on.
#include "engine/import/load_watchdog.h"

#include <gtest/gtest.h>

#include <thread>

namespace world3d {
namespace {

using namespace std::chrono_literals;

TEST(LoadWatchdog, EndsTheProgramPastItsTimeOrMemory) {
  EXPECT_EXIT(
      {
        const LoadWatchdog watch("world3d-render", "slow.dae", 50ms, uint64_t{1} << 40);
        std::this_thread::sleep_for(5s);
      },
      ::testing::ExitedWithCode(1),
      "^world3d-render: cannot load 'slow.dae': reading it takes too long \\(0 s, ");
  EXPECT_EXIT(
      {
        const LoadWatchdog watch("world3d", "big.3mf", 60s, 1);
        std::this_thread::sleep_for(5s);
      },
      ::testing::ExitedWithCode(1),
      "^world3d: cannot load 'big.3mf': reading it takes more memory than this machine can spare");
}

TEST(LoadWatchdog, LetsALoadThatEndsInTimeGoOn) {
  { const LoadWatchdog watch("world3d", "quick.obj", 60s, uint64_t{1} << 40); }
  EXPECT_EQ(std::chrono::milliseconds(10000), LoadTimeLimit(0));
  EXPECT_EQ(std::chrono::milliseconds(15000), LoadTimeLimit(50000000));  // 50 MB
}

}  // namespace
}  // namespace world3d
