// The model options of both programs: what they read, and one table of bad
// values, each refused with a line naming the option and the value.
#include "cli/model_options.h"

#include <gtest/gtest.h>

#include "cli/render_options.h"
#include "cli/window_options.h"

namespace world3d {
namespace {

// The same model options are passed to ParseRenderOptions and ParseWindowOptions, which fill the
// Model member of their own options types. Accepted values are compared field by field; refused
// ones must make both parsers return false and begin the error with the same text. Options and
// error strings are reused between successful parses, so a later parse must not keep what an
// earlier one read.
TEST(ModelOptions, ReadsModelViewAndDistanceOnBothCommandLines) {
  RenderOptions render;
  std::string error;
  ASSERT_TRUE(ParseRenderOptions({"--model", "part.stl", "--view", "-30.5:20", "--distance",
                                  "1.5", "--out", "part.png"},
                                 render, error))
      << error;
  EXPECT_EQ("part.stl", render.Model.ModelFile);
  EXPECT_EQ(-30.5, render.Model.View.YawDegrees);
  EXPECT_EQ(20.0, render.Model.View.PitchDegrees);
  EXPECT_EQ(1.5, render.Model.View.Distance);

  WindowOptions window;
  ASSERT_TRUE(ParseWindowOptions({"--view", "360:-90", "--model", "a b.obj"}, window, error))
      << error;
  EXPECT_EQ("a b.obj", window.Model.ModelFile);
  // 360 and -90 are accepted although they are at the limits; the table below refuses -361 and 91.
  EXPECT_EQ(360.0, window.Model.View.YawDegrees);
  EXPECT_EQ(-90.0, window.Model.View.PitchDegrees);
  // Distance was not given, so it takes its default of 1.
  EXPECT_EQ(1.0, window.Model.View.Distance);

  ASSERT_TRUE(ParseWindowOptions({}, window, error));
  // The previous parse set a file and a view in this same object, so equality shows that parsing
  // starts again from the defaults.
  EXPECT_EQ(ModelOptions{}, window.Model);
}

TEST(ModelOptions, RefusesBadValuesNamingThem) {
  const struct {
    std::vector<std::string_view> args;
    // The text the message must begin with; whatever follows it is left free.
    const char* error;
  } cases[] = {
      {{"--model", ""}, "--model: the file name is empty"},
      {{"--model"}, "--model needs a value"},
      {{"--model", "a.obj", "--model", "b.obj"}, "--model is given more than once"},
      {{"--view", "30:20"}, "--view and --distance need --model"},
      {{"--distance", "2"}, "--view and --distance need --model"},
      {{"--model", "a", "--view", "30"}, "--view: '30' is not YAW:PITCH in degrees"},
      {{"--model", "a", "--view", "30:"}, "--view: '30:' is not YAW:PITCH in degrees"},
      {{"--model", "a", "--view", "30:91"}, "--view: '30:91' is not YAW:PITCH in degrees"},
      {{"--model", "a", "--view", "-361:0"}, "--view: '-361:0' is not YAW:PITCH in degrees"},
      {{"--model", "a", "--view", "nan:0"}, "--view: 'nan:0' is not YAW:PITCH in degrees"},
      {{"--model", "a", "--view", "1e3:0"}, "--view: '1e3:0' is not YAW:PITCH in degrees"},
      {{"--model", "a", "--view", "1:2:3"}, "--view: '1:2:3' is not YAW:PITCH in degrees"},
      {{"--model", "a", "--distance", "0.05"}, "--distance: '0.05' is not a number from 0.1 to 100"},
      {{"--model", "a", "--distance", "inf"}, "--distance: 'inf' is not a number from 0.1 to 100"},
      {{"--model", "a", "--distance", "2x"}, "--distance: '2x' is not a number from 0.1 to 100"},
  };
  for (const auto& c : cases) {
    RenderOptions render;
    std::string error;
    EXPECT_FALSE(ParseRenderOptions(c.args, render, error));
    // A position of 0 means the message starts with the expected text, not merely contains it.
    EXPECT_EQ(0u, error.find(c.error)) << error;
    WindowOptions window;
    EXPECT_FALSE(ParseWindowOptions(c.args, window, error));
    EXPECT_EQ(0u, error.find(c.error)) << error;
  }
  WindowOptions window;
  std::string error;
  // --frames is an option of the renderer alone, so the window parser treats it as unknown.
  EXPECT_FALSE(ParseWindowOptions({"--frames", "2"}, window, error));
  EXPECT_EQ("unknown argument '--frames'", error);
}

}  // namespace
}  // namespace world3d
