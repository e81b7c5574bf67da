// world3d-render: the demonstration without a window, for scripts, tests and
// screenshots. Runs the scripted ticks, writes the last frame as a PNG and
// ends standard output with the window caption:
//
//   world3d-render [--frames N] [--events LIST] [--seed S] [--no-stars]
//                  [--no-help] [--out FILE.png]
//
// Exit status: 0 done, 1 the picture could not be written, 2 bad arguments.
#include <exception>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "app/demo.h"
#include "app/png_writer.h"
#include "app/program_info.h"
#include "app/render_options.h"
#include "app/scripted_run.h"
#include "app/sdl_help_text.h"
#include "world3d/message.h"

namespace {

constexpr char ProgramName[] = "world3d-render";

constexpr char Usage[] =
    "usage: world3d-render [--frames N] [--events LIST] [--seed S] [--no-stars] [--no-help]\n"
    "                      [--out FILE.png]\n"
    "       world3d-render --help | --version\n"
    "\n"
    "Runs the world3d demonstration without a window: N timer ticks of 50 ms (default 1),\n"
    "then writes the last frame as a PNG and prints the window title as 'title: ...'.\n"
    "\n"
    "  --frames N      ticks to run, N >= 1\n"
    "  --events LIST   input events separated by ';', each TICK:KIND:ARGS, delivered just\n"
    "                  before tick TICK; KIND is down:KEY, up:KEY (Esc, Left, Up, Right, Down,\n"
    "                  0-9, A-Z), press:BUTTON, release:BUTTON (left, right, middle) or\n"
    "                  move:DX:DY; example: \"1:down:W;2:move:5:-5;3:press:left\"\n"
    "  --seed S        seed of the starfield (default: from the clock)\n"
    "  --no-stars      black background\n"
    "  --no-help       no help line\n"
    "  --out FILE.png  write the last frame (via a temporary file, renamed when complete)\n"
    "\n"
    "Messages go to standard error as 'message: TEXT'. Exit status: 0 done, 1 picture not\n"
    "written, 2 bad arguments.\n";

int Run(const world3d::TRenderOptions& options) {
  using namespace world3d;
  // What the window would show in a modal box; the run goes on as after OK.
  SetMessageHandler([](const std::string& text) { std::cerr << "message: " << text << '\n'; });

  Demo demo;
  demo.Start(DemoSetup{options.Seed.value_or(SeedFromClock()), options.Stars});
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
  if (world3d::AnswerHelpOrVersion(args, ProgramName, Usage, std::cout)) return 0;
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
