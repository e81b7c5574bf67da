// The headless run: scripted events delivered between ticks.
#include "demo/scripted_run.h"

#include <algorithm>

namespace world3d {

void DeliverEvent(Demo& ADemo, const InputEvent& AEvent) {
  switch (AEvent.Kind) {
    case InputKind::KeyDown:
      ADemo.KeyDown(AEvent.Key);
      break;
    case InputKind::KeyUp:
      ADemo.KeyUp(AEvent.Key);
      break;
    case InputKind::ButtonPress:
      ADemo.ButtonDown(AEvent.Button);
      break;
    case InputKind::ButtonRelease:
      ADemo.ButtonUp(AEvent.Button);
      break;
    case InputKind::Move:
      ADemo.MouseMoved(AEvent.Right, AEvent.Down);
      break;
  }
}

int32_t RunScriptedTicks(Demo& ADemo, int32_t AFrames, const std::vector<InputEvent>& AEvents,
                         const std::function<bool(const Demo&)>& AAfterTick) {
  std::vector<InputEvent> events = AEvents;
  // The sort is stable so that a press and a release listed for one tick reach the demo in that
  // order; std::sort could swap them.
  std::stable_sort(events.begin(), events.end(),
                   [](const InputEvent& a, const InputEvent& b) { return a.Tick < b.Tick; });
  auto next = events.begin();
  int32_t ticksRun = 0;
  for (int32_t tick = 1; tick <= AFrames && !ADemo.Closed; ++tick) {
    // With <= an event marked 0 or below arrives before tick 1 instead of blocking those behind
    // it.
    for (; next != events.end() && next->Tick <= tick && !ADemo.Closed; ++next) {
      DeliverEvent(ADemo, *next);
    }
    // Esc for tick 3 closes the demo before that tick draws, and the run returns 2.
    if (ADemo.Closed) break;
    ADemo.Tick();
    ++ticksRun;
    // The tick is already counted, so the one that stops the run is included.
    if (AAfterTick && !AAfterTick(ADemo)) break;
  }
  return ticksRun;
}

}  // namespace world3d
