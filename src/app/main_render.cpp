// world3d-render: the demonstration without a window, for scripts, tests and
// screenshots. Runs the scripted ticks, writes the last frame as a PNG and
// ends standard output with the window caption:
//
//   world3d-render [--frames N] [--events LIST] [--seed S] [--no-stars]
//                  [--no-help] [--out FILE.png]
//                  [--model FILE [--view YAW:PITCH] [--distance F]]
//
// Exit status: 0 done, 1 the model could not be loaded or the picture could
// not be written, 2 bad arguments.
#include <chrono>
#include <exception>
#include <iostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/demo.h"
#include "app/load_watchdog.h"
#include "app/png_writer.h"
#include "app/render_options.h"
#include "app/scripted_run.h"
#include "app/sdl_help_text.h"
#include "world3d/message.h"

namespace {

constexpr char ProgramName[] = "world3d-render";

uint32_t SeedFromClock() {
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  return uint32_t(std::chrono::duration_cast<std::chrono::microseconds>(now).count());
}

int Run(const world3d::TRenderOptions& options) {
  using namespace world3d;
  // What the window would show in a modal box; the run goes on as after OK.
  SetMessageHandler([](const std::string& text) { std::cerr << "message: " << text << '\n'; });

  const DemoSetup setup{options.Seed.value_or(SeedFromClock()), options.Stars};
  Demo demo;
  if (options.Model.ModelFile.empty()) {
    demo.Start(setup);
  } else {
    TModelList models;
    std::string error;
    if (!LoadModelWatched(ProgramName, options.Model.ModelFile, ModelSceneRadius, models,
                          error)) {
      std::cerr << ProgramName << ": " << error << '\n';
      return 1;
    }
    demo.Start(setup, std::move(models), options.Model.View);
  }
  if (options.Help) {
    std::string error;
    if (!RenderHelpBitmap(demo.HelpBitmap, error)) {
      std::cerr << ProgramName << ": " << error << "; drawing without the help line\n";
    }
  }
  RunScriptedTicks(demo, options.Frames, options.Events);

  int status = 0;
  if (!options.OutFile.empty()) {
    std::string error;
    if (!WritePng(options.OutFile, demo.World->Bitmap, error)) {
      std::cerr << ProgramName << ": " << error << '\n';
      status = 1;
    }
  }
  std::cout << "title: " << demo.Caption << '\n';
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string_view> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  world3d::TRenderOptions options;
  std::string error;
  if (!world3d::ParseRenderOptions(args, options, error)) {
    std::cerr << ProgramName << ": " << error << '\n';
    return 2;
  }
  try {
    return Run(options);
  } catch (const std::exception& failure) {
    std::cerr << ProgramName << ": " << failure.what() << '\n';
    return 1;
  }
}
