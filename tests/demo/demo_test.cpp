// The demo's behaviour: caption and drawing modes, the face count, the mouse
// turning the view and scrolling the starfield (worked values to the last
// bit), movement with opposite keys held, flat faces, supersampling keys,
// Esc, the bounce phase and the help overlay.
#include "demo/demo.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "program_common/virtual_keys.h"
#include "support/message_recorder.h"

namespace world3d {
namespace {

// The angle of 10 pixels (0x1.eb851eb851eb8p-6, the Double nearest 0.03)
// and of 3 pixels, where the product formed in long double and rounded once
// differs from the Double product 3 * 0.003 (0x1.26e978d4fdf3cp-7).
constexpr double AngleOf10Pixels = 0x1.eb851eb851eb8p-6;
constexpr double AngleOf3Pixels = 0x1.26e978d4fdf3bp-7;

// Each test gets a new fixture and so its own demo, started with seed 1 at the default size, which
// SetsUpLightCameraAndViewport finds to be 400 x 400. Tests that loop over cases start a further
// Demo per case, since keys, offsets and camera carry over from one tick to the next.
class DemoForm : public ::testing::Test {
 protected:
  void SetUp() override { demo.Start(DemoSetup{1, true}); }

  // Keys as typed: upper-case letters and digits are their own codes.
  void Press(const std::string& keys) {
    // Sends no KeyUp, so a key typed this way counts as still held. That does for mode and level
    // keys; an arrow key would go on moving the camera at each tick.
    for (const char key : keys) demo.KeyDown(uint16_t(key));
  }

  // Declared before the demo: members are built in order and destroyed in reverse, so the recorder
  // is there before the demo exists and outlives it.
  testing::MessageRecorder messages;
  Demo demo;
};

TEST_F(DemoForm, CaptionAndModeFollowTheKeys) {
  struct Case {
    std::string keys;
    std::string caption;
    bool wireframe;
    bool phong;
  };
  // The keys of a case act in order. G clears Phong while F and W leave it set, and the wireframe
  // caption wins over Phong ("PW") until P switches the wireframe off ("WP").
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
    Demo fresh;
    fresh.Start(DemoSetup{1, true});
    for (const char key : c.keys) fresh.KeyDown(uint16_t(key));
    EXPECT_EQ(c.caption, fresh.Caption);
    EXPECT_EQ(c.wireframe, fresh.World->Wireframe);
    EXPECT_EQ(c.phong, fresh.World->Phong);
  }
}

TEST_F(DemoForm, CountsTheScenesFaces) {
  EXPECT_EQ("3D World Test - 1276 faces", demo.TitleBase);
  // The sum is the number in the title: 2 x 142 + 3 x 320 + 2 x 16 = 1276. A change to the scene's
  // face counts must be carried into the captions here as well.
  const std::vector<std::size_t> expected = {142, 320, 142, 320, 320, 16, 16};
  // ASSERT rather than EXPECT, because the loop below indexes Models by the expected count and
  // would read past the end if there were fewer.
  ASSERT_EQ(expected.size(), demo.World->Models.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(expected[i], demo.World->Models[i]->Faces.size()) << "model " << i;
  }
}

TEST_F(DemoForm, SetsUpLightCameraAndViewport) {
  const T3DWorld& world = *demo.World;
  EXPECT_EQ((TRect{0, 0, 400, 400}), world.Viewport);
  EXPECT_EQ(MakeVector(400, -800, 0), world.LightPos);
  EXPECT_EQ(140, world.Diffuse);
  EXPECT_EQ(75, world.Ambient);
  EXPECT_EQ(MakeVector(0, -60, -400), world.Camera.Position);
  EXPECT_EQ(600, world.Camera.FocalLength);
  EXPECT_EQ(100.0, world.Camera.Near);
  EXPECT_EQ(10000.0, world.Camera.Far);
  EXPECT_EQ(0, demo.BouncePhase);
  EXPECT_FALSE(demo.FlatFaces);
}

TEST_F(DemoForm, MouseRightYawsAboutTheVerticalAndScrollsTheStarfield) {
  struct Case {
    int32_t right;
    double yaw;
    float startX;
    float endX;
  };
  // Each pixel to the right turns 0.003 radians and moves the offset by -1.8. An offset below 0 or
  // above 400 is then corrected by 400 just once per tick: 0 - 18 = -18 becomes 382, 418.5 - 18 =
  // 400.5 becomes 0.5, but 0 - 1800 only gets to -1400.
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
    Demo fresh;
    fresh.Start(DemoSetup{1, true});
    // Set after Start and before the tick, so that the tick's scroll begins from the case's own
    // offset.
    fresh.BackgroundX = c.startX;
    fresh.MouseMoved(c.right, 0);
    fresh.Tick();
    EXPECT_EQ(c.endX, fresh.BackgroundX);
    EXPECT_EQ(0.0f, fresh.BackgroundY);
    // From world-aligned axes the turn about Y gives Z = (sin, 0, cos).
    const SinCos turn = SinCosOf(c.yaw);
    const TCamera& camera = fresh.World->Camera;
    // Compared with exact equality, so the yaw angle must be right to the last bit. A sideways
    // move must leave the Y axis at exactly (0, 1, 0).
    EXPECT_EQ(MakeVector(turn.Sin, 0, turn.Cos), camera.ZAxis);
    EXPECT_EQ(MakeVector(turn.Cos, 0, -turn.Sin), camera.XAxis);
    EXPECT_EQ(MakeVector(0, 1, 0), camera.YAxis);
  }
}

TEST_F(DemoForm, MouseUpPitchesAboutTheCamerasOwnAxis) {
  struct Case {
    int32_t down;
    double pitch;
    float endY;
  };
  // Moving the mouse up, a negative down, pitches by a positive angle and raises the offset: -10
  // gives +18, while 10 gives -18, corrected to 382.
  const std::vector<Case> cases = {
      {-10, AngleOf10Pixels, 18.0f},
      {10, -AngleOf10Pixels, 382.0f},  // -18, corrected once
      {-3, AngleOf3Pixels, 0x1.59999ap+2f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("down " + std::to_string(c.down));
    Demo fresh;
    fresh.Start(DemoSetup{1, true});
    // A copy taken before the tick and turned by the camera's own Turn, so the three axes can be
    // compared bit for bit without working out the rotation here.
    TCamera expected = fresh.World->Camera;
    expected.Turn(0, c.pitch);
    fresh.MouseMoved(0, c.down);
    fresh.Tick();
    EXPECT_EQ(c.endY, fresh.BackgroundY);
    EXPECT_EQ(0.0f, fresh.BackgroundX);
    EXPECT_EQ(expected.XAxis, fresh.World->Camera.XAxis);
    EXPECT_EQ(expected.YAxis, fresh.World->Camera.YAxis);
    EXPECT_EQ(expected.ZAxis, fresh.World->Camera.ZAxis);
  }
}

TEST_F(DemoForm, MotionAddsUpUntilTheNextTickReadsIt) {
  Demo once;
  once.Start(DemoSetup{1, true});
  once.MouseMoved(10, -10);
  once.Tick();

  // The two moves add up to (10, -10), the single move given to the other demo. The tick must turn
  // once by the sum, as two smaller turns could round differently.
  demo.MouseMoved(4, -12);
  demo.MouseMoved(6, 2);
  demo.Tick();
  EXPECT_EQ(once.World->Camera.ZAxis, demo.World->Camera.ZAxis);
  EXPECT_EQ(once.World->Camera.YAxis, demo.World->Camera.YAxis);
  EXPECT_EQ(once.BackgroundX, demo.BackgroundX);
  EXPECT_EQ(once.BackgroundY, demo.BackgroundY);

  // A copy, not a reference, or the comparison after the next tick would compare the camera with
  // itself.
  const TCamera before = demo.World->Camera;
  demo.Tick();  // nothing moved since
  EXPECT_EQ(before.ZAxis, demo.World->Camera.ZAxis);
  EXPECT_EQ(once.BackgroundX, demo.BackgroundX);
}

TEST_F(DemoForm, FastMoveStillCoversTheWholeFrameWithStars) {
  Demo dark;
  dark.Start(DemoSetup{1, false});
  TBitmap& frame = dark.World->Bitmap;
  // Painted over the whole frame beforehand, so a pixel the tick fails to draw still shows this
  // colour.
  const uint32_t stale = 0x00123456;  // no colour of the scene or the sky
  for (int32_t y = 0; y < frame.Height(); ++y) {
    for (int32_t x = 0; x < frame.Width(); ++x) frame.SetPixelValue(x, y, stale);
  }
  // Worked through: 700 pixels left scroll by +1260, corrected to 860; 900 pixels down scroll by
  // -1620, corrected to -1220.
  dark.MouseMoved(-700, 900);  // offsets far outside 0..400 after one correction
  dark.Tick();
  // Makes sure the offsets really are out of range; otherwise the pixel check below would pass
  // without testing that case.
  EXPECT_GT(dark.BackgroundX, 400.0f);
  EXPECT_LT(dark.BackgroundY, 0.0f);
  for (int32_t y = 0; y < frame.Height(); ++y) {
    for (int32_t x = 0; x < frame.Width(); ++x) {
      // ASSERT stops at the first stale pixel instead of reporting up to 160000 of them. The mask
      // leaves the top byte out of the comparison.
      ASSERT_NE(stale, frame.Pixel(x, y) & 0xFFFFFF) << "(" << x << ", " << y << ")";
    }
  }
}

TEST_F(DemoForm, OppositeMovesHeldTogether) {
  struct Case {
    std::string name;
    std::vector<uint16_t> keys;
    std::vector<MouseButton> buttons;
    TVector step;
  };
  // Opposite moves do not cancel: left button beats right, right arrow beats left, down beats up.
  // The middle button moves back like the right one. The camera has not turned, so the steps lie
  // along the world's axes, with larger Y lower.
  const std::vector<Case> cases = {
      {"both buttons", {}, {MouseButton::Left, MouseButton::Right}, {0, 0, 60}},
      {"right button", {}, {MouseButton::Right}, {0, 0, -60}},
      {"middle button", {}, {MouseButton::Middle}, {0, 0, -60}},
      {"left and right arrows", {VkLeft, VkRight}, {}, {60, 0, 0}},
      {"left arrow", {VkLeft}, {}, {-60, 0, 0}},
      {"up and down arrows", {VkUp, VkDown}, {}, {0, 60, 0}},
      {"up arrow", {VkUp}, {}, {0, -60, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Demo fresh;
    fresh.Start(DemoSetup{1, true});
    for (const uint16_t key : c.keys) fresh.KeyDown(key);
    for (const MouseButton button : c.buttons) fresh.ButtonDown(button);
    fresh.Tick();
    // One tick moves by one step from the starting position: with both buttons held, (0, -60,
    // -400) becomes (0, -60, -340).
    EXPECT_EQ(AddVectors(MakeVector(0, -60, -400), c.step), fresh.World->Camera.Position);
  }
}

TEST_F(DemoForm, ReleasingAnyButtonOrArrowStopsTheMove) {
  demo.ButtonDown(MouseButton::Left);
  demo.ButtonDown(MouseButton::Right);
  // The middle button was not pressed, yet letting it go must end the moves of both the others.
  demo.ButtonUp(MouseButton::Middle);
  for (const uint16_t key : {VkLeft, VkUp, VkRight, VkDown}) {
    demo.KeyDown(key);
    demo.KeyUp(key);
  }
  demo.KeyUp('F');  // not an arrow: ignored
  demo.Tick();
  EXPECT_EQ(MakeVector(0, -60, -400), demo.World->Camera.Position);
  EXPECT_EQ("3D World Test - 1276 faces - Gouraud", demo.Caption);
}

// The Smooth flag of every face, model by model.
std::vector<std::vector<bool>> SmoothFlags(const Demo& demo) {
  // Indexed by model, then by face in the order of Faces, so flags taken before and after a key
  // press can be compared place by place.
  std::vector<std::vector<bool>> flags;
  for (const auto& model : demo.World->Models) {
    flags.emplace_back();
    for (const TFace& face : model->Faces) flags.back().push_back(face.Smooth);
  }
  return flags;
}

TEST_F(DemoForm, FlatThenGouraudSmoothsSmallFacesOnly) {
  // Taken before any key, because faces with five corners or more must keep the flag they were
  // built with through both F and G.
  const auto built = SmoothFlags(demo);
  Press("F");
  EXPECT_TRUE(demo.FlatFaces);
  Press("G");
  EXPECT_FALSE(demo.FlatFaces);
  int32_t bigFaces = 0;
  for (std::size_t m = 0; m < demo.World->Models.size(); ++m) {
    const auto& faces = demo.World->Models[m]->Faces;
    for (std::size_t f = 0; f < faces.size(); ++f) {
      if (faces[f].Vertices.size() < 5) {
        EXPECT_TRUE(faces[f].Smooth) << "model " << m << " face " << f;
      } else {
        ++bigFaces;
        EXPECT_EQ(built[m][f], faces[f].Smooth) << "model " << m << " face " << f;
      }
    }
  }
  // Also shows that the branch for big faces was reached; without them the loop would have passed
  // with half the rule untested.
  EXPECT_EQ(4, bigFaces);  // the two caps of each lathed solid, 20 corners each
}

TEST_F(DemoForm, FlatTwiceChangesNoFaceTheSecondTime) {
  Press("F");
  for (const auto& model : demo.World->Models) {
    for (TFace& face : model->Faces) {
      if (face.Vertices.size() < 5) {
        EXPECT_FALSE(face.Smooth);
      }
    }
  }
  // Smoothed by hand as a marker: if the second F went over the faces again, it would clear this
  // flag.
  TFace& marked = demo.World->Models[1]->Faces[0];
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
  // The order matters, as one demo takes all the keys: '5' chooses no level and must leave the
  // level 2 and factor 2 that '1' set just before it.
  for (const Case c : {Case{'3', 6, 8}, Case{'1', 2, 2}, Case{'5', 2, 2}, Case{'0', 0, 1}}) {
    SCOPED_TRACE(std::string("key ") + c.key);
    demo.KeyDown(uint16_t(c.key));
    EXPECT_EQ(c.level, demo.World->SuperLevel());
    EXPECT_EQ(c.factor, demo.World->SuperFactor());
  }
  EXPECT_EQ("3D World Test - 1276 faces - Gouraud", demo.Caption);
}

TEST_F(DemoForm, EscClosesAndKeepsTheCaption) {
  Press("P");
  demo.KeyDown(VkEscape);
  EXPECT_TRUE(demo.Closed);
  EXPECT_EQ("3D World Test - 1276 faces - Phong", demo.Caption);
}

TEST_F(DemoForm, TickMovesTheSpheresToThePhasesHeightsAndWraps) {
  // The tick uses the phase it finds and advances it afterwards: phase 0 gives the heights 286,
  // -226, -226 and leaves 1.
  demo.Tick();
  EXPECT_EQ(1, demo.BouncePhase);
  EXPECT_EQ(286.0, demo.World->Models[1]->Pivot.Y);
  EXPECT_EQ(-226.0, demo.World->Models[3]->Pivot.Y);
  EXPECT_EQ(-226.0, demo.World->Models[4]->Pivot.Y);
  // The last phase: the sphere of model 1 goes to 194, the height for 23, and the phase wraps to 0
  // rather than 24.
  demo.BouncePhase = 23;
  demo.Tick();
  EXPECT_EQ(0, demo.BouncePhase);
  EXPECT_EQ(194.0, demo.World->Models[1]->Pivot.Y);
}

TEST_F(DemoForm, StampsTheHelpOverlayTransparently) {
  TBitmap overlay;
  overlay.SetSize(HelpWidth, HelpHeight);  // all black: transparent
  overlay.SetPixelValue(0, 0, 0xFFFFFF);
  overlay.SetPixelValue(HelpWidth - 1, HelpHeight - 1, 0xFFFFFF);
  demo.HelpBitmap = std::move(overlay);

  // Same seed and number of ticks but no overlay set, so its frame gives the expected colour of
  // each pixel the overlay leaves alone.
  Demo plain;
  plain.Start(DemoSetup{1, true});
  plain.Tick();
  demo.Tick();
  const TBitmap& frame = demo.World->Bitmap;
  for (int32_t y = 0; y < frame.Height(); ++y) {
    for (int32_t x = 0; x < frame.Width(); ++x) {
      // The overlay's two white corners as they land in the frame: its top left at (11, 385), its
      // bottom right at (390, 399).
      const bool stamped = (x == 11 && y == 385) || (x == 390 && y == 399);
      const uint32_t expected = stamped ? 0xFFFFFFu : plain.World->Bitmap.Pixel(x, y) & 0xFFFFFF;
      ASSERT_EQ(expected, frame.Pixel(x, y) & 0xFFFFFF) << "(" << x << ", " << y << ")";
    }
  }
}

TEST_F(DemoForm, RunsEveryModeWithoutMessages) {
  // One demo runs through all the rounds, so each mode is entered from the one before; the last
  // round adds supersampling.
  for (const char* keys : {"", "F", "P", "W", "1G"}) {
    Press(keys);
    demo.MouseMoved(3, -2);
    demo.Tick();
  }
  // The text after << is evaluated only when the check fails, and then the list has a first
  // message, so front() is not called on an empty list.
  EXPECT_TRUE(messages.Texts().empty()) << messages.Texts().front();
}

}  // namespace
}  // namespace world3d
