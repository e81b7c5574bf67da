// One thumbnail from a file: an RGBA PNG of the size asked for, read back
// with libpng; the size limit checked before the file is read; the axis
// asked for turned up; and each refusal leaves no file.
#include "thumbnail/thumbnail_file.h"

#include <gtest/gtest.h>
#include <png.h>

#include <fstream>
#include <string>
#include <vector>

#include "support/scratch_folder.h"

namespace world3d {
namespace {

// A flat plate 40 x 20 x 2 along the file's X, Y and Z: which way it lies
// in the picture shows which axis is up.
constexpr char Plate[] = R"(o plate
v 0 0 0
v 40 0 0
v 40 20 0
v 0 20 0
v 0 0 2
v 40 0 2
v 40 20 2
v 0 20 2
f 1 4 3 2
f 5 6 7 8
f 1 2 6 5
f 2 3 7 6
f 3 4 8 7
f 4 1 5 8
)";

struct TPng {
  uint32_t Width = 0;
  uint32_t Height = 0;
  std::vector<uint8_t> Rgba;
  uint8_t Alpha(uint32_t x, uint32_t y) const { return Rgba[4 * (y * Width + x) + 3]; }
};

bool ReadPng(const std::string& path, TPng& png) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  image.format = PNG_FORMAT_RGBA;
  png.Width = image.width;
  png.Height = image.height;
  png.Rgba.resize(PNG_IMAGE_SIZE(image));
  return png_image_finish_read(&image, nullptr, png.Rgba.data(), 0, nullptr) != 0;
}

// The rows and columns that hold some cover.
std::pair<uint32_t, uint32_t> CoveredSpan(const TPng& png) {
  uint32_t left = png.Width, right = 0, top = png.Height, bottom = 0;
  for (uint32_t y = 0; y < png.Height; ++y) {
    for (uint32_t x = 0; x < png.Width; ++x) {
      if (png.Alpha(x, y) == 0) continue;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  }
  return {right - left + 1, bottom - top + 1};
}

class ThumbnailFile : public ::testing::Test {
 protected:
  std::string Write(const std::string& name, const std::string& content) {
    const std::string path = folder_.File(name);
    std::ofstream(path, std::ios::binary) << content;
    return path;
  }
  testing::ScratchFolder folder_;
};

TEST_F(ThumbnailFile, WritesAnRgbaPngOfTheSizeAsked) {
  const std::string input = Write("plate.obj", Plate);
  ThumbnailSettings settings;
  settings.Look.Side = 80;
  std::string error;
  ASSERT_TRUE(MakeThumbnail("test", input, folder_.File("plate.png"), settings, error)) << error;
  TPng png;
  ASSERT_TRUE(ReadPng(folder_.File("plate.png"), png));
  EXPECT_EQ(80u, png.Width);
  EXPECT_EQ(80u, png.Height);
  EXPECT_EQ(0, png.Alpha(0, 0));
  EXPECT_EQ(0, png.Alpha(79, 79));
  EXPECT_EQ(255, png.Alpha(40, 40));
  // A file URI names the same file and gives the same picture.
  ASSERT_TRUE(MakeThumbnail("test", "file://" + input, folder_.File("uri.png"), settings, error))
      << error;
  TPng fromUri;
  ASSERT_TRUE(ReadPng(folder_.File("uri.png"), fromUri));
  EXPECT_EQ(png.Rgba, fromUri.Rgba);
}

TEST_F(ThumbnailFile, TurnsTheAxisAskedForUp) {
  const std::string input = Write("plate.obj", Plate);
  ThumbnailSettings settings;
  settings.Look.Side = 64;
  settings.Look.View = OrbitView{0, 0, 1};  // straight from the front: a plate lying flat is a line
  const struct {
    std::optional<UpAxis> up;
    bool flat;  // seen edge on: far wider than high
  } cases[] = {{std::nullopt, false}, {UpAxis::Y, false}, {UpAxis::Z, true}, {UpAxis::X, false}};
  for (const auto& c : cases) {
    settings.Up = c.up;
    std::string error;
    ASSERT_TRUE(MakeThumbnail("test", input, folder_.File("up.png"), settings, error)) << error;
    TPng png;
    ASSERT_TRUE(ReadPng(folder_.File("up.png"), png));
    const auto [width, height] = CoveredSpan(png);
    const int axis = c.up ? int(*c.up) : -1;
    if (c.flat) {
      EXPECT_LT(height * 8, width) << axis;
    } else {
      EXPECT_GT(height * 3, width) << axis;
    }
  }
  // Y up (the OBJ's own): 40 wide, 20 high; X up: 20 wide, 40 high.
  settings.Up = UpAxis::X;
  std::string error;
  ASSERT_TRUE(MakeThumbnail("test", input, folder_.File("x.png"), settings, error)) << error;
  TPng png;
  ASSERT_TRUE(ReadPng(folder_.File("x.png"), png));
  const auto [width, height] = CoveredSpan(png);
  EXPECT_GT(height, width);
}

TEST_F(ThumbnailFile, RefusesAFileOverTheSizeLimitBeforeReadingIt) {
  // Not a model at all: the loader would refuse it too, the limit comes first.
  const std::string input = Write("big.stl", std::string(5000, 'x'));
  ThumbnailSettings settings;
  settings.MaxFileBytes = 4999;
  std::string error;
  EXPECT_FALSE(MakeThumbnail("test", input, folder_.File("big.png"), settings, error));
  EXPECT_EQ("cannot load '" + input +
                "': the file is 5.0 kB, more than the limit of 5.0 kB (--max-file-size)",
            error);
  settings.MaxFileBytes = 5000;
  EXPECT_FALSE(MakeThumbnail("test", input, folder_.File("big.png"), settings, error));
  EXPECT_EQ(0u, error.find("cannot load '" + input + "': ")) << error;
  EXPECT_EQ(std::string::npos, error.find("--max-file-size")) << error;
  EXPECT_EQ((std::vector<std::string>{"big.stl"}), folder_.Names());
}

TEST_F(ThumbnailFile, RefusesWithOneLineAndLeavesNoFile) {
  const std::string good = Write("plate.obj", Plate);
  const ThumbnailSettings settings;
  const struct {
    std::string input;
    std::string output;
    std::string error;
  } cases[] = {
      {"http://example.org/a.stl", folder_.File("a.png"),
       "cannot load 'http://example.org/a.stl': not a local file"},
      {folder_.File("missing.stl"), folder_.File("a.png"),
       "cannot load '" + folder_.File("missing.stl") + "': "},
      {good, folder_.File("no/such/folder/a.png"),
       "cannot write " + folder_.File("no/such/folder/a.png") + ": "},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(MakeThumbnail("test", c.input, c.output, settings, error)) << c.input;
    EXPECT_EQ(0u, error.find(c.error)) << error;
    EXPECT_EQ(std::string::npos, error.find('\n')) << error;
    EXPECT_EQ((std::vector<std::string>{"plate.obj"}), folder_.Names());
  }
}

}  // namespace
}  // namespace world3d
