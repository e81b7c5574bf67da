// world3d: the demonstration in a window. One thread: the event loop waits
// for input until the next 50 ms deadline, hands keys, buttons and relative
// mouse motion to the demo and runs one tick per deadline (the world draws
// each frame with its own worker threads). A tick that is late is not made
// up for: the next deadline is counted from its end.
//
//   world3d [--size WxH] [--model FILE [--view YAW:PITCH] [--distance F]] [--threads N]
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
#include <new>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/demo.h"
#include "app/frame_size.h"
#include "app/load_watchdog.h"
#include "app/message_once.h"
#include "app/program_info.h"
#include "app/sdl_help_text.h"
#include "app/sdl_input.h"
#include "app/sdl_window.h"
#include "app/window_options.h"
#include "world3d/message.h"

namespace {

using namespace world3d;

constexpr char ProgramName[] = "world3d";
constexpr Uint64 TickInterval = 50;  // milliseconds

constexpr char Usage[] =
    "usage: world3d [--size WxH] [--model FILE [--view YAW:PITCH] [--distance F]]\n"
    "               [--threads N]\n"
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
    "\n"
    "Exit status: 0 closed, 1 model not loaded, frame too large, no display or no set-up,\n"
    "2 bad arguments.\n";

// A handler's own error is reported like a guard message; the program goes
// on with the next event.
template <class Handler>
void RunHandler(Handler&& handler) {
  try {
    handler();
  } catch (const std::exception& failure) {
    ShowMessage(failure.what());
  }
}

// The next tick draws at the window's new client size. A size that cannot
// be had is reported like a guard message and the frame keeps its size; a
// side below the smallest frame (a window being minimised) is let be.
void FollowClientSize(Demo& demo, int32_t width, int32_t height) {
  const TBitmap& frame = demo.World->Bitmap;
  if (width < MinFrameSide || height < MinFrameSide ||
      (width == frame.Width() && height == frame.Height())) {
    return;
  }
  try {
    demo.Resize(width, height);
  } catch (const std::bad_alloc&) {
    ShowMessage("There is not enough memory for a frame of " + std::to_string(width) + " x " +
                std::to_string(height) + "; the picture keeps its size");
  } catch (const std::exception& failure) {
    ShowMessage(failure.what());
  }
}

// Hands one event to the demo. Returns false once the program is to end.
bool HandleEvent(Demo& demo, const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
      return false;
    case SDL_KEYDOWN:
      if (const auto key = VirtualKeyOf(event.key.keysym.sym)) {
        RunHandler([&] { demo.KeyDown(*key); });
      }
      return !demo.Closed;
    case SDL_KEYUP:
      if (const auto key = VirtualKeyOf(event.key.keysym.sym)) {
        RunHandler([&] { demo.KeyUp(*key); });
      }
      return true;
    case SDL_MOUSEBUTTONDOWN:
      RunHandler([&] { demo.ButtonDown(MouseButtonOf(event.button.button)); });
      return true;
    case SDL_MOUSEBUTTONUP:
      RunHandler([&] { demo.ButtonUp(MouseButtonOf(event.button.button)); });
      return true;
    case SDL_MOUSEMOTION:
      demo.MouseMoved(event.motion.xrel, event.motion.yrel);
      return true;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        FollowClientSize(demo, event.window.data1, event.window.data2);
      }
      return true;
    default:
      return true;
  }
}

// No models: the built-in scene.
int RunDemo(TDemoWindow& window, const TWindowOptions& options, TModelList models) {
  DemoSetup setup{SeedFromClock(), true, options.Width, options.Height};
  setup.Threads = options.Threads;
  Demo demo;
  if (models.empty()) {
    demo.Start(setup);
  } else {
    demo.Start(setup, std::move(models), options.Model.View);
  }
  std::string error;
  if (!RenderHelpBitmap(demo.HelpBitmap, error)) {
    std::cerr << ProgramName << ": " << error << "; running without the help line\n";
  }
  std::string shownTitle = demo.Caption;
  window.SetTitle(shownTitle);

  Uint64 deadline = SDL_GetTicks64() + TickInterval;
  for (;;) {
    const Uint64 now = SDL_GetTicks64();
    if (now >= deadline) {
      RunHandler([&] { demo.Tick(); });
      window.Present(demo.World->Bitmap);
      const Uint64 done = SDL_GetTicks64();
      deadline += TickInterval;
      if (deadline <= done) deadline = done + TickInterval;
      continue;
    }
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, int(deadline - now)) == 0) continue;
    do {
      if (!HandleEvent(demo, event)) return 0;
    } while (SDL_PollEvent(&event) != 0);
    if (demo.Caption != shownTitle) {
      shownTitle = demo.Caption;
      window.SetTitle(shownTitle);
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string_view> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  if (AnswerHelpOrVersion(args, ProgramName, Usage, std::cout)) return 0;
  TWindowOptions options;
  std::string error;
  if (!ParseWindowOptions(args, options, error)) {
    std::cerr << ProgramName << ": " << error << '\n';
    return 2;
  }
  if (!FrameSizeFits(TFrameSize{options.Width, options.Height}, PhysicalMemoryBytes(), error)) {
    std::cerr << ProgramName << ": --size: " << error << '\n';
    return 1;
  }
  TModelList models;
  if (!options.Model.ModelFile.empty()) {
    if (!LoadModelWatched(ProgramName, options.Model.ModelFile, ModelSceneRadius, models,
                          error)) {
      std::cerr << ProgramName << ": " << error << '\n';
      return 1;
    }
  }
  TDemoWindow window;
  if (!window.Open(options.Width, options.Height, error)) {
    std::cerr << ProgramName << ": " << error << '\n';
    return 1;
  }
  TMessageOnce messages;
  SetMessageHandler([&window, &messages](const std::string& text) {
    if (messages.FirstTime(text)) {
      window.ShowModalMessage(text);
    } else {
      std::cerr << "message: " << text << '\n';
    }
  });
  try {
    return RunDemo(window, options, std::move(models));
  } catch (const std::exception& failure) {
    std::cerr << ProgramName << ": cannot set up the demonstration: " << failure.what() << '\n';
    return 1;
  }
}
