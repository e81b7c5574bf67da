// The window's event loop: deadlines, events to the demo, frame and title
// to the window.
#include "sdl/sdl_event_loop.h"

#include <SDL.h>

#include <exception>
#include <new>
#include <string>

#include "program_common/frame_size.h"
#include "sdl/sdl_input.h"
#include "world3d/message.h"

namespace world3d {

namespace {

constexpr Uint64 TickInterval = 50;  // milliseconds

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

}  // namespace

void RunEventLoop(DemoWindow& AWindow, Demo& ADemo) {
  std::string shownTitle = ADemo.Caption;
  AWindow.SetTitle(shownTitle);

  Uint64 deadline = SDL_GetTicks64() + TickInterval;
  for (;;) {
    const Uint64 now = SDL_GetTicks64();
    if (now >= deadline) {
      RunHandler([&] { ADemo.Tick(); });
      AWindow.Present(ADemo.World->Bitmap);
      const Uint64 done = SDL_GetTicks64();
      deadline += TickInterval;
      if (deadline <= done) deadline = done + TickInterval;
      continue;
    }
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, int(deadline - now)) == 0) continue;
    do {
      if (!HandleEvent(ADemo, event)) return;
    } while (SDL_PollEvent(&event) != 0);
    if (ADemo.Caption != shownTitle) {
      shownTitle = ADemo.Caption;
      AWindow.SetTitle(shownTitle);
    }
  }
}

}  // namespace world3d
