// The headless run: scripted events delivered between ticks.
#include "demo/scripted_run.h"

#include <algorithm>

namespace world3d {

void DeliverEvent(Demo& ADemo, const TInputEvent& AEvent) {
  switch (AEvent.Kind) {
    case TInputKind::KeyDown:
      ADemo.KeyDown(AEvent.Key);
      break;
    case TInputKind::KeyUp:
      ADemo.KeyUp(AEvent.Key);
      break;
    case TInputKind::ButtonPress:
      ADemo.ButtonDown(AEvent.Button);
      break;
    case TInputKind::ButtonRelease:
      ADemo.ButtonUp(AEvent.Button);
      break;
    case TInputKind::Move:
      ADemo.MouseMoved(AEvent.Right, AEvent.Down);
      break;
  }
}

int32_t RunScriptedTicks(Demo& ADemo, int32_t AFrames, const std::vector<TInputEvent>& AEvents,
                         const std::function<bool(const Demo&)>& AAfterTick) {
  std::vector<TInputEvent> events = AEvents;
  std::stable_sort(events.begin(), events.end(),
                   [](const TInputEvent& a, const TInputEvent& b) { return a.Tick < b.Tick; });
  auto next = events.begin();
  int32_t ticksRun = 0;
  for (int32_t tick = 1; tick <= AFrames && !ADemo.Closed; ++tick) {
    for (; next != events.end() && next->Tick <= tick && !ADemo.Closed; ++next) {
      DeliverEvent(ADemo, *next);
    }
    if (ADemo.Closed) break;
    ADemo.Tick();
    ++ticksRun;
    if (AAfterTick && !AAfterTick(ADemo)) break;
  }
  return ticksRun;
}

}  // namespace world3d
