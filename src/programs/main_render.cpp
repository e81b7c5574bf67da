// world3d-render: the demonstration without a window, for scripts, tests and
// screenshots. Runs the scripted ticks, writes the last frame as a PNG,
// every tick as a frame of an animated WebP, the scene's models (as they
// stand after the last tick) as a mesh file, and ends standard output with
// the window caption:
//
//   world3d-render [--frames N] [--events LIST] [--seed S] [--size WxH] [--no-stars]
//                  [--no-help] [--out FILE.png] [--record FILE.webp]
//                  [--export FILE.obj|.stl|.ply|.gltf|.glb]
//                  [--model FILE [--view YAW:PITCH] [--distance F]] [--threads N]
//                  [--order painter|depth]
//   world3d-render --viewer --model FILE [--view YAW:PITCH] [--distance F] [--size WxH]
//                  [--threads N] [--out FILE.png]
//
// With --viewer it draws the model viewer's first frame (viewer/viewer_frame.h)
// in place of the demo's scene: the same picture world3d FILE shows first.
//
// Exit status: 0 done, 1 the model could not be loaded or a file could not
// be written, 2 bad arguments.
#include <exception>
#include <functional>
#include <memory>
#include <new>
#include <iostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cli/program_info.h"
#include "cli/render_options.h"
#include "demo/demo.h"
#include "program_common/frame_size.h"
#include "demo/scripted_run.h"
#include "bridge/scene_mesh_file.h"
#include "output/mesh_export.h"
#include "output/png_writer.h"
#include "output/webp_recording.h"
#include "sdl/sdl_help_text.h"
#include "viewer/orbit_camera.h"
#include "viewer/viewer_frame.h"
#include "viewer/viewer_model.h"
#include "world3d/message.h"

namespace {

constexpr char ProgramName[] = "world3d-render";

constexpr char Usage[] =
    "usage: world3d-render [--frames N] [--events LIST] [--seed S] [--size WxH] [--no-stars]\n"
    "                      [--no-help] [--out FILE.png] [--record FILE.webp]\n"
    "                      [--export FILE.obj|.stl|.ply|.gltf|.glb]\n"
    "                      [--model FILE [--view YAW:PITCH] [--distance F]] [--threads N]\n"
    "                      [--order painter|depth]\n"
    "       world3d-render --viewer --model FILE [--view YAW:PITCH] [--distance F]\n"
    "                      [--size WxH] [--threads N] [--out FILE.png]\n"
    "       world3d-render --help | --version\n"
    "\n"
    "Runs the world3d demonstration without a window: N timer ticks of 50 ms (default 1),\n"
    "writes what is asked for and prints the window title as 'title: ...'.\n"
    "\n"
    "  --frames N      ticks to run, N >= 1\n"
    "  --events LIST   input events separated by ';', each TICK:KIND:ARGS, delivered just\n"
    "                  before tick TICK; KIND is down:KEY, up:KEY (Esc, Left, Up, Right, Down,\n"
    "                  0-9, A-Z), press:BUTTON, release:BUTTON (left, right, middle) or\n"
    "                  move:DX:DY; example: \"1:down:W;2:move:5:-5;3:press:left\"\n"
    "  --seed S        seed of the starfield (default: from the clock)\n"
    "  --size WxH      frame width and height in pixels (default 400x400)\n"
    "  --no-stars      black background\n"
    "  --no-help       no help line\n"
    "  --out FILE.png  write the last frame as a PNG\n"
    "  --record FILE   write every tick as a frame of a lossless animated WebP (50 ms each)\n"
    "  --export FILE   write the scene's models after the last tick as a mesh file, in the\n"
    "                  format of its extension: .obj, .stl, .ply, .gltf or .glb\n"
    "  --model FILE    show the models of a mesh file (OBJ, STL, PLY, glTF, GLB, OFF, 3MF,\n"
    "                  Collada, ...) in place of the built-in scene; textures are drawn in\n"
    "                  depth order, not in painter's order or wireframe\n"
    "  --view YAW:PITCH\n"
    "                  with --model: the direction to look from, in degrees\n"
    "  --distance F    with --model: the camera's distance, as a factor of the framing one\n"
    "  --threads N     threads that draw each frame, 1 to 256 (default: the machine's\n"
    "                  hardware threads); the pictures are the same for every N\n"
    "  --order painter|depth\n"
    "                  which face a pixel shows: painter's ordering (faces far to near,\n"
    "                  the default for the built-in scene) or the depth test (the\n"
    "                  nearest at every sample, the default with --model)\n"
    "  --viewer        with --model: the model viewer's first frame (world3d FILE at the\n"
    "                  same --size), in place of the demonstration's scene; the options of\n"
    "                  the demonstration (--frames, --events, --seed, --no-stars, --no-help,\n"
    "                  --record, --export, --order) are refused with it\n"
    "Files are written to a temporary name and renamed when complete.\n"
    "\n"
    "Messages go to standard error as 'message: TEXT'. Exit status: 0 done, 1 a model not\n"
    "loaded, a frame too large or a file not written, 2 bad arguments.\n";

// --viewer: the viewer's first frame of the model, as world3d FILE draws it.
int RunViewerFrame(const world3d::RenderOptions& options,
                   std::shared_ptr<const world3d::TTriangleMesh> mesh) {
  using namespace world3d;
  ViewerModel model;
  std::string error;
  if (!PlaceViewerModel(std::move(mesh), options.Model.ModelFile, model, error)) {
    std::cerr << ProgramName << ": cannot load '" << options.Model.ModelFile << "': " << error
              << '\n';
    return 1;
  }
  ViewerFrame frame(options.Threads);
  frame.SetModel(model);
  TBitmap picture;
  frame.Draw(OrbitCamera(options.Model.View, ViewerModelRadius), ViewerLook{},
             ViewFrame{options.Width, options.Height}, picture);
  int status = 0;
  if (!options.OutFile.empty() && !WritePng(options.OutFile, picture, error)) {
    std::cerr << ProgramName << ": " << error << '\n';
    status = 1;
  }
  std::cout << "title: " << ViewerTitle(model) << '\n';
  return status;
}

int Run(const world3d::RenderOptions& options) {
  using namespace world3d;
  // What the window would show in a modal box; the run goes on as after OK.
  SetMessageHandler([](const std::string& text) { std::cerr << "message: " << text << '\n'; });

  // A frame the machine cannot hold is refused before any of it is taken.
  std::string sizeError;
  if (!FrameSizeFits(FrameSize{options.Width, options.Height}, PhysicalMemoryBytes(), sizeError)) {
    std::cerr << ProgramName << ": --size: " << sizeError << '\n';
    return 1;
  }
  std::shared_ptr<const TTriangleMesh> mesh;
  if (!options.Model.ModelFile.empty()) {
    std::string error;
    if (!LoadSceneMesh(ProgramName, options.Model.ModelFile, options.Threads, mesh, error)) {
      std::cerr << ProgramName << ": " << error << '\n';
      return 1;
    }
  }
  if (options.Viewer) return RunViewerFrame(options, std::move(mesh));
  DemoSetup setup{options.Seed.value_or(SeedFromClock()), options.Stars, options.Width,
                  options.Height};
  setup.Threads = options.Threads;
  setup.Order = options.Order;
  Demo demo;
  try {
    if (options.Model.ModelFile.empty()) {
      demo.Start(setup);
    } else {
      demo.Start(setup, std::move(mesh), options.Model.View);
    }
  } catch (const std::bad_alloc&) {
    std::cerr << ProgramName << ": --size: there is not enough memory for a frame of "
              << options.Width << " x " << options.Height << '\n';
    return 1;
  }
  if (options.Help) {
    std::string error;
    if (!RenderHelpBitmap(demo.HelpBitmap, error)) {
      std::cerr << ProgramName << ": " << error << "; drawing without the help line\n";
    }
  }
  // A frame that cannot be recorded ends the run: the recording is lost
  // either way, and the other files still show where it stopped.
  WebpRecording recording;
  std::string recordError;
  const auto recordTick = [&](const Demo& ticked) {
    return recording.AddFrame(ticked.World->Bitmap, recordError);
  };
  RunScriptedTicks(demo, options.Frames, options.Events,
                   options.RecordFile.empty() ? std::function<bool(const Demo&)>{} : recordTick);

  int status = 0;
  const auto report = [&](bool written, const std::string& error) {
    if (written) return;
    std::cerr << ProgramName << ": " << error << '\n';
    status = 1;
  };
  std::string error;
  if (!options.OutFile.empty()) report(WritePng(options.OutFile, demo.World->Bitmap, error), error);
  if (!options.RecordFile.empty()) {
    if (!recordError.empty()) {
      report(false, "cannot write " + options.RecordFile + ": " + recordError);
    } else {
      report(recording.Save(options.RecordFile, error), error);
    }
  }
  if (!options.ExportFile.empty()) {
    demo.EnsureModels();  // a loaded mesh's models, built only now when nothing drew them
    report(ExportModels(demo.World->Models, options.ExportFile, error), error);
  }
  std::cout << "title: " << demo.Caption << '\n';
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string_view> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  if (world3d::AnswerHelpOrVersion(args, ProgramName, Usage, std::cout)) return 0;
  world3d::RenderOptions options;
  std::string error;
  if (!world3d::ParseRenderOptions(args, options, error)) {
    std::cerr << ProgramName << ": " << error << '\n';
    return 2;
  }
  // Checked before anything is drawn, like the other arguments.
  if (!options.ExportFile.empty() && !world3d::MeshFormatOf(options.ExportFile)) {
    std::cerr << ProgramName << ": --export: '" << options.ExportFile << "' does not end in "
              << world3d::MeshExtensions << '\n';
    return 2;
  }
  if (!options.RecordFile.empty() && (options.Width > world3d::MaxRecordedSide ||
                                      options.Height > world3d::MaxRecordedSide)) {
    std::cerr << ProgramName << ": --record: a WebP frame is at most " << world3d::MaxRecordedSide
              << " pixels a side, and --size asks for " << options.Width << 'x' << options.Height
              << '\n';
    return 2;
  }
  try {
    return Run(options);
  } catch (const std::exception& failure) {
    std::cerr << ProgramName << ": " << failure.what() << '\n';
    return 1;
  }
}
