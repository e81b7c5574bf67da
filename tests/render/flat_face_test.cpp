// FlatFace: the face's light level (truncated, saturated), its colour, the
// rounding of its corners (with the supersampling factor) and the handling
// of corners far outside the frame.
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "exact/render/canvas.h"
#include "support/message_recorder.h"
#include "world3d/color.h"
#include "world3d/world.h"

namespace world3d {
namespace {

constexpr uint32_t kBackground = 0xAB070707u;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInfinity = std::numeric_limits<float>::infinity();

void Fill(TBitmap& frame, uint32_t value) {
  for (int32_t y = 0; y < frame.Height(); ++y) {
    for (int32_t x = 0; x < frame.Width(); ++x) frame.SetPixelValue(x, y, value);
  }
}

bool SameFrames(const TBitmap& a, const TBitmap& b) {
  if (a.Width() != b.Width() || a.Height() != b.Height()) return false;
  for (int32_t y = 0; y < a.Height(); ++y) {
    for (int32_t x = 0; x < a.Width(); ++x) {
      if (a.Pixel(x, y) != b.Pixel(x, y)) return false;
    }
  }
  return true;
}

// One face whose centre sees the light straight along -Z at distance 64
// (an exact unit vector), so the face's d is minus its normal's Z. The
// corners' screen positions are set directly.
class FlatFaceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    world_.SetViewport({0, 0, 16, 16});
    Fill(world_.Bitmap, kBackground);
    world_.LightPos = {0, 0, -64};
    auto model = std::make_unique<T3DModel>();
    face_ = &model->Faces.emplace_back();
    face_->Normal = {0, 0, -1};
    model_ = model.get();
    world_.Models.push_back(std::move(model));
  }

  void SetCorners(const std::vector<TScreenPoint>& corners) {
    model_->Vertices.clear();
    face_->Vertices.clear();
    for (const TScreenPoint& c : corners) {
      TVertex vertex;
      vertex.ScreenX = c.X;
      vertex.ScreenY = c.Y;
      face_->Vertices.push_back(int32_t(model_->Vertices.size()));
      model_->Vertices.push_back(vertex);
    }
  }

  // The frame DrawPolygon makes of `points` in the face's colour over
  // `background`.
  TBitmap Expected(const std::vector<TPoint>& points, uint32_t background = kBackground) {
    TBitmap frame;
    frame.SetSize(world_.DrawingTarget().Width(), world_.DrawingTarget().Height());
    Fill(frame, background);
    const THSL hsl{face_->Hue, face_->Lightness, face_->Saturation};
    DrawPolygon(frame, points, RGBToColor(HSLToRGB(hsl)));
    return frame;
  }

  T3DWorld world_;
  T3DModel* model_ = nullptr;
  TFace* face_ = nullptr;
  testing::MessageRecorder messages_;
};

TEST_F(FlatFaceTest, LightnessIsTruncatedAndSaturated) {
  struct Case {
    uint8_t diffuse, ambient;
    double d;
    uint8_t lightness;
  };
  const Case cases[] = {
      {140, 75, -0.5, 75},   {140, 75, 0.0, 75},         {140, 75, 1.0, 215},
      {140, 0, 139.99 / 140, 139},  // truncated, not rounded
      {200, 100, 1.0, 255},  {255, 255, 1e300, 255},
      {140, 75, std::numeric_limits<double>::quiet_NaN(), 75},
      {0, 75, std::numeric_limits<double>::infinity(), 75},  // 0 x inf: no light, no UB
  };
  SetCorners({{1, 1}, {5, 1}, {1, 5}});
  for (const Case& c : cases) {
    world_.Diffuse = c.diffuse;
    world_.Ambient = c.ambient;
    face_->Normal = {0, 0, -c.d};
    world_.FlatFace(0, 0);
    EXPECT_EQ(int(face_->Lightness), int(c.lightness)) << "d = " << c.d;
  }
  EXPECT_TRUE(messages_.Texts().empty());
}

TEST_F(FlatFaceTest, ColourGoesToThePixelInRgbOrder) {
  face_->Hue = 0;  // red
  face_->Saturation = 255;
  world_.Diffuse = 127;
  SetCorners({{0, 0}, {16, 0}, {16, 16}, {0, 16}});
  world_.FlatFace(0, 0);
  EXPECT_EQ(face_->Lightness, 127);
  const uint32_t rgb = uint32_t(HSLToRGB({0, 127, 255}));
  EXPECT_GT(rgb >> 16 & 0xFF, 4 * (rgb & 0xFF)) << "red, in the red byte";
  EXPECT_EQ(world_.Bitmap.Pixel(8, 8), rgb);
}

// The polygon's points are Round(factor x screen), halves to even, on the
// drawing target; a far corner within the guard band is kept exact, one
// beyond it is clipped to the band's square.
TEST_F(FlatFaceTest, CornersBecomeThePolygonsPoints) {
  struct Case {
    const char* what;
    uint8_t level;
    std::vector<TScreenPoint> corners;
    std::vector<TPoint> points;
  };
  const Case cases[] = {
      {"halves to even", 0, {{2.5f, 1.5f}, {3.5f, 9.5f}, {12.49f, 4.51f}},
       {{2, 2}, {4, 10}, {12, 5}}},
      // 41.2, 59.6; 48.5; 0.4
      {"times the factor, into the enlarged frame", 4, {{10.3f, 1}, {14.9f, 12.125f}, {0.1f, 6}},
       {{41, 4}, {60, 48}, {0, 24}}},
      {"far corner within the band", 0, {{2, 2}, {1e6f, 8}, {2, 14}},
       {{2, 2}, {1000000, 8}, {2, 14}}},
      // The corner at 10^15 is cut off at x = 2^30, where the two edges to it
      // lie within 10^-5 of rows 2 and 14.
      {"corner beyond the band", 0, {{2, 2}, {1e15f, 8}, {2, 14}},
       {{2, 2}, {1 << 30, 2}, {1 << 30, 14}, {2, 14}}},
  };
  for (const Case& c : cases) {
    world_.SetSuperSample(c.level);  // a new enlarged frame is all zero
    Fill(world_.Bitmap, kBackground);
    world_.Diffuse = 100;
    SetCorners(c.corners);
    world_.FlatFace(0, 0);
    const uint32_t background = c.level > 0 ? 0 : kBackground;
    EXPECT_TRUE(SameFrames(world_.DrawingTarget(), Expected(c.points, background))) << c.what;
  }
  EXPECT_TRUE(messages_.Texts().empty());
}

TEST_F(FlatFaceTest, CornersNearTheFloatLimitAreClipped) {
  world_.Diffuse = 100;
  SetCorners({{-3e38f, -3e38f}, {3e38f, 8}, {8, 3e38f}});
  world_.FlatFace(0, 0);
  EXPECT_EQ(world_.Bitmap.Pixel(8, 8), uint32_t(HSLToRGB({0, 100, 0})));
  EXPECT_TRUE(messages_.Texts().empty());
}

TEST_F(FlatFaceTest, FaceWithACornerNotFiniteIsSkipped) {
  world_.Diffuse = 100;
  for (float bad : {kNaN, kInfinity, -kInfinity}) {
    SetCorners({{2, 2}, {bad, 8}, {2, 14}});
    world_.FlatFace(0, 0);
    SetCorners({{2, 2}, {8, 8}, {2, bad}});
    world_.FlatFace(0, 0);
  }
  EXPECT_TRUE(SameFrames(world_.Bitmap, Expected({})));
  EXPECT_EQ(face_->Lightness, 100);
  EXPECT_TRUE(messages_.Texts().empty());
}

TEST_F(FlatFaceTest, EmptyFaceIsLitButDrawsNothing) {
  world_.Ambient = 33;
  SetCorners({});
  world_.FlatFace(0, 0);
  EXPECT_EQ(face_->Lightness, 33);
  EXPECT_TRUE(SameFrames(world_.Bitmap, Expected({})));
  EXPECT_TRUE(messages_.Texts().empty());
}

TEST_F(FlatFaceTest, BadIndicesAreReported) {
  SetCorners({{1, 1}, {5, 1}, {1, 5}});
  face_->Vertices[2] = 7;
  world_.FlatFace(0, 0);
  world_.FlatFace(0, 1);
  world_.FlatFace(1, 0);
  world_.Models[0].reset();
  world_.FlatFace(0, 0);
  EXPECT_EQ(messages_.Texts(),
            std::vector<std::string>(4, "Exception in World FlatFace Method"));
}

}  // namespace
}  // namespace world3d
