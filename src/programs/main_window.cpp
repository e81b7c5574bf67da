// world3d: the demonstration in a window, or the model viewer when a model
// file is given. Reads the command line; without a file opens the window and
// starts the demo, then hands over to the event loop (sdl_event_loop.h),
// which runs one tick every 50 ms; with one loads it and hands it to the
// viewer (viewer/viewer_loop.h).
//
//   world3d [FILE | --model FILE [--view YAW:PITCH] [--distance F]] [--size WxH]
//           [--threads N] [--order painter|depth]
//
// The frame follows the window's client area when the window is resized. A
// model file is loaded and the frame size checked before the window opens,
// so a file that cannot be loaded leaves no window behind.
//
// Exit status: 0 when closed (Esc or the window's close button), 1 when the
// model cannot be loaded, a frame the machine cannot hold is asked for, no
// display can be opened or the demonstration cannot be set up, 2 for bad
// arguments.
#include <chrono>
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
#include "viewer/viewer_loop.h"
#include "viewer/viewer_model.h"
#include "world3d/message.h"

namespace {

using namespace world3d;

constexpr char ProgramName[] = "world3d";

constexpr char Usage[] =
    "usage: world3d [FILE | --model FILE [--view YAW:PITCH] [--distance F]] [--size WxH]\n"
    "               [--threads N] [--order painter|depth]\n"
    "       world3d --help | --version\n"
    "\n"
    "With a model file: a viewer for it. Without: the world3d demonstration, a mouse-look\n"
    "flight through a small scene.\n"
    "\n"
    "The viewer (the mouse is left free):\n"
    "  left drag             turn about the model (0.25 degrees a pixel; up and down tilt,\n"
    "                        stopping short of straight above and below)\n"
    "  right or middle drag, Shift + left drag\n"
    "                        pan\n"
    "  wheel                 zoom towards the point under the cursor\n"
    "  double click, R       frame the model again\n"
    "  Space                 turn the model on or off\n"
    "  W, F, G, P            wireframe, flat, Gouraud, Phong\n"
    "  0-4                   supersampling off, 2x2 to 16x16\n"
    "  E                     the triangles' edges over the shading\n"
    "  T                     the models' textures on or off\n"
    "  U                     the up axis: Y, Z, X\n"
    "  S                     screenshot: MODEL-N.png in the current folder (its name printed)\n"
    "  H, F1                 the keys and the frame time over the picture\n"
    "  Esc, Q                quit\n"
    "  dropping files on the window opens the first readable one\n"
    "\n"
    "The demonstration:\n"
    "  Mouse: turn; left button: forward; right or middle button: back; arrows: move;\n"
    "  W, F, G, P: wireframe, flat, Gouraud, Phong; 0-4: supersampling off, 2x2 to 16x16;\n"
    "  Esc: quit.\n"
    "\n"
    "  FILE, --model FILE  a mesh file to view (OBJ, STL, PLY, glTF, GLB, OFF, 3MF,\n"
    "                    Collada, ...), drawn with its normals and textures\n"
    "  --view YAW:PITCH  with a file: the direction to look from, in degrees\n"
    "  --distance F      with a file: the camera's distance, as a factor of the framing one\n"
    "  --size WxH        the window's first client size in pixels (default 400x400, the\n"
    "                    viewer's 960x720); the frame follows when the window is resized\n"
    "  --threads N       threads that draw each frame, 1 to 256 (default: the machine's\n"
    "                    hardware threads)\n"
    "  --order painter|depth\n"
    "                    for the demonstration: painter's ordering (faces far to near, the\n"
    "                    default) or the depth test (the nearest at every sample); the viewer\n"
    "                    always draws with the depth test\n"
    "\n"
    "Exit status: 0 closed, 1 model not loaded, frame too large, no display or no set-up,\n"
    "2 bad arguments.\n";

// The viewer's first client size when --size is not given.
constexpr int32_t ViewerWidth = 960;
constexpr int32_t ViewerHeight = 720;

// A model file: the viewer.
int RunModelViewer(const WindowOptions& options, std::shared_ptr<const TTriangleMesh> mesh,
                   std::chrono::steady_clock::time_point started) {
  ViewerModel model;
  std::string reason;
  if (!PlaceViewerModel(std::move(mesh), options.Model.ModelFile, model, reason)) {
    std::cerr << ProgramName << ": cannot load '" << options.Model.ModelFile << "': " << reason
              << '\n';
    return 1;
  }
  ViewerSettings settings;
  settings.Width = options.SizeGiven ? options.Width : ViewerWidth;
  settings.Height = options.SizeGiven ? options.Height : ViewerHeight;
  settings.View = options.Model.View;
  settings.Threads = options.Threads;
  settings.TestDropsFile = options.TestDropsFile;
  settings.ExitAfterFirstFrame = options.ExitAfterFirstFrame;
  settings.Started = started;
  return RunViewer(model, settings);
}

// No mesh: the built-in scene.
int RunDemo(DemoWindow& window, const WindowOptions& options) {
  DemoSetup setup{SeedFromClock(), true, options.Width, options.Height};
  setup.Threads = options.Threads;
  setup.Order = options.Order;
  Demo demo;
  demo.Start(setup);
  std::string error;
  if (!RenderHelpBitmap(demo.HelpBitmap, error)) {
    std::cerr << ProgramName << ": " << error << "; running without the help line\n";
  }
  RunEventLoop(window, demo);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const auto started = std::chrono::steady_clock::now();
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
  if (mesh) {
    try {
      return RunModelViewer(options, std::move(mesh), started);
    } catch (const std::exception& failure) {
      std::cerr << ProgramName << ": cannot set up the viewer: " << failure.what() << '\n';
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
    return RunDemo(window, options);
  } catch (const std::exception& failure) {
    std::cerr << ProgramName << ": cannot set up the demonstration: " << failure.what() << '\n';
    return 1;
  }
}
