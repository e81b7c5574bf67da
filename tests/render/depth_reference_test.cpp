// The depth order against an independent reference: a torus, tilted so that
// its near side hides part of its far side and of its hole, drawn by us with
// Order = DepthOrder (the mesh renderer: GL's sample rules, 8 sub-pixel
// bits) and by Mesa's llvmpipe with GL_DEPTH_TEST / GL_LESS through the same
// projection (llvmpipe's faces coloured by their numbers), in a 400 x 400
// frame. Each pixel shows the same face in both (when written, all of the
// 40,000-odd the torus covers); at most one in 10,000 may differ, each
// beside an edge of the reference, where two faces meet (a corner rounded
// to the sub-pixel grid a hair differently, or depths equal to float
// precision).
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "depth_scenes.h"
#include "support/gl_reference.h"
#include "world3d/world.h"

namespace world3d {
namespace {

constexpr int32_t kSide = 400;
constexpr int32_t kFocal = 400;
constexpr double kNear = 1.0;
constexpr double kFar = 10000.0;

// A torus about the camera-space Y axis turned 0.9 radians about X, centred
// 260 units ahead: `rings` x `sides` planar quads wound outward.
std::vector<std::vector<TVector>> TorusFaces(int rings, int sides) {
  const double major = 60.0, minor = 25.0, tilt = 0.9;
  auto point = [&](int i, int j) {
    const double theta = 2 * M_PI * i / rings, phi = 2 * M_PI * j / sides;
    const double radius = major + minor * std::cos(phi);
    const TVector p{radius * std::cos(theta), minor * std::sin(phi), radius * std::sin(theta)};
    return TVector{p.X, p.Y * std::cos(tilt) - p.Z * std::sin(tilt),
                   260 + p.Y * std::sin(tilt) + p.Z * std::cos(tilt)};
  };
  std::vector<std::vector<TVector>> faces;
  for (int i = 0; i < rings; ++i) {
    for (int j = 0; j < sides; ++j) {
      faces.push_back({point(i, j), point(i, j + 1), point(i + 1, j + 1), point(i + 1, j)});
    }
  }
  return faces;
}

// Our camera as an OpenGL projection (column-major), camera space in:
// column = f x / z + cx and row = f y / z + cy as PerspectiveProject has
// them, clip Y = +W the top row, depth increasing with z from Near to Far.
std::array<float, 16> Projection(double centreX, double centreY) {
  const double f = kFocal, w = kSide, h = kSide;
  return {float(2 * f / w), 0, 0, 0,
          0, float(-2 * f / h), 0, 0,
          float(2 * centreX / w - 1), float(1 - 2 * centreY / h), float((kFar + kNear) / (kFar - kNear)), 1,
          0, 0, float(-2 * kFar * kNear / (kFar - kNear)), 0};
}

TEST(DepthReference, TorusEqualsLlvmpipeAwayFromEdges) {
  const auto faces = TorusFaces(16, 8);
  std::vector<uint8_t> hues;
  for (std::size_t f = 0; f < faces.size(); ++f) hues.push_back(uint8_t(f * 37 % 256));

  T3DWorld world;
  testing::SetUpDepthWorld(world, kSide, kSide, kFocal);
  world.Camera.Near = kNear;
  world.Camera.Far = kFar;
  world.Camera.SetupFrustum();
  world.Order = DepthOrder;
  world.KeepSurface = true;
  testing::AddFaces(world, faces, hues, true);  // Gouraud: the fan (0, 1, 2), (0, 2, 3)
  world.Render();
  const TSurface& surface = world.Surface();
  ASSERT_EQ(surface.FaceIndex.size(), std::size_t(kSide) * kSide);

  std::vector<testing::ReferenceTriangle> triangles;
  for (std::size_t f = 0; f < faces.size(); ++f) {
    // The face's number plus one in red and green: its colour names it.
    const std::array<uint8_t, 4> rgba{uint8_t((f + 1) & 0xFF), uint8_t((f + 1) >> 8), 0, 255};
    for (int k = 1; k + 1 < 4; ++k) {
      testing::ReferenceTriangle t;
      for (int c = 0; c < 3; ++c) {
        const TVector& p = faces[f][c == 0 ? 0 : k + c - 1];
        t.Corners[c] = {float(p.X), float(p.Y), float(p.Z)};
      }
      t.Color = rgba;
      triangles.push_back(t);
    }
  }
  testing::GLReference reference(kSide, kSide);
  const std::vector<uint8_t>& pixels =
      reference.Draw(triangles, Projection(world.Camera.CenterX, world.Camera.CenterY));
  auto referenceAt = [&](int32_t x, int32_t y) {
    const std::size_t at = 4 * (std::size_t(y) * kSide + std::size_t(x));
    return uint32_t(pixels[at]) << 16 | uint32_t(pixels[at + 1]) << 8 | uint32_t(pixels[at + 2]);
  };
  // The face llvmpipe shows, from its colour; -1 where none is.
  auto referenceFace = [&](int32_t x, int32_t y) {
    const uint32_t rgb = referenceAt(x, y);
    return int32_t(((rgb >> 16) & 0xFF) | (rgb & 0xFF00)) - 1;
  };
  auto onEdge = [&](int32_t x, int32_t y) {
    for (int32_t dy = -1; dy <= 1; ++dy) {
      for (int32_t dx = -1; dx <= 1; ++dx) {
        const int32_t nx = x + dx, ny = y + dy;
        if (nx < 0 || ny < 0 || nx >= kSide || ny >= kSide) continue;
        if (referenceAt(nx, ny) != referenceAt(x, y)) return true;
      }
    }
    return false;
  };

  int64_t covered = 0, differing = 0;
  for (int32_t y = 0; y < kSide; ++y) {
    for (int32_t x = 0; x < kSide; ++x) {
      const int32_t ours = surface.FaceIndex[std::size_t(y) * kSide + std::size_t(x)];
      const int32_t theirs = referenceFace(x, y);
      covered += theirs >= 0;
      if (ours == theirs) continue;
      ++differing;
      EXPECT_TRUE(onEdge(x, y)) << "pixel " << x << ", " << y << ": ours face " << ours
                                << ", llvmpipe's " << theirs;
    }
  }
  EXPECT_GT(covered, kSide * kSide / 8);  // the torus fills a good part of the frame
  EXPECT_LE(differing * 10000, covered) << differing << " pixels differ";
}

}  // namespace
}  // namespace world3d
