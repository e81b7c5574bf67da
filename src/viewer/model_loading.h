// Opening model files in the viewer: one file through the engine's one
// loader (ReadTriangleMeshFile with the machine's budget, the read-only
// mesh made, placed as viewer_model.h says), several dropped at once (the
// first readable one opened, the others named), and a job that does either
// on a worker thread while the window goes on drawing.
//
// Dropped files are read without the start-up's load watch, which ends the
// program when a load runs too long: here the window stays, shows the load's
// progress and keeps the current model until the new one is ready.
//
// Not here: showing what happened (the window's overlay) or the start-up's
// load (main_window.cpp, as the demo loads).
#pragma once

#include <chrono>
#include <cstdint>
#include <future>
#include <optional>
#include <string>
#include <vector>

#include "viewer/viewer_model.h"

namespace world3d {

// False with one line in AError, "cannot load 'FILE': REASON".
bool LoadViewerModel(const std::string& APath, int32_t AThreads, ViewerModel& AModel,
                     std::string& AError);

struct OpenOutcome {
  std::optional<ViewerModel> Model;  // none: nothing could be opened
  // One line each: the files that could not be loaded (with the reason),
  // then the ones left unopened after the first readable one.
  std::vector<std::string> Lines;
};

// Tries APaths in order (a folder stands for the files directly in it, in
// name order) and opens the first that loads.
OpenOutcome OpenFirstReadable(const std::vector<std::string>& APaths, int32_t AThreads);

// OpenFirstReadable on a worker thread; one at a time.
class ModelLoadJob {
 public:
  // Starts the job. Returns false when one is still running.
  bool Start(std::vector<std::string> APaths, int32_t AThreads);
  bool Running() const { return result_.valid(); }
  // How long the running job has taken.
  std::chrono::milliseconds Elapsed() const;
  // The outcome once the job is done (the job is then over); none while it
  // runs or when none was started.
  std::optional<OpenOutcome> TakeIfDone();
  const std::vector<std::string>& Paths() const { return paths_; }

 private:
  std::vector<std::string> paths_;
  std::chrono::steady_clock::time_point started_;
  std::future<OpenOutcome> result_;  // its destructor waits for the thread
};

}  // namespace world3d
