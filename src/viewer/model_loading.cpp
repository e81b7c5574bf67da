// The viewer's loads: one file, several, and the worker that runs them.
#include "viewer/model_loading.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <iostream>
#include <new>
#include <system_error>
#include <utility>
#include <vector>

#include "engine/import/mesh_file_reading.h"
#include "engine/load_checks/load_budget.h"
#include "engine/readers/mesh_read_choices.h"

namespace world3d {

namespace {

// A folder's files in name order; the folder itself when it cannot be
// listed, so the load names it with the reason.
std::vector<std::string> Expanded(const std::vector<std::string>& paths) {
  std::vector<std::string> files;
  for (const std::string& path : paths) {
    // With the error_code overload, a path that is missing or cannot be examined counts as no
    // directory, so it is passed on as it stands and its own load reports the reason.
    std::error_code error;
    if (!std::filesystem::is_directory(path, error)) {
      files.push_back(path);
      continue;
    }
    std::vector<std::string> inside;
    // If the folder cannot be opened, the iterator starts at its end: the loop runs zero times and
    // error stays set for the test below. Subfolders are not entered.
    for (const auto& entry : std::filesystem::directory_iterator(path, error)) {
      std::error_code kindError;
      // An error code of its own, so one entry whose kind cannot be read is left out without
      // making the whole folder count as unreadable.
      if (entry.is_regular_file(kindError)) inside.push_back(entry.path().string());
    }
    if (error || inside.empty()) {
      files.push_back(path);
      continue;
    }
    // Directory order is unspecified, so sorting fixes which file is tried first. It compares
    // characters, so "b10" comes before "b2". Each folder is sorted by itself, which keeps the
    // order of the given paths.
    std::sort(inside.begin(), inside.end());
    files.insert(files.end(), inside.begin(), inside.end());
  }
  return files;
}

}  // namespace

bool LoadViewerModel(const std::string& APath, int32_t AThreads, ViewerModel& AModel,
                     std::string& AError) {
  MeshReadChoices choices;
  choices.Threads = AThreads;
  TTriangleMeshData data;
  std::vector<std::string> warnings;
  const bool read =
      ReadTriangleMeshFile(APath, choices, MachineLoadBudget(), data, AError, nullptr, &warnings);
  // Printed before the result is checked, so the warnings of a failed read are shown as well.
  for (const std::string& warning : warnings) std::cerr << "world3d: warning: " << warning << '\n';
  if (!read) return false;
  std::string reason;
  try {
    // Two kinds of failure meet at the message below: false with its text in reason, or an
    // exception, whose handler fills reason.
    if (PlaceViewerModel(TTriangleMesh::Make(std::move(data), AThreads), APath, AModel, reason)) {
      return true;
    }
  } catch (const std::bad_alloc&) {
    reason = "not enough memory";
  } catch (const std::exception& failure) {
    reason = failure.what();
  }
  AError = "cannot load '" + APath + "': " + reason;
  return false;
}

OpenOutcome OpenFirstReadable(const std::vector<std::string>& APaths, int32_t AThreads) {
  OpenOutcome outcome;
  const std::vector<std::string> files = Expanded(APaths);
  std::size_t next = 0;
  // With four files where the first fails and the second loads, Lines gets the first one's error,
  // next ends at 2, and the loop below names the third and fourth as skipped. If none loads, next
  // reaches the end and nothing is named as skipped.
  while (next < files.size() && !outcome.Model) {
    ViewerModel model;
    std::string error;
    if (LoadViewerModel(files[next], AThreads, model, error)) {
      outcome.Model = std::move(model);
    } else {
      outcome.Lines.push_back(error);
    }
    ++next;
  }
  for (; next < files.size(); ++next) {
    outcome.Lines.push_back("skipped '" + files[next] + "': one model at a time");
  }
  return outcome;
}

bool ModelLoadJob::Start(std::vector<std::string> APaths, int32_t AThreads) {
  if (Running()) return false;
  // Copied before the move below: the worker gets its own list and shares none with Paths().
  paths_ = APaths;
  started_ = std::chrono::steady_clock::now();
  // The async policy is needed: a deferred call would never become ready for TakeIfDone's poll.
  result_ = std::async(std::launch::async, [paths = std::move(APaths), AThreads] {
    return OpenFirstReadable(paths, AThreads);
  });
  return true;
}

std::chrono::milliseconds ModelLoadJob::Elapsed() const {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                               started_);
}

std::optional<OpenOutcome> ModelLoadJob::TakeIfDone() {
  // Running comes first because waiting on a future without a state is undefined. The zero wait
  // only polls, so the caller's loop is not held up.
  if (!Running() || result_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
    return std::nullopt;
  }
  // get() leaves the future invalid, which turns Running false and lets Start accept the next job.
  // Until then a finished job still blocks Start. An exception from the worker is thrown here.
  return result_.get();
}

}  // namespace world3d
