// The form's behaviour: caption and drawing modes, the face count, the mouse
// turning the view and scrolling the starfield (worked values to the last
// bit), movement with opposite keys held, flat faces, supersampling keys,
// Esc, the bounce phase and the help overlay.
#include "app/demo_form.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/virtual_keys.h"
#include "support/message_recorder.h"

namespace world3d {
namespace {

// The angle of 10 pixels (0x1.eb851eb851eb8p-6, the Double nearest 0.03)
// and of 3 pixels, where the product formed in long double and rounded once
// differs from the Double product 3 * 0.003 (0x1.26e978d4fdf3cp-7).
constexpr double AngleOf10Pixels = 0x1.eb851eb851eb8p-6;
constexpr double AngleOf3Pixels = 0x1.26e978d4fdf3bp-7;

// Each test gets its own form, already created by SetUp. The recorder is declared before the form,
// so it is constructed first and outlives it.
class DemoForm : public ::testing::Test {
 protected:
  void SetUp() override { form.FormCreate(TFormSetup{1, true}); }

  // Keys as typed: upper-case letters and digits are their own codes.
  void Press(const std::string& keys) {
    // Sends key-down events only, in order and without releases, so the string acts on the form
    // one key after another.
    for (const char key : keys) form.FormKeyDown(uint16_t(key));
  }

  testing::MessageRecorder messages;
  TForm1 form;
};

// Wireframe and Phong are separate flags, and wireframe decides the caption when both are set. W
// leaves Phong on, P turns wireframe off, and G turns Phong off. Each row starts from a new form,
// so no keys carry over from the row before.
TEST_F(DemoForm, CaptionAndModeFollowTheKeys) {
  struct Case {
    std::string keys;
    std::string caption;
    bool wireframe;
    bool phong;
  };
  const std::vector<Case> cases = {
      {"", "3D World Test - 1276 faces - Gouraud", false, false},
      {"F", "3D World Test - 1276 faces - Flat", false, false},
      {"PF", "3D World Test - 1276 faces - Flat", false, true},  // F keeps Phong
      {"PG", "3D World Test - 1276 faces - Gouraud", false, false},
      {"P", "3D World Test - 1276 faces - Phong", false, true},
      {"W", "3D World Test - 1276 faces - Wireframe", true, false},
      {"PW", "3D World Test - 1276 faces - Wireframe", true, true},
      {"WP", "3D World Test - 1276 faces - Phong", false, true},
      {"W0X5", "3D World Test - 1276 faces - Wireframe", true, false},  // others keep it
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("keys '" + c.keys + "'");
    TForm1 fresh;
    fresh.FormCreate(TFormSetup{1, true});
    for (const char key : c.keys) fresh.FormKeyDown(uint16_t(key));
    EXPECT_EQ(c.caption, fresh.Caption);
    EXPECT_EQ(c.wireframe, fresh.World->Wireframe);
    EXPECT_EQ(c.phong, fresh.World->Phong);
  }
}

TEST_F(DemoForm, CountsTheScenesFaces) {
  EXPECT_EQ("3D World Test - 1276 faces", form.TitleBase);
  // These add up to the caption's count: 2 * 142 + 3 * 320 + 2 * 16 = 1276.
  const std::vector<std::size_t> expected = {142, 320, 142, 320, 320, 16, 16};
  // An assertion that ends the test, because the loop below would index past the end if there were
  // fewer models.
  ASSERT_EQ(expected.size(), form.World->Models.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(expected[i], form.World->Models[i]->Faces.size()) << "model " << i;
  }
}

// The state FormCreate leaves before any tick. Other tests build on these values: the movement
// tests add their steps to the camera's start at (0, -60, -400).
TEST_F(DemoForm, SetsUpLightCameraAndViewport) {
  const T3DWorld& world = *form.World;
  EXPECT_EQ((TRect{0, 0, 400, 400}), world.Viewport);
  EXPECT_EQ(MakeVector(400, -800, 0), world.LightPos);
  EXPECT_EQ(140, world.Diffuse);
  EXPECT_EQ(75, world.Ambient);
  EXPECT_EQ(MakeVector(0, -60, -400), world.Camera.Position);
  EXPECT_EQ(600, world.Camera.FocalLength);
  EXPECT_EQ(100.0, world.Camera.Near);
  EXPECT_EQ(10000.0, world.Camera.Far);
  EXPECT_EQ(0, form.Tick);
  EXPECT_FALSE(form.FlatFaces);
}

// Ten pixels turn the view by 0.03 radians and move the stars by 18, that is 1.8 a pixel. An
// offset below 0 or above 400 is corrected by 400 once per tick: 5 - 18 = -13 becomes 387, while
// 1000 pixels give -1800 and end at -1400.
TEST_F(DemoForm, MouseRightYawsAboutTheVerticalAndScrollsTheStarfield) {
  struct Case {
    int32_t right;
    double yaw;
    float startX;
    float endX;
  };
  const std::vector<Case> cases = {
      {10, AngleOf10Pixels, 0.0f, 382.0f},    // -18, corrected once
      {10, AngleOf10Pixels, 5.0f, 387.0f},    // -13, corrected once
      {10, AngleOf10Pixels, 417.0f, 399.0f},  // in range: stays
      {10, AngleOf10Pixels, 418.0f, 400.0f},  // exactly W: stays, rolls like 0
      {10, AngleOf10Pixels, 418.5f, 0.5f},    // 400.5: corrected
      {3, AngleOf3Pixels, 20.0f, 0x1.d33334p+3f},  // 20 - 5.4, stored as a float
      {1000, 3.0, 0.0f, -1400.0f},            // -1800: one correction is not enough
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("right " + std::to_string(c.right) + " from " + std::to_string(c.startX));
    TForm1 fresh;
    fresh.FormCreate(TFormSetup{1, true});
    fresh.BackgroundX = c.startX;
    // The move takes effect in the tick that follows, so both calls are needed, in this order.
    fresh.FormMouseMove(c.right, 0);
    fresh.Timer1Timer();
    EXPECT_EQ(c.endX, fresh.BackgroundX);
    EXPECT_EQ(0.0f, fresh.BackgroundY);
    // From world-aligned axes the turn about Y gives Z = (sin, 0, cos).
    const SinCos turn = SinCosOf(c.yaw);
    const TCamera& camera = fresh.World->Camera;
    EXPECT_EQ(MakeVector(turn.Sin, 0, turn.Cos), camera.ZAxis);
    // X stays at right angles to Z, and Y does not change, because the yaw is about the vertical.
    EXPECT_EQ(MakeVector(turn.Cos, 0, -turn.Sin), camera.XAxis);
    EXPECT_EQ(MakeVector(0, 1, 0), camera.YAxis);
  }
}

// Positive mouse movement is downwards, so moving up by 10 gives a positive pitch and an offset of
// 18, and moving down by 10 gives -18 + 400 = 382.
TEST_F(DemoForm, MouseUpPitchesAboutTheCamerasOwnAxis) {
  struct Case {
    int32_t down;
    double pitch;
    float endY;
  };
  const std::vector<Case> cases = {
      {-10, AngleOf10Pixels, 18.0f},
      {10, -AngleOf10Pixels, 382.0f},  // -18, corrected once
      {-3, AngleOf3Pixels, 0x1.59999ap+2f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("down " + std::to_string(c.down));
    TForm1 fresh;
    fresh.FormCreate(TFormSetup{1, true});
    // A copy taken before the move and turned directly by the expected angle. The test thus pins
    // the angle and its sign that the form passes on, not the arithmetic of Turn.
    TCamera expected = fresh.World->Camera;
    expected.Turn(0, c.pitch);
    fresh.FormMouseMove(0, c.down);
    fresh.Timer1Timer();
    EXPECT_EQ(c.endY, fresh.BackgroundY);
    EXPECT_EQ(0.0f, fresh.BackgroundX);
    EXPECT_EQ(expected.XAxis, fresh.World->Camera.XAxis);
    EXPECT_EQ(expected.YAxis, fresh.World->Camera.YAxis);
    EXPECT_EQ(expected.ZAxis, fresh.World->Camera.ZAxis);
  }
}

TEST_F(DemoForm, MotionAddsUpUntilTheNextTickReadsIt) {
  TForm1 once;
  once.FormCreate(TFormSetup{1, true});
  once.FormMouseMove(10, -10);
  once.Timer1Timer();

  // The two moves sum to (4 + 6, -12 + 2) = (10, -10), the single move made on the other form, so
  // one tick must give identical results.
  form.FormMouseMove(4, -12);
  form.FormMouseMove(6, 2);
  form.Timer1Timer();
  EXPECT_EQ(once.World->Camera.ZAxis, form.World->Camera.ZAxis);
  EXPECT_EQ(once.World->Camera.YAxis, form.World->Camera.YAxis);
  EXPECT_EQ(once.BackgroundX, form.BackgroundX);
  EXPECT_EQ(once.BackgroundY, form.BackgroundY);

  // A second tick without movement must find the collected motion cleared; otherwise the view
  // would go on turning.
  const TCamera before = form.World->Camera;
  form.Timer1Timer();  // nothing moved since
  EXPECT_EQ(before.ZAxis, form.World->Camera.ZAxis);
  EXPECT_EQ(once.BackgroundX, form.BackgroundX);
}

TEST_F(DemoForm, FastMoveStillCoversTheWholeFrameWithStars) {
  TForm1 dark;
  dark.FormCreate(TFormSetup{1, false});
  TBitmap& frame = dark.World->Bitmap;
  // Fills the frame with a marker before the tick, so that any pixel the drawing misses keeps it
  // and is found below.
  const uint32_t stale = 0x00123456;  // no colour of the scene or the sky
  for (int32_t y = 0; y < frame.Height(); ++y) {
    for (int32_t x = 0; x < frame.Width(); ++x) frame.SetPixelValue(x, y, stale);
  }
  // At 1.8 a pixel from 0 the offsets become 1260 - 400 = 860 and -1620 + 400 = -1220, so the sky
  // has to be tiled from a start well outside the frame.
  dark.FormMouseMove(-700, 900);  // offsets far outside 0..400 after one correction
  dark.Timer1Timer();
  EXPECT_GT(dark.BackgroundX, 400.0f);
  EXPECT_LT(dark.BackgroundY, 0.0f);
  for (int32_t y = 0; y < frame.Height(); ++y) {
    for (int32_t x = 0; x < frame.Width(); ++x) {
      // The top byte is masked off because only the colour counts. The assertion stops at the
      // first missed pixel rather than reporting each one.
      ASSERT_NE(stale, frame.Pixel(x, y) & 0xFFFFFF) << "(" << x << ", " << y << ")";
    }
  }
}

// When opposite moves are held, one of them wins instead of the two cancelling out: the left
// button over the right, the right arrow over the left, and down over up. The middle button moves
// back just as the right one does. One tick moves the camera by 60.
TEST_F(DemoForm, OppositeMovesHeldTogether) {
  struct Case {
    std::string name;
    std::vector<uint16_t> keys;
    std::vector<TMouseButton> buttons;
    TVector step;
  };
  const std::vector<Case> cases = {
      {"both buttons", {}, {TMouseButton::mbLeft, TMouseButton::mbRight}, {0, 0, 60}},
      {"right button", {}, {TMouseButton::mbRight}, {0, 0, -60}},
      {"middle button", {}, {TMouseButton::mbMiddle}, {0, 0, -60}},
      {"left and right arrows", {VkLeft, VkRight}, {}, {60, 0, 0}},
      {"left arrow", {VkLeft}, {}, {-60, 0, 0}},
      {"up and down arrows", {VkUp, VkDown}, {}, {0, 60, 0}},
      {"up arrow", {VkUp}, {}, {0, -60, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TForm1 fresh;
    fresh.FormCreate(TFormSetup{1, true});
    for (const uint16_t key : c.keys) fresh.FormKeyDown(key);
    for (const TMouseButton button : c.buttons) fresh.FormMouseDown(button);
    fresh.Timer1Timer();
    EXPECT_EQ(AddVectors(MakeVector(0, -60, -400), c.step), fresh.World->Camera.Position);
  }
}

TEST_F(DemoForm, ReleasingAnyButtonOrArrowStopsTheMove) {
  form.FormMouseDown(TMouseButton::mbLeft);
  form.FormMouseDown(TMouseButton::mbRight);
  // Releasing a button that was never pressed must still end the move started by the other two.
  form.FormMouseUp(TMouseButton::mbMiddle);
  for (const uint16_t key : {VkLeft, VkUp, VkRight, VkDown}) {
    form.FormKeyDown(key);
    form.FormKeyUp(key);
  }
  // With every move already stopped, this release must change neither the position nor the
  // caption.
  form.FormKeyUp('F');  // not an arrow: ignored
  form.Timer1Timer();
  EXPECT_EQ(MakeVector(0, -60, -400), form.World->Camera.Position);
  EXPECT_EQ("3D World Test - 1276 faces - Gouraud", form.Caption);
}

// The Smooth flag of every face, model by model.
std::vector<std::vector<bool>> SmoothFlags(const TForm1& form) {
  std::vector<std::vector<bool>> flags;
  for (const auto& model : form.World->Models) {
    flags.emplace_back();
    for (const TFace& face : model->Faces) flags.back().push_back(face.Smooth);
  }
  return flags;
}

TEST_F(DemoForm, FlatThenGouraudSmoothsSmallFacesOnly) {
  // Taken before any key is pressed, as the reference for the big faces, which must come through F
  // and G with the flag they were built with.
  const auto built = SmoothFlags(form);
  Press("F");
  EXPECT_TRUE(form.FlatFaces);
  Press("G");
  EXPECT_FALSE(form.FlatFaces);
  int32_t bigFaces = 0;
  for (std::size_t m = 0; m < form.World->Models.size(); ++m) {
    const auto& faces = form.World->Models[m]->Faces;
    for (std::size_t f = 0; f < faces.size(); ++f) {
      // Faces with five or more corners are left out of the switching; those with three or four
      // follow the F and G keys.
      if (faces[f].Vertices.size() < 5) {
        EXPECT_TRUE(faces[f].Smooth) << "model " << m << " face " << f;
      } else {
        ++bigFaces;
        EXPECT_EQ(built[m][f], faces[f].Smooth) << "model " << m << " face " << f;
      }
    }
  }
  EXPECT_EQ(4, bigFaces);  // the two caps of each lathed solid, 20 corners each
}

TEST_F(DemoForm, FlatTwiceChangesNoFaceTheSecondTime) {
  Press("F");
  for (const auto& model : form.World->Models) {
    for (TFace& face : model->Faces) {
      if (face.Vertices.size() < 5) {
        EXPECT_FALSE(face.Smooth);
      }
    }
  }
  TFace& marked = form.World->Models[1]->Faces[0];
  // Set by hand while the form is already flat. If the second F went through the faces again, it
  // would clear this flag, so the flag shows that the repeat is skipped.
  marked.Smooth = true;
  Press("F");
  EXPECT_TRUE(marked.Smooth);
  Press("W");  // leaves the faces alone too
  EXPECT_TRUE(marked.Smooth);
}

TEST_F(DemoForm, DigitKeysChooseTheSupersamplingLevel) {
  struct Case {
    char key;
    uint8_t level;
    uint8_t factor;
  };
  // All keys go to the same form, so the order matters: each choice must replace the one before,
  // and '5' follows '1' to show that the level stays at 2.
  for (const Case c : {Case{'3', 6, 8}, Case{'1', 2, 2}, Case{'5', 2, 2}, Case{'0', 0, 1}}) {
    SCOPED_TRACE(std::string("key ") + c.key);
    form.FormKeyDown(uint16_t(c.key));
    EXPECT_EQ(c.level, form.World->SuperLevel);
    EXPECT_EQ(c.factor, form.World->SuperFactor);
  }
  EXPECT_EQ("3D World Test - 1276 faces - Gouraud", form.Caption);
}

TEST_F(DemoForm, EscClosesAndKeepsTheCaption) {
  Press("P");
  form.FormKeyDown(VkEscape);
  EXPECT_TRUE(form.Closed);
  EXPECT_EQ("3D World Test - 1276 faces - Phong", form.Caption);
}

// The phase counts from 0 to 23: a tick at 23 goes back to 0. Model 1 is at 286 after the first
// tick and at 194 after the wrap.
TEST_F(DemoForm, TickMovesTheSpheresToThePhasesHeightsAndWraps) {
  form.Timer1Timer();
  EXPECT_EQ(1, form.Tick);
  EXPECT_EQ(286.0, form.World->Models[1]->Pivot.Y);
  EXPECT_EQ(-226.0, form.World->Models[3]->Pivot.Y);
  EXPECT_EQ(-226.0, form.World->Models[4]->Pivot.Y);
  form.Tick = 23;
  form.Timer1Timer();
  EXPECT_EQ(0, form.Tick);
  EXPECT_EQ(194.0, form.World->Models[1]->Pivot.Y);
}

TEST_F(DemoForm, StampsTheHelpOverlayTransparently) {
  TBitmap overlay;
  overlay.SetSize(HelpWidth, HelpHeight);  // all black: transparent
  overlay.SetPixelValue(0, 0, 0xFFFFFF);
  overlay.SetPixelValue(HelpWidth - 1, HelpHeight - 1, 0xFFFFFF);
  form.HelpBitmap = std::move(overlay);

  // A form without the overlay, ticked once like the other, so both draw the same scene and any
  // difference must come from the stamp.
  TForm1 plain;
  plain.FormCreate(TFormSetup{1, true});
  plain.Timer1Timer();
  form.Timer1Timer();
  const TBitmap& frame = form.World->Bitmap;
  for (int32_t y = 0; y < frame.Height(); ++y) {
    for (int32_t x = 0; x < frame.Width(); ++x) {
      // The overlay's first pixel lands at (11, 385) and its last at (390, 399), the bottom row of
      // the frame. Everywhere else its black must let the scene through.
      const bool stamped = (x == 11 && y == 385) || (x == 390 && y == 399);
      const uint32_t expected = stamped ? 0xFFFFFFu : plain.World->Bitmap.Pixel(x, y) & 0xFFFFFF;
      ASSERT_EQ(expected, frame.Pixel(x, y) & 0xFFFFFF) << "(" << x << ", " << y << ")";
    }
  }
}

TEST_F(DemoForm, RunsEveryModeWithoutMessages) {
  // The keys add up on one form: W still holds when the last entry arrives, and 1G then adds
  // supersampling and returns to Gouraud.
  for (const char* keys : {"", "F", "P", "W", "1G"}) {
    Press(keys);
    form.FormMouseMove(3, -2);
    form.Timer1Timer();
  }
  // The streamed text is evaluated only when the check fails, so front() is not called on an empty
  // list.
  EXPECT_TRUE(messages.Texts().empty()) << messages.Texts().front();
}

}  // namespace
}  // namespace world3d
