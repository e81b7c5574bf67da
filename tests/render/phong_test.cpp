// Phong scan converter and face fan: per-pixel light levels and their
// rounding, coverage shared with Gouraud shading, clipping, far corners and
// the guards.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "render/scan_frame.h"
#include "support/message_recorder.h"
#include "world3d/color.h"
#include "world3d/world.h"

namespace world3d {
namespace {

using testing::ChangedPixels;
using testing::CountChangedOutside;
using testing::MessageRecorder;
using testing::PixelSet;
using testing::SameFrames;
using testing::SetUpFrame;

// Hue and saturation stay the same in every drawing below, so lightness is the only part of a
// Phong pixel's colour that varies, and an expected pixel can be built from a light level alone.
constexpr uint8_t kHue = 30;
constexpr uint8_t kSaturation = 200;

TPhongVertex Corner(float x, float y, TVectorS normal, TVectorS light) { return {x, y, normal, light}; }

// A triangle whose corners share one normal and one light vector: every
// step is 0, so every pixel sees exactly these two vectors.
TPhongTriangle Uniform(TVectorS normal, TVectorS light) {
  return {Corner(2.0f, 2.0f, normal, light), Corner(14.0f, 3.0f, normal, light),
          Corner(3.0f, 14.0f, normal, light)};
}

// Lightness is the middle argument of HSLToRGB, between hue and saturation. The mask clears byte
// 3, which Phong pixels must have as 0 although the background holds 0xAB there.
uint32_t PixelOfLightness(uint8_t lightness) {
  return uint32_t(HSLToRGB({kHue, lightness, kSaturation})) & 0xFFFFFFu;  // byte 3 = 0
}

TEST(PhongPoly, LightLevelsAndTheirRounding) {
  // With the normal (0, 0, -1) the cosine is exactly one half, so diffuse 121 gives 60.5, a level
  // that lands on a tie.
  const float root3 = std::sqrt(3.0f);  // (root3, 0, -1) has length 2: its unit Z is -0.5
  struct Case {
    const char* name;
    TVectorS normal, light;
    uint8_t diffuse, ambient, lightness;
  };
  // The level is diffuse times the cosine plus ambient, and ambient alone when the cosine is
  // negative or a vector has no length. The sum is rounded once, halves to even: 60.5 + 75 = 135.5
  // becomes 136, whereas rounding 60.5 first would give 135. 200 + 100 = 300 is cut to 255.
  const Case cases[] = {
      {"turned away", {0, 0, -1}, {0, 0, 5}, 140, 75, 75},
      {"edge-on, d = 0", {1, 0, 0}, {0, 0, -3}, 140, 75, 75},
      {"facing the light", {0, 0, -1}, {0, 0, -5}, 140, 75, 215},
      {"limited to 255", {0, 0, -1}, {0, 0, -5}, 200, 100, 255},
      {"60.5 + 75 rounds to 136", {0, 0, -1}, {root3, 0, -1}, 121, 75, 136},
      {"60.5 alone rounds to 60", {0, 0, -1}, {root3, 0, -1}, 121, 0, 60},
      {"zero normal", {0, 0, 0}, {0, 0, -5}, 140, 75, 75},
      {"zero light vector", {0, 0, -1}, {0, 0, 0}, 140, 75, 75},
  };
  MessageRecorder messages;
  for (const Case& c : cases) {
    T3DWorld world;
    SetUpFrame(world, 16, 16);
    world.PhongPoly(15, 15, Uniform(c.normal, c.light), kHue, kSaturation, c.diffuse, c.ambient);
    const PixelSet changed = ChangedPixels(world.Bitmap);
    // The loop below checks only changed pixels and would pass on an empty set, so a triangle that
    // drew nothing has to fail here.
    ASSERT_GT(changed.size(), 40u) << c.name;
    for (const auto& [x, y] : changed) {
      ASSERT_EQ(world.Bitmap.Pixel(x, y), PixelOfLightness(c.lightness)) << c.name;
    }
  }
  EXPECT_TRUE(messages.Texts().empty());  // a vector without direction shows no message
}

TEST(PhongPoly, LightnessUsesTheLibrarysUnitVectorsAndDotProduct) {
  std::mt19937 random(99);
  std::uniform_real_distribution<float> component(-3.0f, 3.0f);
  for (int i = 0; i < 40; ++i) {
    const TVectorS normal{component(random), component(random), component(random)};
    const TVectorS light{component(random) * 50, component(random) * 50, component(random) * 50};
    // The expected cosine is formed in single precision with the library's own functions, and only
    // the level is computed in long double. A differently rounded cosine could move a level close
    // to a half to the neighbouring integer.
    const float d = DotProductS(UnitVectorS(normal), UnitVectorS(light));
    const long double level = std::nearbyint(140.0L * d + 75);
    // A negative cosine leaves ambient alone, here 75; without this branch the level would drop
    // below it.
    const uint8_t lightness = d >= 0 ? uint8_t(std::min(level, 255.0L)) : 75;
    T3DWorld world;
    SetUpFrame(world, 16, 16);
    world.PhongPoly(15, 15, Uniform(normal, light), kHue, kSaturation, 140, 75);
    // Pixel (5, 5) lies well inside the triangle, and as all steps are 0 it stands for the whole
    // of it.
    ASSERT_EQ(world.Bitmap.Pixel(5, 5), PixelOfLightness(lightness)) << i;
  }
}

TEST(PhongPoly, CoversThePixelsGouraudShadingCovers) {
  std::mt19937 random(5);
  std::uniform_real_distribution<float> position(-20.0f, 60.0f);
  std::uniform_int_distribution<int32_t> half(-40, 120);
  for (int i = 0; i < 60; ++i) {
    TPhongTriangle phong;
    TGouraudTriangle gouraud;
    for (int k = 0; k < 3; ++k) {
      // Even rounds use arbitrary positions; odd rounds use multiples of 0.5 from -20 to 60, where
      // corners and edges often fall exactly on rounding ties. Both ranges reach past all four
      // sides of the clip.
      const float x = i % 2 == 0 ? position(random) : float(half(random)) * 0.5f;
      const float y = i % 2 == 0 ? position(random) : float(half(random)) * 0.5f;
      phong[k] = Corner(x, y, {0.2f * k, 1, -1}, {3, -2.0f * k, -9});
      gouraud[k] = {x, y, 0x00C8C8C8};
    }
    T3DWorld phongWorld, gouraudWorld;
    SetUpFrame(phongWorld, 40, 40);
    SetUpFrame(gouraudWorld, 40, 40);
    // The clip ends at column 37 and row 33 inside a 40 x 40 frame, so a pixel drawn by just one
    // routine beyond the clip also shows up as a difference.
    phongWorld.PhongPoly(37, 33, phong, kHue, kSaturation, 140, 75);
    gouraudWorld.GouraudPoly(37, 33, gouraud);
    ASSERT_EQ(ChangedPixels(phongWorld.Bitmap), ChangedPixels(gouraudWorld.Bitmap)) << i;
  }
}

TEST(PhongPoly, SpanClippedOnTheLeftStartsWithTheCutOffSteps) {
  // Row 0 runs from xl = -3.5 to xr = 11.5 (w = 16, rw = 1/16 exactly) while
  // the normal's Y goes from 0 to 16: one exact step per column. Clipped, the
  // span starts Round(-3.5) = -4 columns in; moved right by 8 it is not
  // clipped, and its columns 8.. must repeat the clipped columns 0..11.
  auto triangle = [](float shift) {
    // The light is constant and the left corners share one normal, so along row 0 only the
    // normal's Y changes. Clipped column 0 should see Y = 4, a cosine of 1/sqrt(17) and level 109;
    // column 11 sees Y = 15 and level 84.
    const TVectorS light{0, 0, -1};
    return TPhongTriangle{Corner(-3.5f + shift, 0, {0, 0, -1}, light),
                          Corner(11.5f + shift, 0, {0, 16, -1}, light),
                          Corner(-3.5f + shift, 10, {0, 0, -1}, light)};
  };
  T3DWorld clipped, whole;
  SetUpFrame(clipped, 32, 16);
  SetUpFrame(whole, 32, 16);
  clipped.PhongPoly(31, 15, triangle(0.0f), kHue, kSaturation, 140, 75);
  whole.PhongPoly(31, 15, triangle(8.0f), kHue, kSaturation, 140, 75);
  for (int32_t x = 0; x <= 11; ++x) EXPECT_EQ(clipped.Bitmap.Pixel(x, 0), whole.Bitmap.Pixel(x + 8, 0)) << x;
  EXPECT_NE(clipped.Bitmap.Pixel(0, 0), clipped.Bitmap.Pixel(11, 0));  // a real gradient
  // Sixteen columns starting at -4 end at column 11, so column 12 must still be background.
  EXPECT_EQ(clipped.Bitmap.Pixel(12, 0), testing::kBackground);
}

TEST(PhongPoly, CloseLightGivesAGradientOnAFlatTriangle) {
  // One normal everywhere; the light sits just in front of corner 0, so the
  // interpolated light vectors turn across the triangle.
  const TVectorS normal{0, 0, -1};
  // Each light vector is the point (1, 1, -1) minus the corner, taken at depth 0. The cosine falls
  // from 1 at corner 0 to 1/sqrt(843), about 0.034, at corner 1, which takes the level from 215
  // down to about 80.
  TPhongTriangle triangle = {Corner(1, 1, normal, {0, 0, -1}), Corner(30, 2, normal, {-29, -1, -1}),
                             Corner(2, 30, normal, {-1, -29, -1})};
  T3DWorld world;
  SetUpFrame(world, 32, 32);
  world.PhongPoly(31, 31, triangle, kHue, kSaturation, 140, 75);
  const uint32_t nearCorner = world.Bitmap.Pixel(2, 2);
  EXPECT_NE(nearCorner, testing::kBackground);
  EXPECT_NE(world.Bitmap.Pixel(20, 5), nearCorner);
}

TEST(PhongPoly, FarCornersEndQuicklyAndWriteOnlyInsideTheClip) {
  constexpr float inf = std::numeric_limits<float>::infinity();
  constexpr float nan = std::numeric_limits<float>::quiet_NaN();
  const TVectorS n{0, 0.3f, -1}, l{1, 2, -20};
  // Each row holds x, y of three corners. At -1e30 adding 1 leaves a float unchanged, so a walk
  // going row by row from such a corner would never reach the frame.
  const float corners[][6] = {
      {10, -1e30f, 30, 20, 5, 30},         {10, -1e25f, -4e24f, -5e24f, 5, 30},
      {-3e38f, -3e38f, 3e38f, 1, 5, 3e38f},
      {1e9f, 5, -1e9f, 6, 10, 1e9f},       {-1e12f, -2e7f, 40, 10, 2, 2e7f},
      {inf, 1, 5, 20, 30, 25},             {nan, 1, 5, 20, 30, 25},
      {65536.5f, 65536.5f, -65536.5f, 65536.5f, 0, -65536.5f},
  };
  MessageRecorder messages;
  for (const auto& c : corners) {
    T3DWorld world;
    SetUpFrame(world, 40, 40);
    world.PhongPoly(30, 25, {Corner(c[0], c[1], n, l), Corner(c[2], c[3], n, l), Corner(c[4], c[5], n, l)},
                    kHue, kSaturation, 140, 75);
    // The frame is larger than the clip, so columns 31 to 39 and rows 26 to 39 catch writes past
    // its right and bottom limits.
    EXPECT_EQ(CountChangedOutside(world.Bitmap, 30, 25), 0);
  }
  EXPECT_TRUE(messages.Texts().empty());
}

class PhongFaceTest : public ::testing::Test {
 protected:
  // A quad with its own normals, the light in front of it, drawn at level 2.
  void SetUp() override {
    SetUpFrame(world, 24, 24);
    world.SetSuperSample(2);
    world.LightPos = {5, -3, -40};
    world.Diffuse = 140;
    world.Ambient = 75;
    auto model = std::make_unique<T3DModel>();
    // Output-frame coordinates; level 2 doubles them on the 48 x 48 enlarged frame.
    const float screen[4][2] = {{2.5f, 1.0f}, {21.0f, 3.3f}, {19.0f, 22.0f}, {1.0f, 18.5f}};
    for (int i = 0; i < 4; ++i) {
      TVertex v;
      v.Position = {double(i), double(i * i), 1.0};
      v.Normal = {0.1 * i, -0.2, -1.0};
      v.ScreenX = screen[i][0];
      v.ScreenY = screen[i][1];
      model->Vertices.push_back(v);
    }
    TFace face;
    face.Vertices = {0, 1, 2, 3};
    face.Hue = kHue;
    face.Saturation = kSaturation;
    // An arbitrary marker that lets a test see whether drawing overwrites the face's stored
    // lightness.
    face.Lightness = 9;
    model->Faces.push_back(face);
    world.Models.push_back(std::move(model));
  }

  // Builds the corner PhongFace is expected to pass on: screen position times the factor 2, and
  // the vector from the vertex to the light. The subtraction comes before the narrowing to single
  // precision, since the frames are compared exactly.
  TPhongVertex CornerOf(int index) const {
    const TVertex& v = world.Models[0]->Vertices[size_t(index)];
    return {float(2 * v.ScreenX), float(2 * v.ScreenY), VectorToSingle(v.Normal),
            VectorToSingle(SubVectors(world.LightPos, v.Position))};
  }

  T3DWorld world;
};

TEST_F(PhongFaceTest, DrawsTheFanOnTheEnlargedFrame) {
  world.PhongFace(0, 0);

  T3DWorld expected;
  SetUpFrame(expected, 24, 24);
  expected.SetSuperSample(2);
  expected.PhongPoly(47, 47, {CornerOf(0), CornerOf(1), CornerOf(2)}, kHue, kSaturation, 140, 75);
  // The second triangle takes its corners as 0, 3, 2, so both run from vertex 0 to vertex 2 along
  // the shared diagonal.
  expected.PhongPoly(47, 47, {CornerOf(0), CornerOf(3), CornerOf(2)}, kHue, kSaturation, 140, 75);
  EXPECT_TRUE(SameFrames(*world.SuperBitmap(), *expected.SuperBitmap()));
  // Two blank frames would also compare equal. The quad covers about 335 output pixels, or some
  // 1340 enlarged ones, so 1000 leaves room for edge rounding.
  EXPECT_GT(ChangedPixels(*world.SuperBitmap(), 0).size(), 1000u);  // a new enlarged frame is all zero
  EXPECT_EQ(world.Models[0]->Faces[0].Lightness, 9);  // neither read nor written
}

TEST_F(PhongFaceTest, GuardMessages) {
  MessageRecorder messages;
  // A negative vertex index gives the first message; the call after it names a second face, which
  // the model does not have, and gives the second.
  world.Models[0]->Faces[0].Vertices = {0, 1, 2, -1};
  world.PhongFace(0, 0);
  world.PhongFace(0, 1);
  const TVectorS n{0, 0, -1};
  // The enlarged frame has rows 0 to 47. Two corners lie at y = 60 so that the triangle really
  // extends to row 48 instead of ending before the bad limit matters.
  world.PhongPoly(47, 48, {Corner(1, 1, n, n), Corner(40, 60, n, n), Corner(2, 60, n, n)}, kHue,
                  kSaturation, 140, 75);  // row 48 is past the row table
  world.Models[0]->Faces[0].Vertices = {0, 1};
  world.PhongFace(0, 0);  // fewer than three vertices: nothing, quietly
  const std::vector<std::string> expected = {"Exception in World PhongFace Method",
                                             "Exception in World PhongFace Method",
                                             "Exception in World PhongPoly Method"};
  // Comparing the whole list checks order and number too, so a message from the two-vertex face
  // would fail the test.
  EXPECT_EQ(messages.Texts(), expected);
}

}  // namespace
}  // namespace world3d
