// world3d-thumbnail's command line: what each option sets, its defaults,
// and one line naming the argument at fault for each bad one.
#include "thumbnail/thumbnail_options.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace world3d {
namespace {

// Resets the options before parsing, so a test can parse twice into one object without pairs or
// settings of the first command line showing up in the second.
bool Parse(const std::vector<std::string_view>& args, ThumbnailOptions& options,
           std::string& error) {
  options = {};
  return ParseThumbnailOptions(args, options, error);
}

// Gives only the one required pair, so every other value checked here is the parser's or the
// struct's own default.
TEST(ThumbnailOptions, HasDefaultsForEverythingButTheFiles) {
  ThumbnailOptions options;
  std::string error;
  ASSERT_TRUE(Parse({"in.stl", "out.png"}, options, error)) << error;
  EXPECT_EQ(256, options.Settings.Look.Side);
  EXPECT_EQ((OrbitView{30.0, 25.0, 1.0}), options.Settings.Look.View);
  EXPECT_EQ(2, options.Settings.Look.SuperSampleKey);
  // No axis is set at all, which differs from choosing one: the caller can tell that --up was not
  // given.
  EXPECT_FALSE(options.Settings.Up.has_value());
  EXPECT_EQ(256000000u, options.Settings.MaxFileBytes);
  // --jobs itself refuses 0 (its range is 1 to 256), so 0 here can only mean that the option was
  // not given.
  EXPECT_EQ(0, options.Jobs);
  EXPECT_EQ((std::vector<ThumbnailJob>{{"in.stl", "out.png"}}), options.Pairs);
  EXPECT_TRUE(options.BatchList.empty());
}

// Mixes options and files in one command line. '-45:60' is taken as the value of --view despite
// its leading dash, and '--' ends the options, so '-b.stl' after it is an input and not an unknown
// argument.
TEST(ThumbnailOptions, ReadsEveryOption) {
  ThumbnailOptions options;
  std::string error;
  ASSERT_TRUE(Parse({"-s", "128", "--view", "-45:60", "--up", "x", "--supersample", "0",
                     "--max-file-size", "2k", "--jobs", "3", "a.obj", "a.png", "--",
                     "-b.stl", "b.png"},
                    options, error))
      << error;
  EXPECT_EQ(128, options.Settings.Look.Side);
  // --view sets yaw and pitch only; the third number keeps its default of 1.
  EXPECT_EQ((OrbitView{-45.0, 60.0, 1.0}), options.Settings.Look.View);
  EXPECT_EQ(UpAxis::X, options.Settings.Up);
  EXPECT_EQ(0, options.Settings.Look.SuperSampleKey);
  // The suffix is decimal: 2k is 2 * 1000, not 2048.
  EXPECT_EQ(2000u, options.Settings.MaxFileBytes);
  EXPECT_EQ(3, options.Jobs);
  EXPECT_EQ((std::vector<ThumbnailJob>{{"a.obj", "a.png"}, {"-b.stl", "b.png"}}), options.Pairs);

  // Batch mode, with an option after its two values. The pairs of the first parse must be gone,
  // which rests on the reset in Parse.
  ASSERT_TRUE(Parse({"--batch", "list.txt", "out", "-s", "64"}, options, error)) << error;
  EXPECT_EQ("list.txt", options.BatchList);
  EXPECT_EQ("out", options.BatchFolder);
  EXPECT_TRUE(options.Pairs.empty());
}

// Each case holds one fault and the exact line expected for it. Numbers outside the range, with
// trailing text or too long for 64 bits all get the same message, which quotes the argument as
// typed. Files are checked as well: an odd count names the one left without an output, and --batch
// accepts no pairs beside it.
TEST(ThumbnailOptions, RefusesBadArgumentsWithOneLineNamingThem) {
  const struct {
    std::vector<std::string_view> args;
    const char* error;
  } cases[] = {
      {{"-s", "0", "a", "b"}, "-s: '0' is not a whole number from 2 to 4096"},
      {{"-s", "-5", "a", "b"}, "-s: '-5' is not a whole number from 2 to 4096"},
      {{"-s", "4097", "a", "b"}, "-s: '4097' is not a whole number from 2 to 4096"},
      {{"-s", "12px", "a", "b"}, "-s: '12px' is not a whole number from 2 to 4096"},
      {{"-s", "99999999999999999999", "a", "b"},
       "-s: '99999999999999999999' is not a whole number from 2 to 4096"},
      {{"a", "b", "-s"}, "-s needs a value"},
      {{"--view", "30", "a", "b"},
       "--view: '30' is not YAW:PITCH in degrees, YAW from -360 to 360, PITCH from -90 to 90"},
      {{"--up", "w", "a", "b"}, "--up: 'w' is not x, y or z"},
      {{"--supersample", "5", "a", "b"}, "--supersample: '5' is not a whole number from 0 to 4"},
      {{"--max-file-size", "0", "a", "b"},
       "--max-file-size: '0' is not a byte count from 1 (a whole number, optionally with k, M or "
       "G)"},
      {{"--jobs", "0", "a", "b"}, "--jobs: '0' is not a whole number from 1 to 256"},
      {{"--size", "9", "a", "b"}, "unknown argument '--size'"},
      {{"-s", "64", "a", "b", "-s", "128"}, "-s is given more than once"},
      {{"a", "b", "--batch"}, "--batch needs a value"},
      {{}, "no INPUT OUTPUT given (see --help)"},
      {{"a.stl"}, "INPUT and OUTPUT come in pairs: 'a.stl' has no OUTPUT"},
      {{"a", "b", "c"}, "INPUT and OUTPUT come in pairs: 'c' has no OUTPUT"},
      {{"", "b"}, "an INPUT or OUTPUT is empty"},
      {{"--batch", "list"}, "--batch needs LIST and OUTDIR"},
      {{"--batch", "", "out"}, "--batch: LIST and OUTDIR must not be empty"},
      {{"--batch", "list", "out", "a", "b"}, "--batch takes no INPUT OUTPUT besides: 'a'"},
  };
  for (const auto& c : cases) {
    ThumbnailOptions options;
    std::string error;
    EXPECT_FALSE(Parse(c.args, options, error)) << c.error;
    // Compares the whole text, so any change to a message's wording or to a range it states must
    // be made here too.
    EXPECT_EQ(c.error, error);
  }
}

// Covers both ends of the range. 18446744073G is 18446744073000000000, just under the 64-bit
// maximum of 18446744073709551615; one more G passes it and must be refused instead of wrapping
// round. Zero is refused with or without a suffix, and so are a suffix alone, a fraction and a
// sign.
TEST(ThumbnailOptions, ReadsByteCountsWithDecimalSuffixes) {
  const struct {
    std::string_view text;
    std::optional<uint64_t> bytes;
  } cases[] = {
      {"1", 1},
      {"4096", 4096},
      {"256M", 256000000},
      {"256m", 256000000},
      {"3k", 3000},
      {"2G", 2000000000},
      {"18446744073G", 18446744073000000000u},
      {"18446744074G", std::nullopt},  // past 64 bits
      {"0", std::nullopt},
      {"0M", std::nullopt},
      {"M", std::nullopt},
      {"", std::nullopt},
      {"1.5G", std::nullopt},
      {"10T", std::nullopt},
      {"-1", std::nullopt},
  };
  // Compares optionals, so a refused text must give no value: a returned 0 would not equal nullopt
  // and would fail the case.
  for (const auto& c : cases) EXPECT_EQ(c.bytes, ParseByteCount(c.text)) << c.text;
}

}  // namespace
}  // namespace world3d
