// world3d-thumbnail: pictures of mesh files for file managers, drawn in
// software with no display, no GPU, no font and no home folder, following
// the freedesktop thumbnailer convention (world3d.thumbnailer runs
// "world3d-thumbnail -s %s %i %o"). One INPUT OUTPUT pair is drawn on every
// core; several pairs, or --batch LIST OUTDIR, are drawn a file per process
// on all cores (batch_run.h).
//
// Exit status: 0 every picture written, 1 a file not loaded, drawn or
// written (each reported on one line), 2 bad arguments.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cli/program_info.h"
#include "parallel/thread_count.h"
#include "thumbnail/batch_list.h"
#include "thumbnail/batch_run.h"
#include "thumbnail/progress_line.h"
#include "thumbnail/thumbnail_file.h"
#include "thumbnail/thumbnail_options.h"
#include "world3d/world.h"

namespace {

constexpr char ProgramName[] = "world3d-thumbnail";

constexpr char Usage[] =
    "usage: world3d-thumbnail [OPTIONS] INPUT OUTPUT [INPUT OUTPUT ...]\n"
    "       world3d-thumbnail [OPTIONS] --batch LIST OUTDIR\n"
    "       world3d-thumbnail --help | --version\n"
    "\n"
    "Draws a thumbnail of each mesh file INPUT (STL, 3MF, OBJ, PLY, OFF, glTF, GLB, ...;\n"
    "a path or a file:// URI) as an RGBA PNG OUTPUT with a transparent background.\n"
    "With --batch, LIST holds one INPUT a line ('-': standard input) and each picture\n"
    "goes to OUTDIR as the input's file name with '.png' added.\n"
    "\n"
    "  -s SIZE             the picture's side in pixels, 2 to 4096 (default 256)\n"
    "  --view YAW:PITCH    look from YAW degrees round (-360 to 360) and PITCH degrees\n"
    "                      above (-90 to 90) the model (default 30:25)\n"
    "  --up x|y|z          the file's axis that points up (default: z for STL, 3MF and\n"
    "                      AMF, y for the rest)\n"
    "  --supersample K     (2^K)^2 samples per pixel, K from 0 to 4 (default 2: 4 x 4)\n"
    "  --max-file-size N   refuse larger files, in bytes or with k, M or G (default 256M)\n"
    "  --jobs N            files drawn at once, 1 to 256 (default: the machine's\n"
    "                      hardware threads)\n"
    "  --                  the names that follow may start with '-'\n"
    "Files are written to a temporary name and renamed when complete.\n"
    "\n"
    "Exit status: 0 every picture written, 1 a file not loaded, drawn or written\n"
    "(each on one line; the others are still made), 2 bad arguments.\n";

int MakeOne(const world3d::ThumbnailJob& job, const world3d::ThumbnailSettings& settings) {
  std::string error;
  if (world3d::MakeThumbnail(ProgramName, job.Input, job.Output, settings, error)) return 0;
  std::cerr << ProgramName << ": " << error << '\n';
  return 1;
}

// The batch's items from LIST and OUTDIR, or the pairs as given.
bool PlanJobs(const world3d::ThumbnailOptions& options, std::vector<world3d::BatchItem>& items) {
  if (options.BatchList.empty()) {
    for (const world3d::ThumbnailJob& pair : options.Pairs) items.push_back({pair, {}});
    return true;
  }
  std::error_code error;
  if (!std::filesystem::is_directory(options.BatchFolder, error)) {
    std::cerr << ProgramName << ": cannot write into " << options.BatchFolder
              << ": it is not a folder\n";
    return false;
  }
  std::vector<std::string> inputs;
  if (options.BatchList == "-") {
    inputs = world3d::ReadListLines(std::cin);
  } else {
    std::ifstream list(options.BatchList);
    if (!list) {
      std::cerr << ProgramName << ": cannot read the list " << options.BatchList << '\n';
      return false;
    }
    inputs = world3d::ReadListLines(list);
  }
  items = world3d::PlanBatch(inputs, options.BatchFolder);
  return true;
}

int Run(world3d::ThumbnailOptions options) {
  using namespace world3d;
  if (options.BatchList.empty() && options.Pairs.size() == 1) {
    options.Settings.Look.Threads = AllThreads();
    return MakeOne(options.Pairs.front(), options.Settings);
  }
  std::vector<BatchItem> items;
  if (!PlanJobs(options, items)) return 1;
  // Each process draws on one thread: the files, not the bands, share the cores.
  options.Settings.Look.Threads = 1;
  const auto work = [&](std::size_t i) {
    if (items[i].Refusal.empty()) return MakeOne(items[i].Job, options.Settings);
    std::cerr << ProgramName << ": " << items[i].Refusal << '\n';
    return 1;
  };
  const auto failureLine = [&](std::size_t i, const std::string& reason) {
    return std::string(ProgramName) + ": cannot make a thumbnail of '" + items[i].Job.Input +
           "': " + reason;
  };
  const int32_t workers = ResolveThreads(options.Jobs);
  if (items.size() < ProgressLineFiles || !StandardErrorIsTerminal()) {
    return RunInChildProcesses(items.size(), workers, work, failureLine, std::cerr) == 0 ? 0 : 1;
  }
  ProgressLine progress(ProgramName, items.size(), std::cerr.rdbuf());
  const auto show = [&](std::size_t ended) { progress.Show(ended); };
  return RunInChildProcesses(items.size(), workers, work, failureLine, progress.Report(), show) == 0
             ? 0
             : 1;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string_view> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  if (world3d::AnswerHelpOrVersion(args, ProgramName, Usage, std::cout)) return 0;
  world3d::ThumbnailOptions options;
  std::string error;
  if (!world3d::ParseThumbnailOptions(args, options, error)) {
    std::cerr << ProgramName << ": " << error << '\n';
    return 2;
  }
  try {
    return Run(std::move(options));
  } catch (const std::exception& failure) {
    std::cerr << ProgramName << ": " << failure.what() << '\n';
    return 1;
  }
}
