// Recordings decode, with libwebp's own animation decoder, to exactly the
// frames that were added, each shown for 50 ms; a recording that cannot be
// made leaves no file.
#include "output/webp_recording.h"

#include <gtest/gtest.h>
#include <webp/demux.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "cli/render_options.h"
#include "demo/demo.h"
#include "demo/scripted_run.h"
#include "support/scratch_folder.h"

namespace world3d {
namespace {

using testing::ScratchFolder;

// A frame's red, green and blue bytes, row by row: what a recording keeps.
using RgbFrame = std::vector<uint8_t>;

// Bytes 2, 1 and 0 of a pixel are its red, green and blue; byte 3 is left out, so frames that
// differ only there compare equal.
RgbFrame RgbOf(const TBitmap& frame) {
  RgbFrame rgb;
  for (int32_t y = 0; y < frame.Height(); ++y) {
    const uint8_t* pixel = frame.ScanLine(y);
    for (int32_t x = 0; x < frame.Width(); ++x, pixel += 4) {
      rgb.insert(rgb.end(), {pixel[2], pixel[1], pixel[0]});
    }
  }
  return rgb;
}

// The decoded animation as one frame per 50 ms tick: a frame shown for two
// ticks appears twice. Every pixel must be opaque.
struct Decoded {
  int32_t width = 0;
  int32_t height = 0;
  // Frames as the file holds them, which can be fewer than the ticks when a repeated frame is
  // stored once with a longer duration.
  int32_t storedFrames = 0;
  std::vector<RgbFrame> ticks;
};

// Records a failure and returns an empty result if no decoder can be made. The checks are EXPECT
// ones because a failed ASSERT returns without a value, which does not compile in a function that
// returns Decoded.
Decoded DecodeTicks(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(file), {}};
  // WebPData only points at the bytes, so they must outlive the decoder.
  WebPData data{bytes.data(), bytes.size()};
  WebPAnimDecoderOptions options;
  EXPECT_TRUE(WebPAnimDecoderOptionsInit(&options));
  options.color_mode = MODE_RGBA;
  WebPAnimDecoder* decoder = WebPAnimDecoderNew(&data, &options);
  Decoded decoded;
  if (decoder == nullptr) {
    ADD_FAILURE() << path << " does not decode as an animated WebP";
    return decoded;
  }
  WebPAnimInfo info;
  EXPECT_TRUE(WebPAnimDecoderGetInfo(decoder, &info));
  decoded.width = int32_t(info.canvas_width);
  decoded.height = int32_t(info.canvas_height);
  int previousEnd = 0;
  uint8_t* rgba = nullptr;
  int end = 0;
  // The decoder owns the buffer behind rgba and reuses it on the next call, so the colours are
  // copied out. The time in end is when the frame stops showing, in ms from the start of the
  // animation.
  while (WebPAnimDecoderGetNext(decoder, &rgba, &end)) {
    ++decoded.storedFrames;
    RgbFrame rgb;
    for (std::size_t i = 0; i < std::size_t(decoded.width) * decoded.height; ++i) {
      rgb.insert(rgb.end(), {rgba[4 * i], rgba[4 * i + 1], rgba[4 * i + 2]});
      if (rgba[4 * i + 3] != 255) {
        ADD_FAILURE() << "pixel " << i << " of frame " << decoded.storedFrames << " is not opaque";
        // Stops at the first such pixel, so a frame adds one failure and not one for each pixel.
        break;
      }
    }
    // A duration that is no multiple of the tick would be rounded up by the loop below. A frame
    // shown from 100 to 200 ms is added at t = 100 and 150: two ticks.
    EXPECT_EQ(0, (end - previousEnd) % FrameDurationMs) << "frame " << decoded.storedFrames;
    for (int t = previousEnd; t < end; t += FrameDurationMs) decoded.ticks.push_back(rgb);
    previousEnd = end;
  }
  WebPAnimDecoderDelete(decoder);
  return decoded;
}

TEST(WebpRecording, DecodesToTheDemoFrameOfEveryTick) {
  ScratchFolder folder;
  // Modes, supersampling, turning and moving: frames that differ in every way.
  RenderOptions script;
  std::string error;
  ASSERT_TRUE(ParseRenderOptions({"--frames", "12", "--events",
                                  "2:down:P;3:move:40:-25;4:down:W;5:press:left;7:down:1;"
                                  "8:release:left;9:down:F;10:move:-200:30;11:down:0"},
                                 script, error))
      << error;
  Demo demo;
  demo.Start(DemoSetup{7, true});
  WebpRecording recording;
  std::vector<RgbFrame> expected;
  // The callback copies the pixels in the same tick that records them, so drawing in a later tick
  // cannot alter what is expected.
  const int32_t ran =
      RunScriptedTicks(demo, script.Frames, script.Events, [&](const Demo& ticked) {
        expected.push_back(RgbOf(ticked.World->Bitmap));
        return recording.AddFrame(ticked.World->Bitmap, error);
      });
  ASSERT_EQ(12, ran) << error;
  EXPECT_EQ(12, recording.FrameCount());
  const std::string path = folder.File("flight.webp");
  ASSERT_TRUE(recording.Save(path, error)) << error;

  const Decoded decoded = DecodeTicks(path);
  EXPECT_EQ(ClientWidth, decoded.width);
  EXPECT_EQ(ClientHeight, decoded.height);
  EXPECT_EQ(12, decoded.storedFrames);  // every tick differs from the one before
  // The sizes must agree before the loop indexes both lists.
  ASSERT_EQ(expected.size(), decoded.ticks.size());
  for (std::size_t tick = 0; tick < expected.size(); ++tick) {
    EXPECT_TRUE(expected[tick] == decoded.ticks[tick]) << "tick " << tick + 1;
  }
  // Nothing else, such as a temporary file, may remain beside the recording.
  EXPECT_EQ(std::vector<std::string>{"flight.webp"}, folder.Names());
}

// Three equal frames and a different one must come back as four ticks however many frames the file
// stores, so storedFrames is not checked here.
TEST(WebpRecording, RepeatedFramesKeepTheirTicks) {
  ScratchFolder folder;
  TBitmap first;
  first.SetSize(64, 48);
  first.SetPixelValue(5, 7, 0xFF102030);  // byte 3 is not recorded
  TBitmap second;
  second.SetSize(64, 48);
  // Byte 3 is 0 here, yet DecodeTicks must still find every pixel opaque.
  second.SetPixelValue(63, 47, 0x00C0FFEE);
  WebpRecording recording;
  std::string error;
  for (const TBitmap* frame : {&first, &first, &first, &second}) {
    ASSERT_TRUE(recording.AddFrame(*frame, error)) << error;
  }
  ASSERT_TRUE(recording.Save(folder.File("still.webp"), error)) << error;
  const Decoded decoded = DecodeTicks(folder.File("still.webp"));
  ASSERT_EQ(4u, decoded.ticks.size());
  for (std::size_t tick = 0; tick < 3; ++tick) EXPECT_TRUE(decoded.ticks[tick] == RgbOf(first));
  EXPECT_TRUE(decoded.ticks[3] == RgbOf(second));
}

TEST(WebpRecording, RefusesWhatItCannotRecordAndLeavesNoFile) {
  ScratchFolder folder;
  TBitmap frame;
  frame.SetSize(40, 30);
  TBitmap other;
  other.SetSize(30, 40);
  TBitmap tooWide;
  // One pixel past the largest side, 16383.
  tooWide.SetSize(16384, 1);
  struct Case {
    const char* name;
    std::vector<const TBitmap*> frames;
    std::string file;
    std::string message;  // what AError must contain
  };
  const std::vector<Case> cases{
      {"no frame", {}, "none.webp", "no tick ran"},
      {"a frame of another size", {&frame, &other}, "mixed.webp", "the frame is 30 x 40"},
      {"a side beyond WebP's", {&tooWide}, "wide.webp", "1 to 16383 pixels per side"},
      {"a missing folder", {&frame}, "missing/frame.webp", "cannot write "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WebpRecording recording;
    std::string error;
    std::string saveError;
    // A refused frame leaves its reason in error. In the mixed case the first frame is fine and
    // only the second is refused, yet Save must still fail: it may not write the frames it did
    // accept.
    for (const TBitmap* added : c.frames) recording.AddFrame(*added, error);
    EXPECT_FALSE(recording.Save(folder.File(c.file), saveError));
    // With no frame added, or only a good one, error stays empty and the reason has to come from
    // Save.
    const std::string message = error.empty() ? saveError : error;
    EXPECT_NE(std::string::npos, message.find(c.message)) << message;
    EXPECT_NE(std::string::npos, saveError.find("cannot write " + folder.File(c.file)))
        << saveError;
    // Neither a partial file nor a newly made folder for the missing one may appear.
    EXPECT_TRUE(folder.Names().empty());
  }
}

}  // namespace
}  // namespace world3d
