// The headless run: events reach the form just before their tick, in the
// order given within a tick, and Esc ends the run before any further tick.
#include "app/scripted_run.h"

#include <gtest/gtest.h>

#include "app/virtual_keys.h"

namespace world3d {
namespace {

// Feeds scripted input to a TForm1 and compares the tick count, caption, camera and background
// with known results. The event text goes through ParseRenderOptions, and the list it yields is
// handed to RunScriptedTicks with the frame count. The fixture creates its own form before each
// test; a test that needs another one must call FormCreate on it before running ticks.
class ScriptedRun : public ::testing::Test {
 protected:
  void SetUp() override { form.FormCreate(TFormSetup{1, true}); }

  static std::vector<TInputEvent> Events(std::string_view list, int32_t frames) {
    TRenderOptions options;
    std::string error;
    const std::string framesText = std::to_string(frames);
    // EXPECT, not ASSERT: a list that fails to parse marks the test failed with the parser's
    // message, yet the test carries on with whatever options hold.
    EXPECT_TRUE(ParseRenderOptions({"--frames", framesText, "--events", list}, options, error))
        << error;
    return options.Events;
  }

  TForm1 form;
};

TEST_F(ScriptedRun, RunsEveryTickWithoutEvents) {
  EXPECT_EQ(3, RunScriptedTicks(form, 3, {}));
  EXPECT_EQ(3, form.Tick);
}

TEST_F(ScriptedRun, DeliversEventsInTickThenListOrder) {
  struct Case {
    std::string_view list;
    std::string mode;
  };
  // In the third case list order would end on W; tick order plays W before tick 1 and P before
  // tick 3, so Phong is set last.
  for (const Case& c : {Case{"1:down:W;1:down:P", "Phong"}, Case{"1:down:P;1:down:W", "Wireframe"},
                        Case{"3:down:P;1:down:W", "Phong"}, Case{"2:down:f;1:down:G", "Flat"}}) {
    SCOPED_TRACE(c.list);
    TForm1 fresh;
    fresh.FormCreate(TFormSetup{1, true});
    EXPECT_EQ(3, RunScriptedTicks(fresh, 3, Events(c.list, 3)));
    EXPECT_EQ("3D World Test - 1276 faces - " + c.mode, fresh.Caption);
  }
}

TEST_F(ScriptedRun, MovesBeforeOneTickAddUp) {
  TForm1 direct;
  direct.FormCreate(TFormSetup{1, true});
  direct.FormMouseMove(6, -3);
  direct.Timer1Timer();
  direct.Timer1Timer();

  // 10 - 4 = 6 and -5 + 2 = -3, the one move given to direct. Both forms then run two ticks, the
  // second with no new movement.
  RunScriptedTicks(form, 2, Events("1:move:10:-5;1:move:-4:2", 2));
  EXPECT_EQ(direct.World->Camera.ZAxis, form.World->Camera.ZAxis);
  EXPECT_EQ(direct.World->Camera.YAxis, form.World->Camera.YAxis);
  EXPECT_EQ(direct.BackgroundX, form.BackgroundX);
  EXPECT_EQ(direct.BackgroundY, form.BackgroundY);
}

TEST_F(ScriptedRun, ButtonsAndArrowsMoveTheCameraWhileHeld) {
  RunScriptedTicks(form, 4, Events("1:press:left;3:release:left;2:down:Right;4:up:right", 4));
  // Forward on ticks 1 and 2, right on ticks 2 and 3.
  EXPECT_EQ(MakeVector(120, -60, -280), form.World->Camera.Position);
}

TEST_F(ScriptedRun, EscStopsBeforeTheNextTick) {
  EXPECT_EQ(1, RunScriptedTicks(form, 5, Events("2:down:Esc;2:down:W;3:down:P", 5)));
  EXPECT_TRUE(form.Closed);
  EXPECT_EQ("3D World Test - 1276 faces - Gouraud", form.Caption);  // W came after Esc

  TForm1 closedAtOnce;
  closedAtOnce.FormCreate(TFormSetup{1, true});
  // Esc due before tick 1 leaves no tick to run, hence 0.
  EXPECT_EQ(0, RunScriptedTicks(closedAtOnce, 5, Events("1:down:esc", 5)));
}

}  // namespace
}  // namespace world3d
