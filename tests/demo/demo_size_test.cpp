// The demo at other sizes than 400 x 400: the frame, the viewport and the
// starfield take the set-up's size, the help line stays on the last rows,
// a resized demo draws exactly what one started at that size draws, and a
// resize that cannot be had leaves everything as it was.
#include <gtest/gtest.h>

#include <cmath>
#include <new>
#include <stdexcept>
#include <string>

#include "cli/render_options.h"
#include "demo/demo.h"
#include "program_common/frame_size.h"
#include "demo/scripted_run.h"
#include "support/message_recorder.h"
#include "support/same_frames.h"

namespace world3d {
namespace {

using testing::SameFrames;

// An overlay that is transparent but for its four corners.
TBitmap CornerOverlay() {
  TBitmap overlay;
  overlay.SetSize(HelpWidth, HelpHeight);
  for (const int32_t x : {0, HelpWidth - 1}) {
    for (const int32_t y : {0, HelpHeight - 1}) overlay.SetPixelValue(x, y, 0xFFFFFF);
  }
  return overlay;
}

std::vector<InputEvent> Script(std::string_view events, int32_t frames) {
  RenderOptions options;
  std::string error;
  EXPECT_TRUE(ParseRenderOptions({"--frames", std::to_string(frames), "--events", events},
                                 options, error))
      << error;
  return options.Events;
}

TEST(DemoSize, FrameViewportStarfieldAndHelpLineFollowTheSize) {
  struct Case {
    int32_t width;
    int32_t height;
  };
  for (const Case c : {Case{400, 400}, Case{320, 200}, Case{1000, 90}, Case{17, 600}, Case{2, 2}}) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    testing::MessageRecorder messages;
    Demo demo;
    demo.Start(DemoSetup{4, true, c.width, c.height});
    demo.HelpBitmap = CornerOverlay();
    demo.Tick();
    const TBitmap& frame = demo.World->Bitmap;
    EXPECT_EQ(c.width, frame.Width());
    EXPECT_EQ(c.height, frame.Height());
    EXPECT_EQ((TRect{0, 0, c.width, c.height}), demo.World->Viewport);
    EXPECT_EQ(c.width >> 1, demo.World->Camera.CenterX);
    EXPECT_EQ(c.height >> 1, demo.World->Camera.CenterY);
    EXPECT_EQ(c.width, demo.Background.Width());
    EXPECT_EQ(c.height, demo.Background.Height());
    // The overlay's corners, where they fall inside the frame: its last row
    // is the frame's last row, at 400 x 400 rows 385 to 399 as ever.
    for (const int32_t x : {HelpLeft, HelpLeft + HelpWidth - 1}) {
      for (const int32_t y : {c.height - HelpHeight, c.height - 1}) {
        if (x >= c.width || y < 0) continue;
        EXPECT_EQ(0xFFFFFFu, frame.Pixel(x, y) & 0xFFFFFF) << "(" << x << ", " << y << ")";
      }
    }
    EXPECT_TRUE(messages.Texts().empty());
  }
}

TEST(DemoSize, ResizedDemoDrawsAsOneStartedAtThatSize) {
  // Modes, supersampling and movement before and after the resize; no
  // turn, so the starfield offsets are the same at either size.
  const std::vector<InputEvent> events =
      Script("1:down:P;1:down:1;2:press:left;3:down:Left;4:release:left;5:down:W;6:down:2", 7);
  Demo resized;
  resized.Start(DemoSetup{9, true});
  Demo direct;
  direct.Start(DemoSetup{9, true, 300, 500});
  int32_t tick = 0;
  const auto resizeAfterThree = [&](const Demo&) {
    if (++tick == 3) resized.Resize(300, 500);
    return true;
  };
  RunScriptedTicks(resized, 7, events, resizeAfterThree);
  RunScriptedTicks(direct, 7, events);
  EXPECT_TRUE(SameFrames(direct.Background, resized.Background));
  EXPECT_TRUE(SameFrames(direct.World->Bitmap, resized.World->Bitmap));
  EXPECT_EQ(direct.World->SuperFactor(), resized.World->SuperFactor());
  EXPECT_EQ(direct.Caption, resized.Caption);
}

TEST(DemoSize, ResizeBringsTheScrollOffsetsIntoTheNewRange) {
  Demo demo;
  demo.Start(DemoSetup{2, true});
  demo.BackgroundX = 387.25f;
  demo.BackgroundY = 150.5f;
  demo.Resize(200, 100);
  EXPECT_EQ(187.25f, demo.BackgroundX);
  EXPECT_EQ(50.5f, demo.BackgroundY);
  demo.BackgroundX = -30.5f;  // outside after a single correction
  demo.Resize(400, 400);
  EXPECT_EQ(369.5f, demo.BackgroundX);
  EXPECT_EQ(50.5f, demo.BackgroundY);  // already in range
}

TEST(DemoSize, ResizeThatCannotBeHadLeavesTheDemoAsItWas) {
  const std::vector<InputEvent> events = Script("1:down:G;2:move:25:-5", 4);
  Demo untouched;
  untouched.Start(DemoSetup{6, true, 240, 160});
  RunScriptedTicks(untouched, 4, events);
  Demo refused;
  refused.Start(DemoSetup{6, true, 240, 160});
  int32_t tick = 0;
  RunScriptedTicks(refused, 4, events, [&](const Demo&) {
    if (++tick != 2) return true;
    // 4 x 2147483647^2 bytes: more than any block can be.
    EXPECT_THROW(refused.Resize(2147483647, 2147483647), std::bad_alloc);
    EXPECT_THROW(refused.Resize(MinFrameSide - 1, 300), std::invalid_argument);
    EXPECT_THROW(refused.Resize(300, 0), std::invalid_argument);
    return true;
  });
  EXPECT_TRUE(SameFrames(untouched.World->Bitmap, refused.World->Bitmap));
  EXPECT_TRUE(SameFrames(untouched.Background, refused.Background));
  EXPECT_EQ(untouched.BackgroundX, refused.BackgroundX);

  Demo tooSmall;
  EXPECT_THROW(tooSmall.Start(DemoSetup{1, true, 1, 400}), std::invalid_argument);
  EXPECT_THROW(tooSmall.Resize(300, 300), std::logic_error);  // not started
}

TEST(FrameSize, ParsesWidthByHeight) {
  struct Case {
    std::string_view text;
    FrameSize size;  // {0, 0}: refused
  };
  const Case cases[] = {
      {"400x400", {400, 400}},       {"1920X1080", {1920, 1080}},
      {"2x1000000", {2, 1000000}},   {"1000000x2", {1000000, 2}},
      {"1x400", {}},                 {"400x1", {}},
      {"0x0", {}},                   {"-400x400", {}},
      {"1000001x400", {}},           {"400x4294967696", {}},
      {"400", {}},                   {"400x", {}},
      {"x400", {}},                  {"400x400x3", {}},
      {"400*400", {}},               {" 400x400", {}},
      {"+400x400", {}},              {"400x400 ", {}},
      {"", {}},                      {"0x400", {}},
  };
  for (const Case& c : cases) {
    FrameSize size{7, 7};
    std::string error;
    const bool parsed = ParseFrameSize(c.text, size, error);
    EXPECT_EQ(c.size != FrameSize{}, parsed) << "'" << c.text << "'";
    if (parsed) {
      EXPECT_EQ(c.size, size) << c.text;
    } else {
      EXPECT_EQ("not WxH with whole numbers of pixels from 2 to 1000000", error) << c.text;
    }
  }
}

TEST(FrameSize, RefusesFramesBeyondTheMemory) {
  EXPECT_EQ(1280000u, DemoFrameBytes({400, 400}));
  EXPECT_EQ(8000000000000u, DemoFrameBytes({1000000, 1000000}));
  struct Case {
    FrameSize size;
    uint64_t memory;
    bool fits;
  };
  const Case cases[] = {
      {{400, 400}, 1280000, true},   {{400, 400}, 1279999, false},
      {{1000000, 1000000}, 0, true},  // the memory is not known: tried
      {{1000000, 1000000}, uint64_t(1) << 40, false},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_EQ(c.fits, FrameSizeFits(c.size, c.memory, error)) << c.size.Width;
    EXPECT_EQ(c.fits, error.empty()) << error;
  }
  std::string error;
  FrameSizeFits({1000000, 1000000}, uint64_t(24) << 30, error);
  EXPECT_EQ("a frame of 1000000 x 1000000 needs 8000.0 GB for itself and its starfield, more "
            "than the 25.8 GB of memory this machine has",
            error);
}

}  // namespace
}  // namespace world3d
