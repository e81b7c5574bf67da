// The viewer's input, as a model viewer's: which drag a mouse button
// starts (left: orbit; right, middle or Shift + left: pan), the drag
// applied to the camera as the pointer moves, and what each key does. No
// window here: the SDL loop hands over positions, buttons and keys.
//
// The pointer is only read, never moved, hidden or held.
#pragma once

#include <cstdint>
#include <optional>

#include "viewer/orbit_camera.h"
#include "viewer/viewer_frame.h"

namespace world3d {

enum class PointerButton : uint8_t { Left, Middle, Right };
enum class DragKind : uint8_t { Orbit, Pan };

// Left orbits, with Shift it pans; right and middle pan.
DragKind DragOf(PointerButton AButton, bool AShift);

// One drag at a time: the button that started it ends it; other buttons
// pressed meanwhile are ignored.
class PointerDrag {
 public:
  void Press(PointerButton AButton, bool AShift, double AX, double AY);
  void Release(PointerButton AButton);
  // Moves the camera by the pointer's move since the last position; true
  // when a drag is on (and the camera was asked to move).
  bool MoveTo(double AX, double AY, OrbitCamera& ACamera, const ViewFrame& AFrame);
  bool Dragging() const { return button_.has_value(); }

 private:
  std::optional<PointerButton> button_;
  DragKind kind_ = DragKind::Orbit;
  double x_ = 0.0, y_ = 0.0;
};

enum class ViewerAction : uint8_t {
  None,
  Close,          // Esc, Q
  Reframe,        // R (and a double click)
  ToggleTurning,  // Space
  ToggleEdges,    // E
  ToggleTextures, // T
  NextUpAxis,     // U
  Screenshot,     // S
  ToggleHelp,     // H, F1
  Look,           // W, F, G, P, 0-4: ApplyLookKey changes the look
};

// The action of a key: AKey is the upper-case letter or digit, ' ' for
// Space, 27 for Esc (the window maps F1 to 'H').
ViewerAction ActionOfKey(char AKey);

// W, F, G, P and 0-4 as the demo has them: W wireframe, F flat, G Gouraud,
// P Phong (each leaves the wireframe but W), 0 supersampling off, 1-4
// 2x2 to 16x16.
void ApplyLookKey(char AKey, ViewerLook& ALook);

}  // namespace world3d
