// The headless run: events reach the demo just before their tick, in the
// order given within a tick, and Esc ends the run before any further tick.
#include "demo/scripted_run.h"

#include <gtest/gtest.h>

#include "cli/render_options.h"
#include "program_common/virtual_keys.h"

namespace world3d {
namespace {

// Runs a demo for a fixed number of ticks from a scripted event list and checks what the run
// leaves behind: the tick count, caption, camera and background. Each test gets its own demo,
// started the same way before it runs. Event lists are written as command-line text and pass
// through the real option parser, so a change to the list syntax shows up here too. A test that
// compares runs starts further demos with the same setup, since a used demo keeps its mode and
// phase.
class ScriptedRun : public ::testing::Test {
 protected:
  void SetUp() override { demo.Start(DemoSetup{1, true}); }

  static std::vector<InputEvent> Events(std::string_view list, int32_t frames) {
    RenderOptions options;
    std::string error;
    const std::string framesText = std::to_string(frames);
    // A list that fails to parse marks the test failed but does not stop it, so the run goes on
    // with whatever the options then hold.
    EXPECT_TRUE(ParseRenderOptions({"--frames", framesText, "--events", list}, options, error))
        << error;
    return options.Events;
  }

  Demo demo;
};

TEST_F(ScriptedRun, RunsEveryTickWithoutEvents) {
  EXPECT_EQ(3, RunScriptedTicks(demo, 3, {}));
  EXPECT_EQ(3, demo.BouncePhase);
}

TEST_F(ScriptedRun, DeliversEventsInTickThenListOrder) {
  struct Case {
    std::string_view list;
    std::string mode;
  };
  // The last mode key delivered decides the caption. In the third case P is listed first but due
  // at tick 3, after W at tick 1, so Phong wins.
  for (const Case& c : {Case{"1:down:W;1:down:P", "Phong"}, Case{"1:down:P;1:down:W", "Wireframe"},
                        Case{"3:down:P;1:down:W", "Phong"}, Case{"2:down:f;1:down:G", "Flat"}}) {
    SCOPED_TRACE(c.list);
    Demo fresh;
    fresh.Start(DemoSetup{1, true});
    EXPECT_EQ(3, RunScriptedTicks(fresh, 3, Events(c.list, 3)));
    EXPECT_EQ("3D World Test - 1276 faces - " + c.mode, fresh.Caption);
  }
}

TEST_F(ScriptedRun, SeesEveryTickAndStopsWhenAsked) {
  std::vector<int32_t> phases;
  const auto watch = [&](const Demo& ticked) {
    phases.push_back(ticked.BouncePhase);
    // False after the fourth tick ends the run there, with that tick counted.
    return phases.size() < 4;
  };
  EXPECT_EQ(4, RunScriptedTicks(demo, 9, Events("2:down:W;6:down:P", 9), watch));
  EXPECT_EQ((std::vector<int32_t>{1, 2, 3, 4}), phases);
  EXPECT_EQ("3D World Test - 1276 faces - Wireframe", demo.Caption);  // tick 6 never came
}

TEST_F(ScriptedRun, MovesBeforeOneTickAddUp) {
  Demo direct;
  direct.Start(DemoSetup{1, true});
  // The sum of the two scripted moves below: 10 - 4 = 6 and -5 + 2 = -3.
  direct.MouseMoved(6, -3);
  direct.Tick();
  direct.Tick();

  RunScriptedTicks(demo, 2, Events("1:move:10:-5;1:move:-4:2", 2));
  EXPECT_EQ(direct.World->Camera.ZAxis, demo.World->Camera.ZAxis);
  EXPECT_EQ(direct.World->Camera.YAxis, demo.World->Camera.YAxis);
  EXPECT_EQ(direct.BackgroundX, demo.BackgroundX);
  EXPECT_EQ(direct.BackgroundY, demo.BackgroundY);
}

TEST_F(ScriptedRun, ButtonsAndArrowsMoveTheCameraWhileHeld) {
  RunScriptedTicks(demo, 4, Events("1:press:left;3:release:left;2:down:Right;4:up:right", 4));
  // Forward on ticks 1 and 2, right on ticks 2 and 3.
  EXPECT_EQ(MakeVector(120, -60, -280), demo.World->Camera.Position);
}

TEST_F(ScriptedRun, EscStopsBeforeTheNextTick) {
  // Esc arrives before tick 2, so only tick 1 is counted.
  EXPECT_EQ(1, RunScriptedTicks(demo, 5, Events("2:down:Esc;2:down:W;3:down:P", 5)));
  EXPECT_TRUE(demo.Closed);
  EXPECT_EQ("3D World Test - 1276 faces - Gouraud", demo.Caption);  // W came after Esc

  Demo closedAtOnce;
  closedAtOnce.Start(DemoSetup{1, true});
  EXPECT_EQ(0, RunScriptedTicks(closedAtOnce, 5, Events("1:down:esc", 5)));
}

}  // namespace
}  // namespace world3d
