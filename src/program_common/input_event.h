// The input a program hands the demo: mouse buttons, and one input event
// of a scripted run, timed by the tick it comes before: a key, a mouse
// button or a relative mouse move, as the window's event loop would hand it
// to the demo.
//
// Only the record: reading events from text is the command line's job,
// delivering them is scripted_run.h's.
#pragma once

#include <cstdint>

namespace world3d {

enum class MouseButton { Left, Right, Middle };

enum class InputKind { KeyDown, KeyUp, ButtonPress, ButtonRelease, Move };

struct InputEvent {
  int32_t Tick = 1;  // delivered just before this tick runs; ticks count from 1
  InputKind Kind = InputKind::KeyDown;
  uint16_t Key = 0;                             // KeyDown, KeyUp: virtual-key code
  MouseButton Button = MouseButton::Left;   // ButtonPress, ButtonRelease
  int32_t Right = 0;                            // Move: pixels right
  int32_t Down = 0;                             // Move: pixels down
  bool operator==(const InputEvent&) const = default;
};

}  // namespace world3d
