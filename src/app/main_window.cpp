// world3d: the demonstration in a window. One thread: the event loop waits
// for input until the next 50 ms deadline, hands keys, buttons and relative
// mouse motion to the demo and runs one tick per deadline. A tick that is
// late is not made up for: the next deadline is counted from its end.
//
//   world3d [--model FILE [--view YAW:PITCH] [--distance F]]
//
// A model file is loaded before the window opens, so a file that cannot be
// loaded leaves no window behind.
//
// Exit status: 0 when closed (Esc or the window's close button), 1 when the
// model cannot be loaded, no display can be opened or the demonstration
// cannot be set up, 2 bad arguments.
#include <chrono>
#include <exception>
#include <iostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/demo.h"
#include "app/load_watchdog.h"
#include "app/message_once.h"
#include "app/sdl_help_text.h"
#include "app/sdl_input.h"
#include "app/sdl_window.h"
#include "app/window_options.h"
#include "world3d/message.h"

namespace {

using namespace world3d;

constexpr char ProgramName[] = "world3d";
constexpr Uint64 TickInterval = 50;  // milliseconds

uint32_t SeedFromClock() {
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  return uint32_t(std::chrono::duration_cast<std::chrono::microseconds>(now).count());
}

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
    default:
      return true;
  }
}

// No models: the built-in scene.
int RunDemo(TDemoWindow& window, TModelList models, const TModelView& view) {
  const DemoSetup setup{SeedFromClock(), true};
  Demo demo;
  if (models.empty()) {
    demo.Start(setup);
  } else {
    demo.Start(setup, std::move(models), view);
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
  TWindowOptions options;
  std::string error;
  if (!ParseWindowOptions(args, options, error)) {
    std::cerr << ProgramName << ": " << error << '\n';
    return 2;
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
  if (!window.Open(ClientWidth, ClientHeight, error)) {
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
    return RunDemo(window, std::move(models), options.Model.View);
  } catch (const std::exception& failure) {
    std::cerr << ProgramName << ": cannot set up the demonstration: " << failure.what() << '\n';
    return 1;
  }
}
