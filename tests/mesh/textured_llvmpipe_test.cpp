// A textured plane seen at a grazing angle, drawn by the mesh renderer and
// by llvmpipe (through OSMesa, support/gl_reference.h) with the same
// texture levels read GL_LINEAR_MIPMAP_LINEAR through the same camera: both
// filter the stored 8-bit values (no sRGB decoding), so where both cover a
// pixel their colours may differ only by how each picks the level of detail
// (ours per pixel from the exact derivatives, llvmpipe by its own rule) and
// rounds the weights. The mean difference per channel over the pixels both
// cover, away from the plane's edges, and its 99th percentile are bounded.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "camera_to_gl.h"
#include "mesh_shapes.h"
#include "support/gl_reference.h"
#include "world3d/texture.h"

namespace world3d {
namespace {

constexpr int32_t kWidth = 320, kHeight = 240, kTextureSide = 256;

// A plane in z = 0, x in [-1, 1], y in [-3, 3], front to +Z, its texture
// repeated 2 x 6 times (one image a world unit), white.
TTriangleMeshData Plane(std::shared_ptr<const TTexture> texture) {
  TTriangleMeshData d;
  d.Positions = {{-1, -3, 0}, {1, -3, 0}, {1, 3, 0}, {-1, 3, 0}};
  d.Indices = {0, 1, 2, 0, 2, 3};
  d.TexCoords = {{0, 0}, {2, 0}, {2, 6}, {0, 6}};
  d.Color = 0xFFFFFF;
  d.Materials.push_back({"plane", "", std::move(texture)});
  return d;
}

TTextureData Noise() {
  std::mt19937 random(11);
  TTextureData image{kTextureSide, kTextureSide,
                     std::vector<uint8_t>(std::size_t(kTextureSide) * kTextureSide * 4)};
  for (std::size_t k = 0; k < image.Pixels.size(); ++k) {
    image.Pixels[k] = k % 4 == 3 ? 255 : uint8_t(random());
  }
  return image;
}

// Squares of 16 texels, black and white.
TTextureData Checker() {
  TTextureData image{kTextureSide, kTextureSide,
                     std::vector<uint8_t>(std::size_t(kTextureSide) * kTextureSide * 4)};
  for (int32_t y = 0; y < kTextureSide; ++y) {
    for (int32_t x = 0; x < kTextureSide; ++x) {
      uint8_t* t = &image.Pixels[(std::size_t(y) * kTextureSide + std::size_t(x)) * 4];
      const uint8_t c = ((x / 16) + (y / 16)) % 2 ? 255 : 0;
      t[0] = t[1] = t[2] = c;
      t[3] = 255;
    }
  }
  return image;
}

struct Difference {
  int64_t pixels = 0;  // covered by both, away from the edges
  double mean = 0;     // per channel
  int p99 = 0;         // of the largest channel difference per pixel
};

Difference Compare(const TTexture& texture, const TMeshCamera& cam) {
  const std::shared_ptr<const TTexture> held(&texture, [](const TTexture*) {});
  auto mesh = mesh_test::Make(Plane(held));
  TMeshRenderer r;
  r.AddMesh(mesh);
  r.Camera = cam;
  r.Shading = TMeshShading::Flat;
  r.Ambient = 255;  // the full level everywhere: the texel's colour, as GL_MODULATE by white
  r.Diffuse = 0;
  mesh_test::Frame ours = mesh_test::Draw(r, kWidth, kHeight);

  std::vector<testing::ReferenceTexturedTriangle> triangles;
  for (std::size_t t = 0; t < mesh->TriangleCount(); ++t) {
    testing::ReferenceTexturedTriangle tri;
    for (int k = 0; k < 3; ++k) {
      const uint32_t v = mesh->Indices()[3 * t + k];
      tri.Corners[k] = mesh_test::CameraSpace(cam, mesh->Positions()[v]);
      tri.TexCoords[k] = {mesh->TexCoords()[v].U, mesh->TexCoords()[v].V};
    }
    triangles.push_back(tri);
  }
  std::vector<gl::TextureLevel> levels;
  for (int32_t l = 0; l < texture.Levels(); ++l) {
    levels.push_back({texture.LevelWidth(l), texture.LevelHeight(l), texture.LevelPixels(l)});
  }
  testing::GLReference gl(kWidth, kHeight);
  const std::vector<uint8_t>& theirs =
      gl.DrawTextured(triangles, levels, mesh_test::GLProjection(cam, kWidth, kHeight));

  // Inside: the pixel and its eight neighbours covered by both renderers.
  const auto covered = [&](int32_t x, int32_t y) {
    const std::size_t i = std::size_t(y) * kWidth + std::size_t(x);
    return ours.alpha[i] != 0 && theirs[4 * i + 3] != 0;
  };
  Difference out;
  int64_t sum = 0;
  std::vector<int> largest;
  for (int32_t y = 1; y + 1 < kHeight; ++y) {
    for (int32_t x = 1; x + 1 < kWidth; ++x) {
      bool inside = true;
      for (int32_t dy = -1; dy <= 1; ++dy) {
        for (int32_t dx = -1; dx <= 1; ++dx) inside = inside && covered(x + dx, y + dy);
      }
      if (!inside) continue;
      const uint8_t* mine = ours.color.ScanLine(y) + 4 * x;  // blue, green, red
      const uint8_t* gl = &theirs[4 * (std::size_t(y) * kWidth + std::size_t(x))];
      int worst = 0;
      for (int c = 0; c < 3; ++c) {
        const int d = std::abs(int(mine[2 - c]) - int(gl[c]));
        sum += d;
        worst = std::max(worst, d);
      }
      largest.push_back(worst);
      ++out.pixels;
    }
  }
  if (out.pixels == 0) return out;
  out.mean = double(sum) / double(3 * out.pixels);
  std::sort(largest.begin(), largest.end());
  out.p99 = largest[std::size_t(double(largest.size() - 1) * 0.99)];
  return out;
}

TEST(TexturedLlvmpipe, AGrazingPlaneMatchesWithinMeasuredBounds) {
  // The view axis 80 degrees from the plane's normal, 4 units from its
  // centre: the near edge is minified about 1.2 times, the far one some 2^5
  // times across its depth, so every level from 0 to 5 is read.
  const double angle = 80.0 * 3.14159265358979323846 / 180.0;
  const TMeshCamera cam = mesh_test::LookAt({0, 4 * std::sin(angle), 4 * std::cos(angle)},
                                            {0, 0, 0}, kWidth, kHeight, 250.0, 0.05);
  struct Case {
    const char* name;
    TTextureData image;
    double meanBound;  // per channel, in levels of 255
    int p99Bound;
  };
  // Measured with llvmpipe of Mesa 22.3: noise 0.66 a channel on average,
  // 3 at the 99th percentile; checker 0.68 and 5. The bounds leave a margin
  // for other llvmpipe versions. What they catch, measured the same way: the
  // level half a level off (GL_TEXTURE_LOD_BIAS 0.5) gives 4.5 and 26 (noise),
  // 10.2 and 40 (checker); one level off, 7.6 to 22.7 on average; filtering
  // in linear light (GL_SRGB8_ALPHA8) 69.5 and 73 (noise).
  Case cases[] = {{"noise", Noise(), 1.5, 8}, {"checker", Checker(), 1.5, 8}};
  for (Case& c : cases) {
    const auto texture = TTexture::Make(std::move(c.image));
    const Difference d = Compare(*texture, cam);
    std::printf("%s: %lld pixels, mean difference %.3f a channel, 99th percentile %d\n", c.name,
                (long long)d.pixels, d.mean, d.p99);
    EXPECT_GT(d.pixels, 10000) << c.name;
    EXPECT_LE(d.mean, c.meanBound) << c.name;
    EXPECT_LE(d.p99, c.p99Bound) << c.name;
  }
}

}  // namespace
}  // namespace world3d
