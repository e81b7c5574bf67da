// world3d: the demonstration in a window. Reads the command line, loads the
// model, opens the window and starts the demo, then hands over to the event
// loop (sdl_event_loop.h), which runs one tick every 50 ms.
//
//   world3d [--size WxH] [--model FILE [--view YAW:PITCH] [--distance F]] [--threads N]
//           [--order painter|depth]
//
// The frame follows the window's client area when the window is resized. A
// model file is loaded and the frame size checked before the window opens,
// so a file that cannot be loaded leaves no window behind.
//
// Exit status: 0 when closed (Esc or the window's close button), 1 when the
// model cannot be loaded, a frame the machine cannot hold is asked for, no
// display can be opened or the demonstration cannot be set up, 2 for bad
// arguments.
#include <exception>
#include <iostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cli/program_info.h"
#include "cli/window_options.h"
#include "demo/demo.h"
#include "program_common/frame_size.h"
#include "program_common/message_once.h"
#include "bridge/scene_mesh_file.h"
#include "sdl/sdl_event_loop.h"
#include "sdl/sdl_help_text.h"
#include "sdl/sdl_window.h"
#include "world3d/message.h"

namespace {

using namespace world3d;

constexpr char ProgramName[] = "world3d";

constexpr char Usage[] =
    "usage: world3d [--size WxH] [--model FILE [--view YAW:PITCH] [--distance F]]\n"
    "               [--threads N] [--order painter|depth]\n"
    "       world3d --help | --version\n"
    "\n"
    "The world3d demonstration in a window: fly a mouse-look camera through a small scene.\n"
    "Mouse: turn; left button: forward; right or middle button: back; arrows: move;\n"
    "W, F, G, P: wireframe, flat, Gouraud, Phong; 0-4: supersampling off, 2x2 to 16x16;\n"
    "Esc: quit.\n"
    "\n"
    "  --size WxH        the window's first client size in pixels (default 400x400); the\n"
    "                    frame follows when the window is resized\n"
    "  --model FILE      show the models of a mesh file (OBJ, STL, PLY, glTF, GLB, OFF, 3MF,\n"
    "                    Collada, ...) in place of the built-in scene; textures are not drawn\n"
    "  --view YAW:PITCH  with --model: the direction to look from, in degrees\n"
    "  --distance F      with --model: the camera's distance, as a factor of the framing one\n"
    "  --threads N       threads that draw each frame, 1 to 256 (default: the machine's\n"
    "                    hardware threads)\n"
    "  --order painter|depth\n"
    "                    which face a pixel shows: painter's ordering (faces far to near,\n"
    "                    the default for the built-in scene) or the depth test (the\n"
    "                    nearest at every sample, the default with --model)\n"
    "\n"
    "Exit status: 0 closed, 1 model not loaded, frame too large, no display or no set-up,\n"
    "2 bad arguments.\n";

// No mesh: the built-in scene.
int RunDemo(DemoWindow& window, const WindowOptions& options,
            std::shared_ptr<const TTriangleMesh> mesh) {
  DemoSetup setup{SeedFromClock(), true, options.Width, options.Height};
  setup.Threads = options.Threads;
  setup.Order = options.Order;
  Demo demo;
  if (!mesh) {
    demo.Start(setup);
  } else {
    demo.Start(setup, std::move(mesh), options.Model.View);
  }
  std::string error;
  if (!RenderHelpBitmap(demo.HelpBitmap, error)) {
    std::cerr << ProgramName << ": " << error << "; running without the help line\n";
  }
  RunEventLoop(window, demo);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string_view> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  if (AnswerHelpOrVersion(args, ProgramName, Usage, std::cout)) return 0;
  WindowOptions options;
  std::string error;
  if (!ParseWindowOptions(args, options, error)) {
    std::cerr << ProgramName << ": " << error << '\n';
    return 2;
  }
  if (!FrameSizeFits(FrameSize{options.Width, options.Height}, PhysicalMemoryBytes(), error)) {
    std::cerr << ProgramName << ": --size: " << error << '\n';
    return 1;
  }
  std::shared_ptr<const TTriangleMesh> mesh;
  if (!options.Model.ModelFile.empty()) {
    if (!LoadSceneMesh(ProgramName, options.Model.ModelFile, options.Threads, mesh, error)) {
      std::cerr << ProgramName << ": " << error << '\n';
      return 1;
    }
  }
  DemoWindow window;
  if (!window.Open(options.Width, options.Height, error)) {
    std::cerr << ProgramName << ": " << error << '\n';
    return 1;
  }
  MessageOnce messages;
  SetMessageHandler([&window, &messages](const std::string& text) {
    if (messages.FirstTime(text)) {
      window.ShowModalMessage(text);
    } else {
      std::cerr << "message: " << text << '\n';
    }
  });
  try {
    return RunDemo(window, options, std::move(mesh));
  } catch (const std::exception& failure) {
    std::cerr << ProgramName << ": cannot set up the demonstration: " << failure.what() << '\n';
    return 1;
  }
}
