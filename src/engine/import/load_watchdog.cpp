// The load watch: a thread that sleeps 20 ms at a time until the load ends.
#include "engine/import/load_watchdog.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <utility>

#include "engine/import/mesh_file_reading.h"

namespace world3d {

namespace {

// Runs a load on the calling thread while a second thread wakes at this interval to compare the
// elapsed time and resident memory with their limits. The watch lasts as long as the LoadWatchdog
// object: its constructor starts the thread, and its destructor sets done_ under the mutex, wakes
// the thread and joins it. Past a limit, the thread prints one line and ends the process itself,
// so the loading code needs no checks of its own.
constexpr std::chrono::milliseconds PollInterval{20};

// Resident bytes of this process, or 0 when they cannot be read.
uint64_t ResidentBytes() {
  // The first two numbers in statm are the total and the resident size, both in pages: 25600
  // resident pages of 4096 bytes are 100 MiB. A result of 0 never exceeds the memory limit, which
  // leaves only the time limit at work.
  std::ifstream statm("/proc/self/statm");
  uint64_t totalPages = 0;
  uint64_t residentPages = 0;
  if (!(statm >> totalPages >> residentPages)) return 0;
  const long pageSize = sysconf(_SC_PAGE_SIZE);
  return pageSize > 0 ? residentPages * uint64_t(pageSize) : 0;
}

}  // namespace

bool ReadTriangleMeshWatched(const std::string& AProgram, const std::string& APath,
                             const MeshReadChoices& AChoices, TTriangleMeshData& AMesh,
                             std::string& AError, MeshReader* AReader,
                             std::vector<std::string>* AWarnings) {
  const LoadBudget budget = MachineLoadBudget();
  std::error_code error;
  const uint64_t size = std::filesystem::file_size(APath, error);  // the reader reports errors
  // A named object, so it lives until the read in the return statement has finished. A failed
  // file_size gives the largest value rather than 0, hence the replacement, which leaves the basic
  // 10 s.
  const LoadWatchdog watch(AProgram, APath, LoadTimeLimit(error ? 0 : size), budget.Bytes);
  return ReadTriangleMeshFile(APath, AChoices, budget, AMesh, AError, AReader, AWarnings);
}

// For example, 50,000,000 bytes give 10000 + 5000 ms, or 15 s.
std::chrono::milliseconds LoadTimeLimit(uint64_t AFileBytes) {
  return std::chrono::milliseconds(10000 + AFileBytes / 10000);  // 1 ms per 10 kB
}

LoadWatchdog::LoadWatchdog(std::string AProgram, std::string AFile,
                           std::chrono::milliseconds ATimeLimit, uint64_t AMemoryLimit)
    : program_(std::move(AProgram)), file_(std::move(AFile)), timeLimit_(ATimeLimit),
      memoryLimit_(AMemoryLimit), thread_([this] { Watch(); }) {}

LoadWatchdog::~LoadWatchdog() {
  {
    // Setting done_ under the mutex keeps the change from falling between the watcher's test of it
    // and its going to sleep, where the wake-up would be lost.
    const std::lock_guard<std::mutex> lock(mutex_);
    done_ = true;
  }
  over_.notify_one();
  // Watch uses the members, so the thread has to end before they are destroyed.
  thread_.join();
}

void LoadWatchdog::Watch() {
  const auto deadline = std::chrono::steady_clock::now() + timeLimit_;
  std::unique_lock<std::mutex> lock(mutex_);
  // Returns the value of done_: false after an interval without an end, true as soon as the
  // destructor reports one. The mutex is free during the wait and held during the checks.
  while (!over_.wait_for(lock, PollInterval, [this] { return done_; })) {
    const char* reason = nullptr;
    if (std::chrono::steady_clock::now() >= deadline) {
      reason = "reading it takes too long";
    } else if (ResidentBytes() > memoryLimit_) {
      reason = "reading it takes more memory than this machine can spare";
    }
    if (reason != nullptr) {
      // One write of the whole line; the program ends here, before any
      // window or picture exists.
      const std::string line = program_ + ": cannot load '" + file_ + "': " + reason + " (" +
                               std::to_string(timeLimit_.count() / 1000) + " s, " +
                               std::to_string(memoryLimit_ >> 20) + " MiB at most)\n";
      std::fwrite(line.data(), 1, line.size(), stderr);
      std::fflush(stderr);
      // Leaves without running destructors or exit handlers, since the loading thread is still in
      // the middle of its work.
      std::_Exit(1);
    }
  }
}

}  // namespace world3d
