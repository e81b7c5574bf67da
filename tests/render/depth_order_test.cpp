// Render in depth order (Order = DepthOrder, drawn by the mesh renderer):
// faces that cross meet along their line of intersection, a convex mesh
// looks as painter's ordering draws it, the near plane cuts faces sample by
// sample and nothing of a face's plane behind the camera is drawn, the
// surface readout gives each pixel's depth, face and coverage, the picture
// does not depend on the thread count, and a face that cannot be drawn is
// left out with its message.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "depth_scenes.h"
#include "support/message_recorder.h"
#include "world3d/builders.h"
#include "world3d/world.h"

namespace world3d {
namespace {

using testing::AddFaces;
using testing::FaceColour;
using testing::SetShading;
using testing::SetUpDepthWorld;
using testing::Shading;

const Shading kShadings[] = {Shading::Flat, Shading::Gouraud, Shading::Phong};

const char* NameOf(Shading shading) {
  return shading == Shading::Flat ? "flat" : shading == Shading::Gouraud ? "Gouraud" : "Phong";
}

// Two 120 x 120 squares through (0, 0, 100), tilted 26.6 degrees either way
// about the vertical: z = 100 + x / 2 (hue 0) and z = 100 - x / 2 (hue 128).
// They cross in the line x = 0, which the camera sees as column 32 of the
// 64 x 64 frame: left of it the rising one is nearer, right of it the other.
TEST(DepthOrder, CrossingFacesMeetAlongTheirLineOfIntersection) {
  const std::vector<TVector> rising{{-60, -60, 70}, {60, -60, 130}, {60, 60, 130}, {-60, 60, 70}};
  const std::vector<TVector> falling{{-60, -60, 130}, {60, -60, 70}, {60, 60, 70}, {-60, 60, 130}};
  for (const Shading shading : kShadings) {
    for (const uint8_t level : {0, 2}) {
      for (const bool risingFirst : {true, false}) {
        SCOPED_TRACE(std::string(NameOf(shading)) + ", level " + std::to_string(level) +
                     (risingFirst ? ", rising face first" : ", falling face first"));
        T3DWorld world;
        SetUpDepthWorld(world, 64, 64, 64);
        world.SetSuperSample(level);
        world.BackfaceCulling = false;
        world.Order = DepthOrder;
        world.KeepSurface = true;
        if (risingFirst) {
          AddFaces(world, {rising, falling}, {0, 128}, false);
        } else {
          AddFaces(world, {falling, rising}, {128, 0}, false);
        }
        SetShading(world, shading);
        world.Render();
        const int32_t risingFace = risingFirst ? 0 : 1;
        for (int32_t y = 8; y < 56; ++y) {
          for (int32_t x = 0; x < 64; ++x) {
            const int32_t shown = world.Surface().FaceIndex[std::size_t(y) * 64 + std::size_t(x)];
            ASSERT_EQ(shown, x < 32 ? risingFace : 1 - risingFace) << "pixel " << x << ", " << y;
          }
        }
      }
    }
  }
}

// A geodesic sphere seen from outside, the same in either order but for
// the rasterisers' rules along its outline and a channel's level or two
// where the colour passed through RGB: the camera, the light and the
// colours reach the mesh renderer as the world has them.
TEST(DepthOrder, ConvexMeshIsDrawnAsPaintersOrderingDrawsIt) {
  for (const bool phong : {false, true}) {
    for (const uint8_t level : {0, 2}) {
      SCOPED_TRACE(std::string(phong ? "Phong" : "Gouraud") + ", level " + std::to_string(level));
      std::vector<uint32_t> frames[2];
      for (const TDrawingOrder order : {PainterOrder, DepthOrder}) {
        T3DWorld world;
        SetUpDepthWorld(world, 96, 96, 120);
        world.SetSuperSample(level);
        world.Diffuse = 127;
        world.Ambient = 40;
        world.Phong = phong;
        world.Order = order;
        world.Models.push_back(std::make_unique<T3DModel>());
        BuildGeoSphere(world.Models[0].get(), Icosahedron, 2, 40.0, 0x3080C0, true, false);
        world.Models[0]->Translate({5, -3, 150});
        world.Render();
        frames[order] = testing::PixelsOf(world.Bitmap);
      }
      // Inside the outline (a pixel and its four neighbours covered in
      // both), the channels a level or two apart on average; along it,
      // which pixels the rules take.
      auto covered = [&](int32_t x, int32_t y) {
        const std::size_t i = std::size_t(y) * 96 + std::size_t(x);
        return (frames[PainterOrder][i] & 0xFFFFFFu) != 0 && (frames[DepthOrder][i] & 0xFFFFFFu) != 0;
      };
      int64_t inside = 0, outline = 0, sum = 0;
      for (int32_t y = 1; y + 1 < 96; ++y) {
        for (int32_t x = 1; x + 1 < 96; ++x) {
          const std::size_t i = std::size_t(y) * 96 + std::size_t(x);
          const uint32_t painter = frames[PainterOrder][i] & 0xFFFFFFu;
          const uint32_t depth = frames[DepthOrder][i] & 0xFFFFFFu;
          outline += (painter == 0) != (depth == 0);
          if (!(covered(x, y) && covered(x - 1, y) && covered(x + 1, y) && covered(x, y - 1) &&
                covered(x, y + 1))) {
            continue;
          }
          ++inside;
          for (int shift : {0, 8, 16}) {
            sum += std::abs(int64_t(painter >> shift & 0xFF) - int64_t(depth >> shift & 0xFF));
          }
        }
      }
      EXPECT_GT(inside, 3000);
      EXPECT_LT(outline * 20, inside) << outline << " pixels covered in one order only";
      EXPECT_LT(sum, 4 * 3 * inside) << "mean channel difference " << double(sum) / (3 * inside);
    }
  }
}

// A floor from behind the camera (z = -50) to z = 400, 20 units below the
// eye: its part at or beyond Near is drawn, down to the bottom row, and
// nothing above the horizon (row 32), where painter's ordering draws the
// projection of its corners behind the camera. A face seen exactly edge-on
// (its plane through the eye) draws nothing.
TEST(DepthOrder, NearPlaneCutsAndNothingBehindTheCameraIsDrawn) {
  const std::vector<TVector> floor{{-100, 20, -50}, {100, 20, -50}, {100, 20, 400}, {-100, 20, 400}};
  const std::vector<TVector> edgeOn{{-50, 0, 50}, {50, 0, 50}, {50, 0, 300}, {-50, 0, 300}};
  for (const Shading shading : kShadings) {
    for (const uint8_t level : {0, 2}) {
      SCOPED_TRACE(std::string(NameOf(shading)) + ", level " + std::to_string(level));
      T3DWorld world;
      SetUpDepthWorld(world, 64, 64, 64);
      world.Camera.Near = 10;
      world.Camera.SetupFrustum();
      world.SetSuperSample(level);
      world.BackfaceCulling = false;
      world.Order = DepthOrder;
      world.KeepSurface = true;
      AddFaces(world, {floor, edgeOn}, {0, 128}, false);
      SetShading(world, shading);
      testing::MessageRecorder messages;
      world.Render();
      EXPECT_TRUE(messages.Texts().empty());
      const TSurface& surface = world.Surface();
      for (int32_t y = 0; y < 64; ++y) {
        for (int32_t x = 0; x < 64; ++x) {
          const std::size_t at = std::size_t(y) * 64 + std::size_t(x);
          if (y < 32) {
            ASSERT_EQ(world.Bitmap.Pixel(x, y), 0u) << "pixel " << x << ", " << y;
            ASSERT_EQ(surface.Alpha[at], 0) << "pixel " << x << ", " << y;
          }
          if (surface.Alpha[at] > 0) {
            ASSERT_GE(surface.Depth[at], 10.0f * (1 - 1e-6f)) << "pixel " << x << ", " << y;
            ASSERT_EQ(surface.FaceIndex[at], 0) << "pixel " << x << ", " << y;
          }
        }
      }
      // Row 40 sees the floor at z = 20 x 64 / 8.5 = 150.6 at its centre
      // (the nearest of its samples while supersampling, 3 % nearer), and
      // the bottom row at z = 20 x 64 / 31.5 = 40.6.
      for (const int32_t y : {40, 63}) {
        EXPECT_EQ(surface.FaceIndex[std::size_t(y) * 64 + 32], 0) << "row " << y;
        // The red of hue 0 at lightness 128, within a level (the weights
        // of equal corner colours need not sum to exactly one).
        EXPECT_NEAR(int32_t(world.Bitmap.Pixel(32, y) >> 16 & 0xFF), 255, 1) << "row " << y;
        const double z = 20.0 * 64 / (y + 0.5 - 32);
        EXPECT_NEAR(surface.Depth[std::size_t(y) * 64 + 32], z, z * 0.05) << "row " << y;
      }
    }
  }
}

// A cube of edge 35.9375 whose front face lies at z = 100, head-on: its
// left edge falls on output column 20.5 (target column 41 at 2 x 2), so
// pixel 20 has half its samples covered.
class SurfaceReadout : public ::testing::TestWithParam<Shading> {
 protected:
  static constexpr double kHalfEdge = 17.96875;

  void SetUp() override {
    SetUpDepthWorld(world_, 64, 64, 64);
    world_.Order = DepthOrder;
    world_.KeepSurface = true;
    world_.Models.push_back(std::make_unique<T3DModel>());
    BuildPlatonicSolid(world_.Models[0].get(), Cube, 0x40A040, 2 * kHalfEdge, false);
    world_.Models[0]->Translate({0, 0, 100 + kHalfEdge});
    SetShading(world_, GetParam());
    const auto& faces = world_.Models[0]->Faces;
    for (std::size_t f = 0; f < faces.size(); ++f) {
      if (faces[f].Center.Z < faces[front_].Center.Z) front_ = int32_t(f);
    }
  }

  std::size_t At(int32_t x, int32_t y) const { return std::size_t(y) * 64 + std::size_t(x); }

  T3DWorld world_;
  int32_t front_ = 0;
};

TEST_P(SurfaceReadout, DepthFaceAndCoverageOfEachPixel) {
  for (const uint8_t level : {0, 2}) {
    SCOPED_TRACE("level " + std::to_string(level));
    world_.SetSuperSample(level);
    world_.Render();
    const TSurface& surface = world_.Surface();
    ASSERT_EQ(surface.Width, 64);
    ASSERT_EQ(surface.Height, 64);
    for (const auto* values : {&surface.ModelIndex, &surface.FaceIndex}) {
      ASSERT_EQ(values->size(), 64u * 64u);
    }
    ASSERT_EQ(surface.Depth.size(), 64u * 64u);
    ASSERT_EQ(surface.Alpha.size(), 64u * 64u);

    // The centre: the front face at distance 100.
    EXPECT_NEAR(surface.Depth[At(32, 32)], 100.0f, 1e-4f);
    EXPECT_EQ(surface.ModelIndex[At(32, 32)], 0);
    EXPECT_EQ(surface.FaceIndex[At(32, 32)], front_);
    EXPECT_EQ(surface.Alpha[At(32, 32)], 255);
    // A corner of the frame: nothing.
    EXPECT_EQ(surface.Depth[At(0, 0)], std::numeric_limits<float>::infinity());
    EXPECT_EQ(surface.ModelIndex[At(0, 0)], -1);
    EXPECT_EQ(surface.FaceIndex[At(0, 0)], -1);
    EXPECT_EQ(surface.Alpha[At(0, 0)], 0);
    // Across the left edge: empty, half (2 of 4 samples: 127.5, to even
    // 128) or, at level 0, the pixel whose centre the edge passes (20.5:
    // covered), and whole.
    EXPECT_EQ(surface.Alpha[At(19, 32)], 0);
    EXPECT_EQ(surface.Alpha[At(20, 32)], level == 0 ? 255 : 128);
    EXPECT_EQ(surface.FaceIndex[At(20, 32)], front_);
    EXPECT_NEAR(surface.Depth[At(20, 32)], 100.0f, 1e-4f);
    EXPECT_EQ(surface.Alpha[At(21, 32)], 255);
  }
}

INSTANTIATE_TEST_SUITE_P(Shadings, SurfaceReadout,
                         ::testing::Values(Shading::Flat, Shading::Gouraud, Shading::Phong),
                         [](const auto& info) { return std::string(NameOf(info.param)); });

TEST(SurfaceKept, OnlyByADepthTestedSolidFrameThatAsks) {
  struct Case {
    std::string name;
    TDrawingOrder order;
    bool keep;
    bool wireframe;
    bool filled;
  };
  const Case cases[] = {
      {"depth test, kept", DepthOrder, true, false, true},
      {"painter's ordering", PainterOrder, true, false, false},
      {"not asked for", DepthOrder, false, false, false},
      {"wireframe", DepthOrder, true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    T3DWorld world;
    SetUpDepthWorld(world, 16, 12, 16);
    AddFaces(world, {{{-5, -5, 50}, {5, -5, 50}, {0, 5, 50}}}, {0}, false);
    world.BackfaceCulling = false;
    world.Order = DepthOrder;
    world.KeepSurface = true;
    world.Render();  // a filled readout from before must not linger
    world.Order = c.order;
    world.KeepSurface = c.keep;
    world.Wireframe = c.wireframe;
    world.Render();
    const TSurface& surface = world.Surface();
    EXPECT_EQ(surface.Width, c.filled ? 16 : 0);
    EXPECT_EQ(surface.Height, c.filled ? 12 : 0);
    EXPECT_EQ(surface.Depth.size(), c.filled ? 16u * 12u : 0u);
    EXPECT_EQ(surface.Alpha.size(), c.filled ? 16u * 12u : 0u);
  }
}

// A face naming a vertex that is not there is left out with the message
// its drawing routine shows in painter's ordering; the other is drawn. The
// same frame and surface for any thread count.
TEST(DepthOrder, AFaceThatCannotBeDrawnIsLeftOutWithItsMessage) {
  std::vector<uint32_t> frames[3];
  for (const int32_t threads : {1, 2, 3}) {
    T3DWorld world;
    SetUpDepthWorld(world, 32, 32, 32);
    world.Threads = threads;
    world.BackfaceCulling = false;
    world.Order = DepthOrder;
    world.KeepSurface = true;
    AddFaces(world, {{{-5, -5, 50}, {5, -5, 50}, {0, 5, 50}}, {{-9, -9, 60}, {9, -9, 60}, {0, 9, 60}}},
             {0, 128}, false);
    world.Models[0]->Faces[0].Vertices[2] = 9999;
    testing::MessageRecorder messages;
    world.Render();
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{"Exception in World FlatFace Method"});
    EXPECT_EQ(world.Surface().FaceIndex[16 * 32 + 16], 1);
    frames[threads - 1] = testing::PixelsOf(world.Bitmap);
  }
  EXPECT_EQ(frames[0], frames[1]);
  EXPECT_EQ(frames[0], frames[2]);
}

}  // namespace
}  // namespace world3d
