// world3d-bench: Google Benchmark's driver with our case families.
//
// llvmpipe reads LP_NUM_THREADS once per process, so its thread count is a
// property of the run: with the variable set, the peer's cases are named
// llvmpipe_threads_<n>/... so both runs can be reported side by side.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "cases.h"
#include "world3d/message.h"

namespace world3d::bench {

namespace {

std::string& PendingMessages() {
  static std::string messages;
  return messages;
}

}  // namespace

void TrapMessages() {
  SetMessageHandler([](const std::string& text) {
    std::string& messages = PendingMessages();
    if (!messages.empty()) messages += "; ";
    messages += text;
  });
}

std::string TakeMessages() {
  std::string messages;
  messages.swap(PendingMessages());
  return messages;
}

}  // namespace world3d::bench

int main(int argc, char** argv) {
  using namespace world3d::bench;
  TrapMessages();
  const char* threads = std::getenv("LP_NUM_THREADS");
  // The floor first, right before our frames: the two are compared, and a
  // machine's memory speed drifts with whatever else runs on it.
  RegisterFloorCases();
  RegisterFrameCases();
  RegisterPeerCases(threads != nullptr ? std::string("llvmpipe_threads_") + threads : "llvmpipe");
  RegisterMicroCases();
  RegisterMemoryCases();
  RegisterModelCases();
  RegisterMeshCases();
  RegisterTexturedPeerCases();
  RegisterTextureLoadCases();
  RegisterMeshFloorCases();
  RegisterViewerCases();
  RegisterReaderCases();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
