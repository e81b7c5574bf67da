// The window program's command line: the size at start, the thread count,
// the drawing order, and a table of bad arguments, each refused with a line
// naming it.
#include "cli/window_options.h"

#include <gtest/gtest.h>

namespace world3d {
namespace {

TEST(WindowOptions, SizeAtStartDefaultsToFourHundredSquare) {
  WindowOptions options;
  options.Width = 7;
  options.Height = 7;
  std::string error;
  ASSERT_TRUE(ParseWindowOptions({}, options, error));
  EXPECT_EQ(400, options.Width);
  EXPECT_EQ(400, options.Height);
  ASSERT_TRUE(ParseWindowOptions({"--size", "1280x720"}, options, error)) << error;
  EXPECT_EQ(1280, options.Width);
  EXPECT_EQ(720, options.Height);
}

// A model file is given by its name alone or after --model, either way the
// viewer's; --size given or not is kept, since the viewer has its own default.
TEST(WindowOptions, ModelFileByNameOrOptionAndSizeGiven) {
  WindowOptions options;
  std::string error;
  ASSERT_TRUE(ParseWindowOptions({"part.stl", "--view", "30:20"}, options, error)) << error;
  EXPECT_EQ("part.stl", options.Model.ModelFile);
  EXPECT_EQ(30.0, options.Model.View.YawDegrees);
  EXPECT_FALSE(options.SizeGiven);
  ASSERT_TRUE(ParseWindowOptions({"--model", "part.stl", "--size", "640x480"}, options, error))
      << error;
  EXPECT_EQ("part.stl", options.Model.ModelFile);
  EXPECT_TRUE(options.SizeGiven);
  ASSERT_TRUE(ParseWindowOptions({"--", "-odd.stl"}, options, error)) << error;
  EXPECT_EQ("-odd.stl", options.Model.ModelFile);
}

TEST(WindowOptions, ThreadCountDefaultsToTheHardwareThreads) {
  WindowOptions options;
  std::string error;
  ASSERT_TRUE(ParseWindowOptions({}, options, error));
  EXPECT_EQ(0, options.Threads);  // the machine's hardware threads
  ASSERT_TRUE(ParseWindowOptions({"--threads", "3", "--size", "640x480"}, options, error)) << error;
  EXPECT_EQ(3, options.Threads);
}

TEST(WindowOptions, OrderIsPainterOrDepthOrLeftToTheScene) {
  WindowOptions options;
  std::string error;
  ASSERT_TRUE(ParseWindowOptions({}, options, error));
  EXPECT_FALSE(options.Order.has_value());  // painter's for the demo, depth for a model
  for (const auto& [text, order] :
       {std::pair{"painter", PainterOrder}, std::pair{"depth", DepthOrder}}) {
    ASSERT_TRUE(ParseWindowOptions({"--order", text}, options, error)) << error;
    EXPECT_EQ(order, options.Order);
  }
}

TEST(WindowOptions, RefusesBadArgumentsNamingThem) {
  struct Case {
    std::vector<std::string_view> args;
    std::string message;
  };
  const std::vector<Case> cases = {
      {{"--size"}, "--size needs a value"},
      {{"--size", "640"}, "--size: '640' is not WxH with whole numbers of pixels from 2 to 1000000"},
      {{"--size", "1x640"}, "--size: '1x640' is not WxH"},
      {{"--size", "640x480", "--size", "640x480"}, "--size is given more than once"},
      {{"--frames", "3"}, "unknown argument '--frames'"},
      {{"a.stl", "b.stl"}, "one model file at a time: 'a.stl' and 'b.stl'"},
      {{"a.stl", "--model", "b.stl"}, "one model file at a time: 'a.stl' and --model 'b.stl'"},
      {{"--threads"}, "--threads needs a value"},
      {{"--threads", "0"}, "--threads: '0' is not a whole number from 1 to 256"},
      {{"--threads", "2", "--threads", "2"}, "--threads is given more than once"},
      {{"--order"}, "--order needs a value"},
      {{"--order", "Depth"}, "--order: 'Depth' is not painter or depth"},
      {{"--order", "depth", "--order", "painter"}, "--order is given more than once"},
  };
  for (const Case& c : cases) {
    WindowOptions options;
    std::string error;
    EXPECT_FALSE(ParseWindowOptions(c.args, options, error)) << c.message;
    EXPECT_EQ(0u, error.find(c.message)) << error;
  }
}

}  // namespace
}  // namespace world3d
