// world3d-memory-probe <key> [kept]: runs the demo core at supersampling key
// 0..4 for a few ticks in every drawing mode (as the programs run it, the
// enlarged frame in scratch bands; with "kept", the whole enlarged frame
// kept), then prints its own peak resident
// memory ("peak_kB <n>", the kernel's VmHWM) on standard output. It exists
// so the benchmark can read the peak of the demo alone: this program links
// world3d and nothing of the benchmark. Exit code 0 when every tick rendered
// without a message, 1 otherwise, 2 for a bad argument.
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>

#include "demo_run.h"
#include "world3d/message.h"

namespace {

// VmHWM of /proc/self/status in kB, or -1 when it cannot be read. (The
// rusage a parent gets from wait4 would not do: after a vfork-style spawn it
// also counts the parent's pages from before the exec.)
long PeakResidentKiB() {
  std::ifstream status("/proc/self/status");
  std::string key;
  long value = -1;
  while (status >> key) {
    if (key == "VmHWM:") {
      status >> value;
      return value;
    }
    status.ignore(1 << 12, '\n');
  }
  return -1;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace world3d::bench;
  constexpr int32_t TicksPerMode = 3;  // memory does not grow with the ticks
  const int key = argc == 2 || argc == 3 ? std::atoi(argv[1]) : -1;
  const bool kept = argc == 3 && std::string(argv[2]) == "kept";
  if (key < 0 || key >= SuperKeys || (argc == 3 && !kept)) {
    std::cerr << "usage: world3d-memory-probe <supersampling key 0.." << SuperKeys - 1
              << "> [kept]\n";
    return 2;
  }
  bool messages = false;
  world3d::SetMessageHandler([&messages](const std::string& text) {
    std::cerr << "message: " << text << '\n';
    messages = true;
  });
  for (DrawMode mode : AllModes) {
    auto demo = StartDemo(mode, key, RunShape{.keepSuperBitmap = kept});
    RunTicks(*demo, TicksPerMode);
  }
  std::cout << "peak_kB " << PeakResidentKiB() << '\n';
  return messages ? 1 : 0;
}
