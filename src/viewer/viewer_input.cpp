// Buttons to drags, drags to camera moves, keys to actions.
#include "viewer/viewer_input.h"

namespace world3d {

// Turns buttons, pointer positions and keys into camera moves and look changes. A press fixes the
// kind of drag and its starting point, each move sends the camera the step since the last
// position, and the release of the same button ends it. Keys are first sorted into actions; those
// that give Look are then meant for ApplyLookKey.
DragKind DragOf(PointerButton AButton, bool AShift) {
  return AButton == PointerButton::Left && !AShift ? DragKind::Orbit : DragKind::Pan;
}

void PointerDrag::Press(PointerButton AButton, bool AShift, double AX, double AY) {
  if (button_) return;
  button_ = AButton;
  // Chosen once at the press, so letting go of Shift in mid-drag does not turn a pan into an
  // orbit.
  kind_ = DragOf(AButton, AShift);
  x_ = AX;
  y_ = AY;
}

void PointerDrag::Release(PointerButton AButton) {
  // An empty button_ equals no button, so a release without a drag, or of a button whose press was
  // ignored, changes nothing.
  if (button_ == AButton) button_.reset();
}

bool PointerDrag::MoveTo(double AX, double AY, OrbitCamera& ACamera, const ViewFrame& AFrame) {
  if (!button_) return false;
  const double right = AX - x_, down = AY - y_;
  // The position advances with each move, so the camera gets steps, not the whole distance again.
  x_ = AX;
  y_ = AY;
  if (kind_ == DragKind::Orbit) {
    ACamera.Orbit(right, down);
  } else {
    ACamera.Pan(right, down, AFrame);
  }
  return true;
}

ViewerAction ActionOfKey(char AKey) {
  switch (AKey) {
    case 27:
    case 'Q':
      return ViewerAction::Close;
    case 'R':
      return ViewerAction::Reframe;
    case ' ':
      return ViewerAction::ToggleTurning;
    case 'E':
      return ViewerAction::ToggleEdges;
    case 'T':
      return ViewerAction::ToggleTextures;
    case 'U':
      return ViewerAction::NextUpAxis;
    case 'S':
      return ViewerAction::Screenshot;
    case 'H':
      return ViewerAction::ToggleHelp;
    // The keys ApplyLookKey handles; one added there must be listed here too, or it yields None.
    case 'W':
    case 'F':
    case 'G':
    case 'P':
    case '0':
    case '1':
    case '2':
    case '3':
    case '4':
      return ViewerAction::Look;
    default:
      return ViewerAction::None;
  }
}

void ApplyLookKey(char AKey, ViewerLook& ALook) {
  switch (AKey) {
    case 'W':
      // Shading is left as it was; pressing W again does not leave the wireframe, only F, G or P
      // does.
      ALook.Wireframe = true;
      return;
    case 'F':
      ALook.Wireframe = false;
      ALook.Shading = TMeshShading::Flat;
      return;
    case 'G':
      ALook.Wireframe = false;
      ALook.Shading = TMeshShading::Gouraud;
      return;
    case 'P':
      ALook.Wireframe = false;
      ALook.Shading = TMeshShading::Phong;
      return;
    default:
      // The range check keeps the key within 0-4, which ViewerFrame::Draw uses as a shift: '3'
      // gives 3, so 8 x 8 samples.
      if (AKey >= '0' && AKey <= '4') ALook.SuperSampleKey = uint8_t(AKey - '0');
      return;
  }
}

}  // namespace world3d
