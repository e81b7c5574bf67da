// The anti-aliased edge and the wireframe pipeline: Wu weights, the canvas
// path for axis-aligned edges, clipping, far end points, and the ordering,
// rounding and culling of RenderWireframe.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "render/scan_frame.h"
#include "support/message_recorder.h"
#include "world3d/message.h"
#include "world3d/world.h"

namespace world3d {
namespace {

using testing::ChangedPixels;
using testing::FillBackground;
using testing::MessageRecorder;
using testing::PixelSet;
using testing::SameFrames;
using testing::SetUpFrame;

constexpr uint32_t kBlack = 0xAB000000u;  // byte 3 marks what the blend must keep

void SetUpBlackFrame(T3DWorld& world, int32_t width, int32_t height) {
  world.SetViewport(TRect{0, 0, width, height});
  FillBackground(world.Bitmap, kBlack);
}

void White(T3DWorld& world, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  const TBitmap& target = world.DrawingTarget();
  world.DrawEdge(x1, y1, x2, y2, target.Width(), target.Height(), 255, 255, 255);
}

uint32_t Grey(uint8_t level) { return kBlack | level * 0x010101u; }

TEST(DrawEdge, ShallowEdgeSplitsEachColumnBetweenTwoRows) {
  // (0, 0) to (10, 5): k = 32768. Even columns lie on a row (weight 65536
  // there, 0 below, which leaves the pixel as it was); odd columns split
  // evenly: 255 * 32768 >> 16 = 127 in both rows.
  for (const bool reversed : {false, true}) {
    T3DWorld world;
    SetUpBlackFrame(world, 32, 32);
    reversed ? White(world, 10, 5, 0, 0) : White(world, 0, 0, 10, 5);
    std::map<std::pair<int32_t, int32_t>, uint32_t> expected;
    for (int32_t x = 0; x <= 10; ++x) {
      if (x % 2 == 0) {
        expected[{x, x / 2}] = Grey(255);
      } else {
        expected[{x, x / 2}] = Grey(127);
        expected[{x, x / 2 + 1}] = Grey(127);
      }
    }
    std::map<std::pair<int32_t, int32_t>, uint32_t> drawn;
    for (const auto& [x, y] : ChangedPixels(world.Bitmap, kBlack)) drawn[{x, y}] = world.Bitmap.Pixel(x, y);
    EXPECT_EQ(drawn, expected) << (reversed ? "reversed" : "forward");
  }
}

TEST(DrawEdge, DiagonalPutsTheWholeWeightOnOnePixelPerRow) {
  T3DWorld world;
  SetUpBlackFrame(world, 16, 16);
  White(world, 0, 0, 8, 8);
  PixelSet expected;
  for (int32_t y = 0; y <= 8; ++y) expected.insert({y, y});
  EXPECT_EQ(ChangedPixels(world.Bitmap, kBlack), expected);
  EXPECT_EQ(world.Bitmap.Pixel(4, 4), Grey(255));
}

TEST(DrawEdge, BlendingTwiceAtHalfWeight) {
  // 255 over 0 at weight 32768 gives 127; again over 127 gives 191.
  T3DWorld world;
  SetUpBlackFrame(world, 16, 16);
  White(world, 0, 0, 10, 5);
  EXPECT_EQ(world.Bitmap.Pixel(1, 0), Grey(127));
  White(world, 0, 0, 10, 5);
  EXPECT_EQ(world.Bitmap.Pixel(1, 0), Grey(191));
  EXPECT_EQ(world.Bitmap.Pixel(1, 1), Grey(191));
}

TEST(DrawEdge, AxisAlignedEdgesUseTheCanvasLineInFullColour) {
  struct Case {
    int32_t x1, y1, x2, y2;
    PixelSet pixels;
  };
  auto run = [](int32_t x, int32_t y0, int32_t y1) {
    PixelSet set;
    for (int32_t y = y0; y <= y1; ++y) set.insert({x, y});
    return set;
  };
  const Case cases[] = {
      {5, 0, 5, 10, run(5, 0, 9)},        // end point not drawn
      {5, 10, 5, 0, run(5, 1, 10)},       // from the start point
      {0, 3, 4, 3, {{0, 3}, {1, 3}, {2, 3}, {3, 3}}},
      {7, 7, 7, 7, {}},                   // coinciding end points
  };
  for (const Case& c : cases) {
    T3DWorld world;
    SetUpBlackFrame(world, 16, 16);
    world.DrawEdge(c.x1, c.y1, c.x2, c.y2, 16, 16, 0, 0, 255);  // RGB-order blue
    EXPECT_EQ(ChangedPixels(world.Bitmap, kBlack), c.pixels);
    for (const auto& [x, y] : c.pixels) EXPECT_EQ(world.Bitmap.Pixel(x, y), 0x000000FFu);  // byte 3 = 0
  }
}

TEST(DrawEdge, BlueThroughTheBlendedPath) {
  T3DWorld world;
  SetUpBlackFrame(world, 16, 16);
  world.DrawEdge(0, 0, 10, 5, 16, 16, 0, 0, 255);
  EXPECT_EQ(world.Bitmap.Pixel(0, 0), kBlack | 0xFFu);
  EXPECT_EQ(world.Bitmap.Pixel(1, 0), kBlack | 127u);
}

// The edge as defined, with 16.16 positions in 32 bits (unsigned shift):
// every major coordinate from the first end point is walked.
void PlainEdge32(TBitmap& frame, int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint8_t level) {
  const int64_t dx = std::llabs(int64_t(x2) - x1), dy = std::llabs(int64_t(y2) - y1);
  const int64_t width = frame.Width(), height = frame.Height();
  auto blend = [&](int64_t x, int64_t y, uint32_t w) {
    uint8_t* p = frame.ScanLine(int32_t(y)) + 4 * x;
    for (int i = 0; i < 3; ++i) p[i] = uint8_t((level * w + p[i] * (65536u - w)) >> 16);
  };
  const bool shallow = dy < dx;
  const bool swap = shallow ? x2 < x1 : y2 < y1;
  const int64_t ma = shallow ? (swap ? x2 : x1) : (swap ? y2 : y1);
  const int64_t mb = shallow ? (swap ? x1 : x2) : (swap ? y1 : y2);
  const int64_t na = shallow ? (swap ? y2 : y1) : (swap ? x2 : x1);
  const int64_t nb = shallow ? (swap ? y1 : y2) : (swap ? x1 : x2);
  const auto k = uint32_t((shallow ? dy : dx) * 65536 / (shallow ? dx : dy));
  const uint32_t step = nb > na ? k : 0u - k;
  const int64_t majorSize = shallow ? width : height, minorSize = shallow ? height : width;
  uint32_t t = uint32_t(na) << 16;
  for (int64_t m = ma; m <= std::min(mb, majorSize - 1); ++m, t += step) {
    const int64_t n = t >> 16;
    const uint32_t f = t & 65535u;
    if (m < 0 || n > minorSize - 2) continue;
    shallow ? blend(m, n, 65536 - f) : blend(n, m, 65536 - f);
    shallow ? blend(m, n + 1, f) : blend(n + 1, m, f);
  }
}

TEST(DrawEdge, ClippedEdgesEqualTheWalkOfTheDefinition) {
  const int32_t edges[][4] = {
      {-20, 3, 50, 30},    {3, -20, 30, 50},   {10, 5, 60, 12},    {5, 10, 12, 60},
      {-30000, -9, 25, 17}, {31, 29, -31000, -2}, {2, -32000, 19, 40}, {30, 30, 0, 31},
      {-5, -5, 7, 40},     {40, -3, -3, 11},   {29, 0, 31, 20},    {0, 23, 20, 25},
      {32767, -32768, -32768, 32767},
  };
  for (const auto& e : edges) {
    T3DWorld world;
    SetUpBlackFrame(world, 32, 24);
    world.DrawEdge(e[0], e[1], e[2], e[3], 32, 24, 200, 200, 200);
    TBitmap plain;
    plain.SetSize(32, 24);
    FillBackground(plain, kBlack);
    PlainEdge32(plain, e[0], e[1], e[2], e[3], 200);
    EXPECT_TRUE(SameFrames(world.Bitmap, plain)) << e[0] << "," << e[1] << " " << e[2] << "," << e[3];
  }
}

TEST(DrawEdge, NoPiecesFromPositionsBeyondSixteenBits) {
  // Rows near -65530: in 32-bit 16.16 the start position -65530 * 65536
  // wraps to 6 * 65536, which would draw a line through rows 6 to 7 of the
  // frame. The true rows lie far above it, so nothing is drawn.
  T3DWorld world;
  SetUpBlackFrame(world, 64, 64);
  White(world, 0, -65530, 200, -65500);
  EXPECT_TRUE(ChangedPixels(world.Bitmap, kBlack).empty());

  TBitmap wrapped;
  wrapped.SetSize(64, 64);
  FillBackground(wrapped, kBlack);
  PlainEdge32(wrapped, 0, -65530, 200, -65500, 255);
  EXPECT_FALSE(ChangedPixels(wrapped, kBlack).empty());  // the fault this avoids
}

TEST(DrawEdge, FarEndPointsEndQuicklyInsideTheFrame) {
  constexpr int32_t lo = std::numeric_limits<int32_t>::min();
  constexpr int32_t hi = std::numeric_limits<int32_t>::max();
  const int32_t edges[][4] = {
      {lo, lo, hi, hi}, {lo, 5, hi, 6},   {7, lo, 8, hi},     {hi, 3, lo, 20},
      {lo, 9, hi, 9},   {9, hi, 9, lo},   {lo, hi, hi, lo},   {-5, lo + 1, 3, hi},
  };
  for (const auto& e : edges) {
    T3DWorld world;
    SetUpBlackFrame(world, 24, 24);
    White(world, e[0], e[1], e[2], e[3]);  // the sanitizers watch every write
  }
}

TEST(DrawEdge, TargetLargerThanTheFrameIsAFault) {
  T3DWorld world;
  SetUpBlackFrame(world, 16, 16);
  EXPECT_THROW(world.DrawEdge(0, 0, 10, 5, 17, 16, 1, 2, 3), GuardFault);
  EXPECT_THROW(world.DrawEdge(0, 0, 10, 5, 16, 17, 1, 2, 3), GuardFault);
}

// ---- RenderWireframe ----

// A 32 x 32 frame seen by a camera at the origin looking along +Z with focal
// length 100: a point (x, y, 100) lands on screen (x + 16, y + 16).
class WireframeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetUpBlackFrame(world, 32, 32);
    world.Camera.FocalLength = 100;
    world.Camera.SetupFrustum();
    world.Camera.UpdateFrustum();
  }

  // A model with the given camera-space points and edges between them.
  T3DModel& AddModel(const std::vector<TVector>& points, const std::vector<TEdge>& edges,
                     int32_t color) {
    auto model = std::make_unique<T3DModel>();
    for (const TVector& p : points) {
      TVertex v;
      v.Position = p;
      model->Vertices.push_back(v);
    }
    model->Edges = edges;
    model->Color = color;
    model->BoundingSphere = {{0, 0, 100}, 60};  // crosses the frustum: edges are tested
    world.Models.push_back(std::move(model));
    return *world.Models.back();
  }

  // The same edges drawn by hand on a second world at the same level.
  void ExpectEdges(const std::vector<std::array<int32_t, 4>>& edges, const std::vector<int32_t>& colors) {
    T3DWorld expected;
    SetUpBlackFrame(expected, 32, 32);
    expected.SetSuperSample(world.SuperLevel());  // a new enlarged frame is all zero
    const TBitmap& target = expected.DrawingTarget();
    for (size_t i = 0; i < edges.size(); ++i) {
      const auto& e = edges[i];
      const auto c = uint32_t(colors[i]);
      expected.DrawEdge(e[0], e[1], e[2], e[3], target.Width(), target.Height(), uint8_t(c >> 16),
                        uint8_t(c >> 8), uint8_t(c));
    }
    EXPECT_TRUE(SameFrames(world.DrawingTarget(), expected.DrawingTarget()));
  }

  T3DWorld world;
};

TEST_F(WireframeTest, EndPointsAreRoundedThenEnlarged) {
  // Screen (10.4, 20.6) rounds to (10, 21), which is (40, 84) at factor 4.
  world.SetSuperSample(4);
  AddModel({{-5.6, 4.6, 100}, {4.0, 9.0, 100}}, {{0, 1}}, 0x00FF8040);
  world.RenderWireframe();
  ExpectEdges({{40, 84, 80, 100}}, {0x00FF8040});
}

TEST_F(WireframeTest, DrawsFarEdgesFirst) {
  // Two crossing edges; the far one (z = 300, drawn first) is blended under
  // the near one.
  AddModel({{-10, -10, 100}, {10, 10, 100}}, {{0, 1}}, 0x00FF0000);
  AddModel({{-30, 30, 300}, {30, -30, 300}}, {{0, 1}}, 0x0000FF00);
  world.RenderWireframe();
  ExpectEdges({{6, 26, 26, 6}, {6, 6, 26, 26}}, {0x0000FF00, 0x00FF0000});
}

TEST_F(WireframeTest, EdgesWithFarOrUndefinedEndPointsAreSkippedQuietly) {
  // Vertex 2 lies almost on the camera plane: it projects some 10^32 pixels
  // away, so the edges to it are not drawn; the edge 0-1 still is.
  AddModel({{-5, -5, 100}, {6, 3, 100}, {1, 1, 1e-30}}, {{0, 1}, {1, 2}, {2, 0}}, 0x00FFFFFF);
  MessageRecorder messages;
  world.RenderWireframe();
  ExpectEdges({{11, 11, 22, 19}}, {0x00FFFFFF});
  EXPECT_TRUE(messages.Texts().empty());
}

TEST_F(WireframeTest, ProjectsVerticesOfVisibleModelsEvenWithoutEdges) {
  T3DModel& visible = AddModel({{4, -2, 100}}, {}, 0);
  T3DModel& outside = AddModel({{4, -2, -500}}, {}, 0);
  outside.BoundingSphere = {{4, -2, -500}, 1};
  outside.Vertices[0].ScreenX = -7.0f;
  world.RenderWireframe();
  EXPECT_EQ(visible.Vertices[0].ScreenX, 20.0f);
  EXPECT_EQ(visible.Vertices[0].ScreenY, 14.0f);
  EXPECT_EQ(outside.Vertices[0].ScreenX, -7.0f);
  EXPECT_TRUE(ChangedPixels(world.Bitmap, kBlack).empty());
}

TEST_F(WireframeTest, AnEdgeNamingAMissingVertexShowsTheGuardMessage) {
  AddModel({{-5, -5, 100}, {6, 3, 100}}, {{0, 7}}, 0x00FFFFFF);
  MessageRecorder messages;
  world.RenderWireframe();
  EXPECT_EQ(messages.Texts(), std::vector<std::string>{"Exception in World RenderWireframe Method"});
}

}  // namespace
}  // namespace world3d
