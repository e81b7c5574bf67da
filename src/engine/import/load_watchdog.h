// A watch over loading a model file, for the two programs. Some files make
// the importer work without end or take memory without bound (a Collada
// file of 3 kB whose nodes instance each other ten times over eight levels
// asks for 10^8 nodes, at some 60 MB a second), and the importer has no
// limit of its own for either. A second thread checks the elapsed time and
// the process's resident memory every 20 ms; past either limit it prints
// one line naming the file and ends the program with status 1. Nothing is
// lost: the load comes before any window or output file exists.
//
// Not here: the load itself (mesh_file_reading.h), which the tests and the benchmark
// call without a watch.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>
#include <thread>

#include "engine/import/mesh_file_reading.h"

namespace world3d {

// ReadTriangleMeshFile (mesh_file_reading.h) with the machine's budget under
// the same watch: a mesh file read straight into a mesh's arrays, by the
// fast readers or the importer. AReader (optional) keeps its buffers for
// the next file.
bool ReadTriangleMeshWatched(const std::string& AProgram, const std::string& APath,
                             const MeshReadChoices& AChoices, TTriangleMeshData& AMesh,
                             std::string& AError, MeshReader* AReader = nullptr,
                             std::vector<std::string>* AWarnings = nullptr);

// The time a load of a file of AFileBytes may take: 10 s, and 1 s more for
// every 10 MB (a binary STL of a million triangles is 50 MB).
std::chrono::milliseconds LoadTimeLimit(uint64_t AFileBytes);

class LoadWatchdog {
 public:
  LoadWatchdog(std::string AProgram, std::string AFile, std::chrono::milliseconds ATimeLimit,
               uint64_t AMemoryLimit);
  ~LoadWatchdog();  // the load is over: the watch ends
  LoadWatchdog(const LoadWatchdog&) = delete;
  LoadWatchdog& operator=(const LoadWatchdog&) = delete;

 private:
  void Watch();

  std::string program_;
  std::string file_;
  std::chrono::milliseconds timeLimit_;
  uint64_t memoryLimit_;
  std::mutex mutex_;
  std::condition_variable over_;
  bool done_ = false;
  std::thread thread_;  // last: starts once the rest is set
};

}  // namespace world3d
