// world3d-render's command line: defaults, every option, the event list, and
// one table of bad arguments, each of which must be refused with a line
// naming the argument at fault.
#include "cli/render_options.h"

#include <gtest/gtest.h>

#include "program_common/virtual_keys.h"

namespace world3d {
namespace {

// The tests pass argument lists to ParseRenderOptions and check the RenderOptions it fills or the
// error it writes. Parsing resets the options to their defaults first, so one object can be parsed
// into repeatedly. Checks that depend on several arguments, such as an event's tick against
// --frames or --viewer against the demonstration's options, do not depend on the order in which
// the arguments appear. A refusal returns false with a one-line message.
TEST(RenderOptions, DefaultsWithoutArguments) {
  RenderOptions options;
  // A value other than the default, so that the check for 1 below proves the parser resets it.
  options.Frames = 9;
  std::string error;
  ASSERT_TRUE(ParseRenderOptions({}, options, error));
  EXPECT_EQ(1, options.Frames);
  EXPECT_TRUE(options.Events.empty());
  EXPECT_FALSE(options.Seed.has_value());
  EXPECT_TRUE(options.Stars);
  EXPECT_TRUE(options.Help);
  EXPECT_TRUE(options.OutFile.empty());
  EXPECT_EQ(0, options.Threads);  // the machine's hardware threads
}

TEST(RenderOptions, ReadsTheThreadCount) {
  // 1 and 256 are the ends of the accepted range; the table of bad arguments has 0 and 257 just
  // outside it.
  for (const auto& [text, count] : {std::pair{"1", 1}, std::pair{"3", 3}, std::pair{"256", 256}}) {
    RenderOptions options;
    std::string error;
    ASSERT_TRUE(ParseRenderOptions({"--threads", text}, options, error)) << error;
    EXPECT_EQ(count, options.Threads);
  }
}

TEST(RenderOptions, ReadsTheDrawingOrder) {
  RenderOptions options;
  std::string error;
  ASSERT_TRUE(ParseRenderOptions({}, options, error));
  EXPECT_FALSE(options.Order.has_value());  // painter's for the demo, depth for a model
  for (const auto& [text, order] :
       {std::pair{"painter", PainterOrder}, std::pair{"depth", DepthOrder}}) {
    // The second pass parses into the options that already hold painter, so depth must replace it.
    ASSERT_TRUE(ParseRenderOptions({"--order", text, "--frames", "2"}, options, error)) << error;
    EXPECT_EQ(order, options.Order);
  }
}

TEST(RenderOptions, ReadsEveryOption) {
  RenderOptions options;
  std::string error;
  // The seed is 2^32 - 1 and the frame count 2^31 - 1, the largest accepted values. One more of
  // either is refused in the table of bad arguments.
  ASSERT_TRUE(ParseRenderOptions({"--out", "shot.png", "--no-help", "--seed", "4294967295",
                                  "--no-stars", "--frames", "2147483647"},
                                 options, error))
      << error;
  EXPECT_EQ(2147483647, options.Frames);
  EXPECT_EQ(4294967295u, options.Seed.value());
  EXPECT_FALSE(options.Stars);
  EXPECT_FALSE(options.Help);
  EXPECT_EQ("shot.png", options.OutFile);
}

TEST(RenderOptions, ReadsTheOutputFiles) {
  RenderOptions options;
  std::string error;
  ASSERT_TRUE(ParseRenderOptions({"--record", "flight.webp", "--export", "scene.obj"}, options,
                                 error))
      << error;
  // Without --size the frame keeps the client area's size.
  EXPECT_EQ(ClientWidth, options.Width);
  EXPECT_EQ(ClientHeight, options.Height);
  EXPECT_EQ("flight.webp", options.RecordFile);
  EXPECT_EQ("scene.obj", options.ExportFile);
  // Recording and exporting neither need --out nor fill it in.
  EXPECT_TRUE(options.OutFile.empty());
}

TEST(RenderOptions, ReadsTheFrameSize) {
  RenderOptions options;
  std::string error;
  ASSERT_TRUE(ParseRenderOptions({"--size", "1920x1080"}, options, error)) << error;
  EXPECT_EQ(1920, options.Width);
  EXPECT_EQ(1080, options.Height);
}

TEST(RenderOptions, ReadsTheEventList) {
  RenderOptions options;
  std::string error;
  // --frames may come after the events that need it.
  ASSERT_TRUE(ParseRenderOptions(
      {"--events",
       "1:down:Esc;2:up:left;1:down:p;3:down:7;3:up:DOWN;4:press:left;4:release:Middle;"
       "5:press:right;5:move:-5:12;5:move:2147483647:-2147483648",
       "--frames", "5"},
      options, error))
      << error;
  using K = InputKind;
  // Events keep the order of the list and are not sorted by tick: the event for tick 2 stays
  // before the second one for tick 1. Key and button names are read in any case, and the letter p
  // is stored as 'P', but the action word must be lower case, since 1:Down:F is refused. The last
  // number is written as a subtraction because 2147483648 does not fit an int.
  const std::vector<InputEvent> expected = {
      {1, K::KeyDown, VkEscape},
      {2, K::KeyUp, VkLeft},
      {1, K::KeyDown, 'P'},
      {3, K::KeyDown, '7'},
      {3, K::KeyUp, VkDown},
      {4, K::ButtonPress, 0, MouseButton::Left},
      {4, K::ButtonRelease, 0, MouseButton::Middle},
      {5, K::ButtonPress, 0, MouseButton::Right},
      {5, K::Move, 0, MouseButton::Left, -5, 12},
      {5, K::Move, 0, MouseButton::Left, 2147483647, -2147483647 - 1},
  };
  // Comparing whole events also checks the fields an event does not use, such as the key of a
  // button press, which must keep their defaults.
  EXPECT_EQ(expected, options.Events);
}

TEST(RenderOptions, ViewerTakesTheModelTheViewTheSizeAndTheOutput) {
  RenderOptions options;
  std::string error;
  ASSERT_TRUE(ParseRenderOptions({"--viewer", "--model", "m.stl", "--view", "30:20", "--size",
                                  "640x480", "--threads", "2", "--out", "m.png"},
                                 options, error))
      << error;
  // --viewer is accepted here because --model accompanies it; alone it is refused. The size,
  // thread and output options remain available with it.
  EXPECT_TRUE(options.Viewer);
  EXPECT_EQ("m.stl", options.Model.ModelFile);
  EXPECT_EQ(640, options.Width);
  EXPECT_EQ("m.png", options.OutFile);
}

TEST(RenderOptions, RefusesBadArgumentsNamingThem) {
  struct Case {
    // Views of string literals, which live as long as the program, so the table may hold them
    // without copying.
    std::vector<std::string_view> args;
    std::string named;  // must appear in the message
  };
  // Numbers must fill the whole argument, so "5x" and " 5" are refused without trimming. A
  // trailing semicolon leaves an empty last event, reported as '' just like an empty list. Tick 2
  // fails without --frames because the default is a single frame, and tick 4 fails with three. In
  // the --events case with --viewer last, the conflict can be found only after all arguments have
  // been read.
  const std::vector<Case> cases = {
      {{"--frames"}, "--frames needs a value"},
      {{"--frames", "0"}, "--frames: '0'"},
      {{"--threads", "0"}, "--threads: '0'"},
      {{"--threads", "257"}, "--threads: '257'"},
      {{"--threads", "two"}, "--threads: 'two'"},
      {{"--order", ""}, "--order: '' is not painter or depth"},
      {{"--order", "z-buffer"}, "--order: 'z-buffer' is not painter or depth"},
      {{"--frames", "-3"}, "--frames: '-3'"},
      {{"--frames", "abc"}, "--frames: 'abc'"},
      {{"--frames", "5x"}, "--frames: '5x'"},
      {{"--frames", " 5"}, "--frames: ' 5'"},
      {{"--frames", "2147483648"}, "--frames: '2147483648'"},
      {{"--seed", "-1"}, "--seed: '-1'"},
      {{"--seed", "4294967296"}, "--seed: '4294967296'"},
      {{"--seed", ""}, "--seed: ''"},
      {{"--out", ""}, "--out"},
      {{"--out"}, "--out needs a value"},
      {{"--size", "640"}, "--size: '640' is not WxH"},
      {{"--size", "1x1"}, "--size: '1x1' is not WxH"},
      {{"--size"}, "--size needs a value"},
      {{"--record", ""}, "--record: the file name is empty"},
      {{"--export", ""}, "--export: the file name is empty"},
      {{"--record", "a.webp", "--record", "b.webp"}, "--record is given more than once"},
      {{"--bogus"}, "unknown argument '--bogus'"},
      {{"shot.png"}, "unknown argument 'shot.png'"},
      {{"--no-stars", "--no-stars"}, "--no-stars is given more than once"},
      {{"--frames", "2", "--frames", "3"}, "--frames is given more than once"},
      {{"--events", "0:down:F"}, "--events: bad event '0:down:F'"},
      {{"--events", "1:down:F1"}, "'1:down:F1'"},
      {{"--events", "1:down:"}, "'1:down:'"},
      {{"--events", "1:down:F:G"}, "'1:down:F:G'"},
      {{"--events", "1:hop:F"}, "'1:hop:F'"},
      {{"--events", "1:Down:F"}, "'1:Down:F'"},
      {{"--events", "1:press:side"}, "'1:press:side'"},
      {{"--events", "1:move:1"}, "'1:move:1'"},
      {{"--events", "1:move:1:2:3"}, "'1:move:1:2:3'"},
      {{"--events", "1:move:x:1"}, "'1:move:x:1'"},
      {{"--events", "1:move:2147483648:0"}, "'1:move:2147483648:0'"},
      {{"--events", "1:down:F;"}, "--events: bad event ''"},
      {{"--events", ""}, "--events: bad event ''"},
      {{"--events", "2:down:F"}, "--events: an event for tick 2"},
      {{"--frames", "3", "--events", "1:down:F;4:up:F"}, "tick 4"},
      {{"--viewer"}, "--viewer needs --model"},
      {{"--viewer", "--model", "m.stl", "--no-stars"}, "--no-stars is the demonstration's"},
      {{"--model", "m.stl", "--events", "1:down:W", "--viewer"}, "--events is the demonstration's"},
      {{"--viewer", "--model", "m.stl", "--order", "depth"}, "--order is the demonstration's"},
  };
  for (const Case& c : cases) {
    std::string joined;
    for (const std::string_view arg : c.args) joined += std::string(arg) + " ";
    // Names the whole command line in a failure, since several cases begin with the same option.
    SCOPED_TRACE(joined);
    RenderOptions options;
    std::string error;
    EXPECT_FALSE(ParseRenderOptions(c.args, options, error));
    // The text may stand anywhere in the message, because some cases give just the quoted event,
    // such as '1:hop:F'.
    EXPECT_NE(std::string::npos, error.find(c.named)) << error;
    // The message must stay on one line, whatever the argument was.
    EXPECT_EQ(std::string::npos, error.find('\n')) << error;
  }
}

}  // namespace
}  // namespace world3d
