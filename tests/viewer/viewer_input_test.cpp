// The viewer's input mapping: which drag each button starts, a drag that
// only its own button ends, and the keys' actions and looks.
#include "viewer/viewer_input.h"

#include <gtest/gtest.h>

namespace world3d {
namespace {

// A pan needs the frame's size to turn pixels into a shift of the pivot; an orbit turns by pixels
// alone.
const ViewFrame Frame{640, 480};

TEST(ViewerInput, ButtonsStartTheDragsOfAModelViewer) {
  // The flag decides for the left button, orbit without it and pan with it; the middle button pans
  // either way.
  EXPECT_EQ(DragKind::Orbit, DragOf(PointerButton::Left, false));
  EXPECT_EQ(DragKind::Pan, DragOf(PointerButton::Left, true));
  EXPECT_EQ(DragKind::Pan, DragOf(PointerButton::Right, false));
  EXPECT_EQ(DragKind::Pan, DragOf(PointerButton::Middle, false));
  EXPECT_EQ(DragKind::Pan, DragOf(PointerButton::Middle, true));
}

TEST(ViewerInput, ADragMovesTheCameraUntilItsOwnButtonIsReleased) {
  OrbitCamera camera({0, 0, 1}, 400);
  PointerDrag drag;
  EXPECT_FALSE(drag.MoveTo(10, 10, camera, Frame));  // no button: nothing moves
  drag.Press(PointerButton::Left, false, 100, 100);
  // Each move counts from the previous position, not from the press. At 0.25 degrees a pixel, this
  // one adds 5 degrees of yaw and 2 of pitch; the next adds 5 more and takes the 2 back, and
  // quarters add up exactly, so the views can be compared with ==.
  EXPECT_TRUE(drag.MoveTo(120, 108, camera, Frame));
  EXPECT_TRUE(drag.MoveTo(140, 100, camera, Frame));
  EXPECT_EQ((OrbitView{10, 0, 1}), camera.View());  // 40 px right, back to the start row
  drag.Press(PointerButton::Right, false, 140, 100);  // a second button changes nothing
  drag.Release(PointerButton::Right);
  // Had the second press taken the drag over, releasing the right button would have ended it.
  EXPECT_TRUE(drag.Dragging());
  drag.Release(PointerButton::Left);
  EXPECT_FALSE(drag.MoveTo(400, 400, camera, Frame));
  EXPECT_EQ((OrbitView{10, 0, 1}), camera.View());

  drag.Press(PointerButton::Middle, false, 10, 10);
  drag.MoveTo(30, 10, camera, Frame);
  EXPECT_EQ((OrbitView{10, 0, 1}), camera.View());  // a pan leaves the angles
  // At 10 degrees of yaw a sideways pan moves the pivot along both X and Z, so the squared length
  // is tested, whatever the direction.
  EXPECT_NE(0.0, camera.Pivot()[0] * camera.Pivot()[0] + camera.Pivot()[2] * camera.Pivot()[2]);
}

TEST(ViewerInput, KeysAndTheirActions) {
  // 27 is Escape. The digits stop at 4, so '5' does nothing.
  const std::pair<char, ViewerAction> keys[] = {
      {27, ViewerAction::Close},         {'Q', ViewerAction::Close},
      {'R', ViewerAction::Reframe},      {' ', ViewerAction::ToggleTurning},
      {'E', ViewerAction::ToggleEdges},  {'T', ViewerAction::ToggleTextures},
      {'U', ViewerAction::NextUpAxis},
      {'S', ViewerAction::Screenshot},   {'H', ViewerAction::ToggleHelp},
      {'W', ViewerAction::Look},         {'F', ViewerAction::Look},
      {'G', ViewerAction::Look},         {'P', ViewerAction::Look},
      {'0', ViewerAction::Look},         {'4', ViewerAction::Look},
      {'5', ViewerAction::None},         {'Z', ViewerAction::None},
  };
  for (const auto& [key, action] : keys) EXPECT_EQ(action, ActionOfKey(key)) << key;
}

TEST(ViewerInput, LookKeysAsTheDemosKeys) {
  // One look goes through all the keys, so their order matters: 'P' has to clear the wireframe
  // that 'W' set.
  ViewerLook look;
  ApplyLookKey('W', look);
  EXPECT_TRUE(look.Wireframe);
  ApplyLookKey('P', look);
  EXPECT_FALSE(look.Wireframe);
  EXPECT_EQ(TMeshShading::Phong, look.Shading);
  ApplyLookKey('F', look);
  EXPECT_EQ(TMeshShading::Flat, look.Shading);
  ApplyLookKey('3', look);
  // The digit's value is stored, not its character code.
  EXPECT_EQ(3, look.SuperSampleKey);
  ApplyLookKey('G', look);
  EXPECT_EQ(TMeshShading::Gouraud, look.Shading);
  EXPECT_EQ(3, look.SuperSampleKey);  // the shading keys leave the supersampling
}

}  // namespace
}  // namespace world3d
