// A scripted flight through the demonstration, the way a user would fly it:
// into every sphere, through the turning lathed solids, under the floor and
// up through it, spinning and pitching, in every drawing mode and at
// supersampling levels 0, 2 and 4. Every tick must end, and no message may
// be shown on the way; the sanitizer build adds that nothing is read or
// written out of bounds.
//
// The script is checked against itself: it must actually have brought the
// camera inside every model's bounding sphere and under the floor, so a
// change to the scene cannot quietly turn it into a flight past everything.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "demo/demo.h"
#include "demo/demo_scene.h"
#include "program_common/virtual_keys.h"
#include "support/message_recorder.h"

namespace world3d {
namespace {

// One stretch of the flight: keys pressed and released at its start, then
// `ticks` ticks with an arrow key and a mouse button held and the same mouse
// motion before every tick. Built in a chain: Leg(30).Keys("P").Forward().
struct FlightLeg {
  int32_t ticks = 1;
  std::string keys;      // mode and level keys: 'G', 'P', 'F', 'W', '0'..'2'
  uint16_t arrow = 0;    // held arrow key, 0 for none
  bool forward = false;  // left button held
  bool back = false;     // right button held
  int32_t right = 0;     // mouse motion before each tick
  int32_t down = 0;

  FlightLeg& Keys(std::string pressed) { keys = std::move(pressed); return *this; }
  FlightLeg& Hold(uint16_t key) { arrow = key; return *this; }
  FlightLeg& Forward() { forward = true; return *this; }
  FlightLeg& Back() { back = true; return *this; }
  FlightLeg& Mouse(int32_t toRight, int32_t toBottom) {
    right = toRight;
    down = toBottom;
    return *this;
  }
};

FlightLeg Leg(int32_t ticks) {
  FlightLeg leg;
  leg.ticks = ticks;
  return leg;
}

// Camera starts at (0, -60, -400) looking along +Z; every move is 60 units.
// A one-pixel turn first keeps the camera's axes off the world's, so no
// vertex lies exactly in the camera plane by coincidence of round numbers.
std::vector<FlightLeg> ApproachLegs() {
  return {
      Leg(1).Keys("G0").Mouse(1, 1),
      Leg(30).Forward(),                 // to z 1400, the spheres' row
      Leg(24).Keys("P"),                 // sphere 1 bounces through the camera
      Leg(3).Keys("1").Hold(VkLeft),     // into the left lathed solid
      Leg(48).Keys("F"),                 // one full turn of it
      Leg(4).Hold(VkLeft),               // on to sphere 3
      Leg(24).Keys("W"),
      Leg(14).Keys("0G").Hold(VkRight),  // back across every model to sphere 4
      Leg(24).Keys("2"),
      Leg(8).Keys("1P").Hold(VkDown),    // down through the floor
      Leg(30).Mouse(70, 0),              // spin under it
      Leg(6).Mouse(0, -90),              // look up at its underside
      Leg(6).Keys("0W").Mouse(0, 90),
      Leg(6).Keys("F").Hold(VkUp),       // up through the floor again
      Leg(2).Keys("G").Hold(VkUp),
  };
}

// Then spokes out of the middle of the scene and back: a turn, 20 ticks
// forward, 20 back, which ends where it began. The spokes fan out in every
// direction, some tilted up through the bouncing spheres, some down through
// the floor, and each one uses the next mode and level.
std::vector<FlightLeg> SpokeLegs(int32_t spokes) {
  const std::array<const char*, 8> modes{"G", "P1", "F", "W", "P0", "G1", "W0", "F"};
  const std::array<int32_t, 3> tilts{100, -200, 100};  // pixels; sums to level again
  std::vector<FlightLeg> legs;
  for (int32_t spoke = 0; spoke < spokes; ++spoke) {
    legs.push_back(Leg(1).Keys(modes[spoke % modes.size()]).Mouse(170, tilts[spoke % tilts.size()]));
    legs.push_back(Leg(20).Forward());
    legs.push_back(Leg(20).Back());
  }
  return legs;
}

// What the flight has shown so far about where the camera went.
class FlightLog {
 public:
  void Note(const Demo& demo) {
    const T3DWorld& world = *demo.World;
    const TVector eye = world.Camera.Position;
    for (std::size_t i = 0; i < world.Models.size(); ++i) {
      const TSphere& bounds = world.Models[i]->BoundingSphere;
      const TVector d = SubVectors(eye, bounds.Center);
      if (DotProduct(d, d) < bounds.Radius * bounds.Radius) insideModel_[i] = true;
    }
    // The floor spans x -500..500, z 1000..1800 at y 350; larger y is lower.
    if (eye.Y > 350 && eye.X > -500 && eye.X < 500 && eye.Z > 1000 && eye.Z < 1800) {
      underFloor_ = true;
    }
    levels_[world.SuperLevel() & 15] = true;
    modes_[ModeOf(world)] = true;
  }
  bool InsideModel(std::size_t i) const { return insideModel_[i]; }
  bool UnderFloor() const { return underFloor_; }
  bool AtLevel(int32_t level) const { return levels_[level]; }
  bool InMode(int32_t mode) const { return modes_[mode]; }

  // 0 wireframe, 1 flat, 2 Gouraud, 3 Phong.
  static int32_t ModeOf(const T3DWorld& world) {
    if (world.Wireframe) return 0;
    const TFace& sphereFace = world.Models[1]->Faces[0];
    if (!sphereFace.Smooth) return 1;
    return world.Phong ? 3 : 2;
  }

 private:
  std::array<bool, SceneModelCount> insideModel_{};
  std::array<bool, 16> levels_{};
  std::array<bool, 4> modes_{};
  bool underFloor_ = false;
};

TEST(DemoFlight, EveryTickEndsWithoutAMessageAnywhereInTheScene) {
  testing::MessageRecorder messages;
  Demo demo;
  DemoSetup setup;
  setup.Seed = 1234;
  demo.Start(setup);
  ASSERT_EQ(demo.World->Models.size(), std::size_t(SceneModelCount));

  std::vector<FlightLeg> legs = ApproachLegs();
  const std::vector<FlightLeg> spokes = SpokeLegs(48);
  legs.insert(legs.end(), spokes.begin(), spokes.end());

  FlightLog log;
  std::string shown;  // the first few messages, with their ticks
  int32_t messageCount = 0;
  int32_t tick = 0;
  for (const FlightLeg& leg : legs) {
    for (const char key : leg.keys) {
      demo.KeyDown(uint16_t(key));
      demo.KeyUp(uint16_t(key));
    }
    if (leg.arrow != 0) demo.KeyDown(leg.arrow);
    if (leg.forward) demo.ButtonDown(MouseButton::Left);
    if (leg.back) demo.ButtonDown(MouseButton::Right);
    for (int32_t i = 0; i < leg.ticks; ++i) {
      demo.MouseMoved(leg.right, leg.down);
      demo.Tick();
      ++tick;
      log.Note(demo);
      for (const std::string& text : messages.Texts()) {
        if (++messageCount <= 5) shown += "tick " + std::to_string(tick) + ": " + text + "\n";
      }
      messages.Clear();
    }
    if (leg.arrow != 0) demo.KeyUp(leg.arrow);
    if (leg.forward || leg.back) demo.ButtonUp(MouseButton::Left);
  }

  EXPECT_EQ(messageCount, 0) << "the first messages:\n" << shown;
  EXPECT_FALSE(demo.Closed);
  EXPECT_GE(tick, 2000);
  for (std::size_t i = 0; i < std::size_t(SceneModelCount); ++i) {
    EXPECT_TRUE(log.InsideModel(i)) << "the flight never entered model " << i;
  }
  EXPECT_TRUE(log.UnderFloor());
  for (const int32_t level : {0, 2, 4}) EXPECT_TRUE(log.AtLevel(level)) << "level " << level;
  for (int32_t mode = 0; mode < 4; ++mode) EXPECT_TRUE(log.InMode(mode)) << "mode " << mode;
}

}  // namespace
}  // namespace world3d
