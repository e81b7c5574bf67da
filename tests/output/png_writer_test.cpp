// PNG pictures read back with libpng: the size, 8-bit RGB, every pixel's
// red, green and blue from bytes 2, 1 and 0 (byte 3 dropped); and a write
// that fails (no folder, an empty frame, a folder in the way, a disk that
// fills up halfway) leaves no file behind and the previous picture as it was.
#include "output/png_writer.h"

#include <gtest/gtest.h>
#include <png.h>
#include <sys/resource.h>

#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "support/scratch_folder.h"

namespace world3d {
namespace {

using testing::ScratchFolder;

struct DecodedPng {
  uint32_t width = 0;
  uint32_t height = 0;
  uint32_t format = 0;  // as libpng's simplified API reads the file
  std::vector<uint8_t> rgb;
};

DecodedPng ReadPng(const std::string& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  DecodedPng decoded;
  if (!png_image_begin_read_from_file(&image, path.c_str())) {
    ADD_FAILURE() << path << ": " << image.message;
    return decoded;
  }
  decoded.width = image.width;
  decoded.height = image.height;
  decoded.format = image.format;
  image.format = PNG_FORMAT_RGB;
  decoded.rgb.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, decoded.rgb.data(), 0, nullptr)) {
    ADD_FAILURE() << path << ": " << image.message;
  }
  return decoded;
}

// A frame of noise in all four bytes of every pixel, which no compression
// shrinks much.
TBitmap NoiseFrame(int32_t width, int32_t height, uint32_t seed) {
  std::mt19937 random(seed);
  TBitmap frame;
  frame.SetSize(width, height);
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) frame.SetPixelValue(x, y, uint32_t(random()));
  }
  return frame;
}

std::string Contents(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), {}};
}

TEST(PngWriter, ReadsBackAsTheFramesRgbBytes) {
  ScratchFolder folder;
  const std::string path = folder.File("frame.png");
  // Odd sizes, so rows are neither a multiple of 4 nor square; a second
  // write replaces the first picture whole.
  for (const auto& [width, height] : {std::pair{37, 23}, std::pair{2, 91}}) {
    SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
    const TBitmap frame = NoiseFrame(width, height, uint32_t(width * height));
    std::string error;
    ASSERT_TRUE(WritePng(path, frame, error)) << error;
    const DecodedPng decoded = ReadPng(path);
    EXPECT_EQ(uint32_t(width), decoded.width);
    EXPECT_EQ(uint32_t(height), decoded.height);
    EXPECT_EQ(uint32_t(PNG_FORMAT_RGB), decoded.format);  // 8 bits, colour, no alpha
    ASSERT_EQ(std::size_t(width) * height * 3, decoded.rgb.size());
    for (int32_t y = 0; y < height; ++y) {
      const uint8_t* pixel = frame.ScanLine(y);
      for (int32_t x = 0; x < width; ++x, pixel += 4) {
        const uint8_t* rgb = &decoded.rgb[(std::size_t(y) * width + x) * 3];
        ASSERT_TRUE(rgb[0] == pixel[2] && rgb[1] == pixel[1] && rgb[2] == pixel[0])
            << "pixel " << x << ", " << y;
      }
    }
    EXPECT_EQ(std::vector<std::string>{"frame.png"}, folder.Names());
  }
}

TEST(PngWriter, AFailedWriteLeavesNoFileAndThePreviousPictureAsItWas) {
  ScratchFolder folder;
  const TBitmap frame = NoiseFrame(64, 48, 3);
  TBitmap empty;
  const std::string old = "the previous picture";
  struct Case {
    const char* name;
    const TBitmap* frame;
    std::string file;
    std::string message;  // after "cannot write FILE: "
  };
  const std::vector<Case> cases{
      {"a missing folder", &frame, "missing/frame.png", "No such file or directory"},
      {"an empty frame", &empty, "frame.png", "the frame is empty"},
      {"a folder in the way", &frame, "in-the-way", "Is a directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::create_directory(folder.File("in-the-way"));
    std::ofstream(folder.File("frame.png"), std::ios::binary) << old;
    const std::string path = folder.File(c.file);
    std::string error;
    EXPECT_FALSE(WritePng(path, *c.frame, error));
    EXPECT_EQ("cannot write " + path + ": " + c.message, error);
    EXPECT_EQ((std::vector<std::string>{"frame.png", "in-the-way"}), folder.Names());
    EXPECT_EQ(old, Contents(folder.File("frame.png")));
  }
}

// In a child whose files may grow to 1 KiB only (the signal that would end
// it ignored), so the write fails part-way through the picture. Exits 0
// when the write failed with a line naming the file.
[[noreturn]] void WriteOnAFullDisk(const std::string& path, const TBitmap& frame) {
  std::signal(SIGXFSZ, SIG_IGN);
  const rlimit limit{1024, 1024};
  if (setrlimit(RLIMIT_FSIZE, &limit) != 0) std::_Exit(100);
  std::string error;
  const bool written = WritePng(path, frame, error);
  const bool named = error.rfind("cannot write " + path + ": ", 0) == 0;
  std::_Exit(written ? 1 : named ? 0 : 2);
}

TEST(PngWriter, ADiskThatFillsUpLeavesNoFileAndThePreviousPictureAsItWas) {
  ScratchFolder folder;
  const std::string path = folder.File("frame.png");
  const std::string old = "the previous picture";
  std::ofstream(path, std::ios::binary) << old;
  const TBitmap frame = NoiseFrame(64, 48, 4);  // about 9 KB of noise
  EXPECT_EXIT(WriteOnAFullDisk(path, frame), ::testing::ExitedWithCode(0), "");
  EXPECT_EQ(std::vector<std::string>{"frame.png"}, folder.Names());
  EXPECT_EQ(old, Contents(path));
}

}  // namespace
}  // namespace world3d
