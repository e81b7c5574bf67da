// The headless run: scripted events delivered between ticks.
#include "app/scripted_run.h"

#include <algorithm>

namespace world3d {

void DeliverEvent(TForm1& AForm, const TInputEvent& AEvent) {
  switch (AEvent.Kind) {
    case TInputKind::KeyDown:
      AForm.FormKeyDown(AEvent.Key);
      break;
    case TInputKind::KeyUp:
      AForm.FormKeyUp(AEvent.Key);
      break;
    case TInputKind::ButtonPress:
      AForm.FormMouseDown(AEvent.Button);
      break;
    case TInputKind::ButtonRelease:
      AForm.FormMouseUp(AEvent.Button);
      break;
    case TInputKind::Move:
      AForm.FormMouseMove(AEvent.Right, AEvent.Down);
      break;
  }
}

// Returns the number of ticks run, which is below AFrames when the form closes early.
int32_t RunScriptedTicks(TForm1& AForm, int32_t AFrames, const std::vector<TInputEvent>& AEvents) {
  std::vector<TInputEvent> events = AEvents;
  // The list may name ticks in any order. A stable sort keeps the given order within a tick, so a
  // key's down and up for tick 3 aren't swapped.
  std::stable_sort(events.begin(), events.end(),
                   [](const TInputEvent& a, const TInputEvent& b) { return a.Tick < b.Tick; });
  auto next = events.begin();
  int32_t ticksRun = 0;
  for (int32_t tick = 1; tick <= AFrames && !AForm.Closed; ++tick) {
    for (; next != events.end() && next->Tick <= tick && !AForm.Closed; ++next) {
      DeliverEvent(AForm, *next);
    }
    // An event may have closed the form; the tick it came before is then neither run nor counted,
    // and later events are dropped.
    if (AForm.Closed) break;
    AForm.Timer1Timer();
    ++ticksRun;
  }
  return ticksRun;
}

}  // namespace world3d
