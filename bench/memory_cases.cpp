// memory/ss<k>: peak resident memory of the demo at key k, as the programs
// run it (the enlarged frame in scratch bands); memory_kept/ss<k>: the same
// with the whole enlarged frame kept. Each case starts
// world3d-memory-probe (built beside this program, linked with world3d
// alone) as a child that runs the demo core at key k in every mode; the
// child reports its own peak resident set, which is free of everything the
// benchmark holds, llvmpipe's LLVM libraries included.
#include <benchmark/benchmark.h>

#include <spawn.h>
#include <unistd.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <variant>

#include "cases.h"
#include "demo_run.h"

extern char** environ;

namespace world3d::bench {

namespace {

// The probe program in the folder of this one.
std::string ProbePath() {
  std::error_code error;
  const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
  return (self.parent_path() / "world3d-memory-probe").string();
}

// Runs the probe for `key` and returns the peak it prints, in kB, or an
// error text.
std::variant<long, std::string> ProbePeak(int32_t key, bool kept) {
  std::string probe = ProbePath();
  std::string keyText = std::to_string(key);
  std::string keptText = "kept";
  char* const argv[] = {probe.data(), keyText.data(), kept ? keptText.data() : nullptr, nullptr};
  int out[2];
  if (pipe(out) != 0) return std::string("no pipe for the memory probe");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  pid_t child = 0;
  const int error = posix_spawn(&child, probe.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  std::string text;
  char buffer[256];
  for (ssize_t n; error == 0 && (n = read(out[0], buffer, sizeof buffer)) > 0;) text.append(buffer, n);
  close(out[0]);
  if (error != 0) return "cannot start " + probe + ": " + std::strerror(error);
  int status = 0;
  if (waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    return probe + " failed (its messages are on standard error)";
  }
  long peak = -1;
  if (std::sscanf(text.c_str(), "peak_kB %ld", &peak) != 1 || peak < 0) {
    return probe + " printed no peak";
  }
  return peak;
}

void PeakMemory(benchmark::State& state, int32_t key, bool kept) {
  std::variant<long, std::string> peak;
  for (auto _ : state) peak = ProbePeak(key, kept);
  if (const auto* error = std::get_if<std::string>(&peak)) {
    state.SkipWithError(error->c_str());
    return;
  }
  const double outputMB = double(ClientWidth) * ClientHeight * 4 / 1e6;
  const double side = double(ClientWidth) * FactorOfKey(key);
  const double enlargedMB = key > 0 && kept ? side * side * 4 / 1e6 : 0.0;
  state.counters["peak_MB"] = double(std::get<long>(peak)) * 1024 / 1e6;
  state.counters["frames_MB"] = outputMB + enlargedMB;
  state.counters["budget_MB"] = 1.1 * (outputMB + enlargedMB) + 40;
}

}  // namespace

void RegisterMemoryCases() {
  for (int32_t key = 0; key < SuperKeys; ++key) {
    for (const bool kept : {false, true}) {
      const std::string family = kept ? "memory_kept/ss" : "memory/ss";
      benchmark::RegisterBenchmark((family + std::to_string(key)).c_str(), PeakMemory, key, kept)
          ->Iterations(1)
          ->Unit(benchmark::kMillisecond);
    }
  }
}

}  // namespace world3d::bench
