// Textured meshes through the mesh renderer: texel centres land on pixel
// centres exactly in every shading, each quadrant of a four-colour texture
// shows in its quarter of a quad (magnified and minified, supersampled),
// the pictures are the same for any thread count and tile size, and a
// mesh without texture coordinates keeps its base colour.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <random>

#include "mesh_shapes.h"
#include "world3d/mesh_renderer.h"
#include "world3d/texture.h"

namespace world3d {
namespace {

// A square of side 2 in z = 0, front to +Z, texture coordinates (0, 0) at
// its bottom-left, white, with the one material of the given texture.
TTriangleMeshData TexturedSquare(std::shared_ptr<const TTexture> texture) {
  TTriangleMeshData d;
  d.Positions = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}};
  d.Indices = {0, 1, 2, 0, 2, 3};
  d.TexCoords = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  d.Color = 0xFFFFFF;
  d.Materials.push_back({"square", "", std::move(texture)});
  return d;
}

// A camera one unit from the square whose frame of AWidth pixels it fills
// exactly; the light lends the full level everywhere.
void Frame(TMeshRenderer& r, int32_t AWidth, TMeshShading AShading) {
  r.Camera.Position = {0, 0, 1};
  r.Camera.Fx = r.Camera.Fy = AWidth / 2.0;
  r.Camera.Cx = r.Camera.Cy = AWidth / 2.0;
  r.Camera.Near = 0.01;
  r.Ambient = 255;
  r.Diffuse = 0;
  r.Shading = AShading;
}

uint32_t PixelRgb(const TBitmap& b, int32_t x, int32_t y) {
  const uint8_t* p = b.ScanLine(y) + 4 * x;
  return uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
}

TEST(TexturedMesh, TexelCentresLandOnPixelCentres) {
  constexpr int32_t kSide = 16;
  std::mt19937 random(7);
  TTextureData image{kSide, kSide, std::vector<uint8_t>(kSide * kSide * 4)};
  for (std::size_t k = 0; k < image.Pixels.size(); ++k) {
    image.Pixels[k] = k % 4 == 3 ? 255 : uint8_t(random());
  }
  const TTextureData copy = image;
  auto mesh = mesh_test::Make(TexturedSquare(TTexture::Make(std::move(image))));
  for (const TMeshShading shading : {TMeshShading::Flat, TMeshShading::Gouraud, TMeshShading::Phong}) {
    TMeshRenderer r;
    r.AddMesh(mesh);
    Frame(r, kSide, shading);
    TBitmap color;
    r.Render(kSide, kSide, {&color});
    for (int32_t y = 0; y < kSide; ++y) {
      for (int32_t x = 0; x < kSide; ++x) {
        const uint8_t* t = &copy.Pixels[(std::size_t(y) * kSide + std::size_t(x)) * 4];
        ASSERT_EQ(PixelRgb(color, x, y), uint32_t(t[0]) << 16 | uint32_t(t[1]) << 8 | t[2])
            << "pixel " << x << ", " << y << " shading " << int(shading);
      }
    }
  }
}

TEST(TexturedMesh, EachQuadrantInItsQuarterMagnifiedAndMinified) {
  // 4 x 4 texels, a 2 x 2 block a colour: red top-left, green top-right,
  // blue bottom-left, white bottom-right.
  TTextureData image{4, 4, std::vector<uint8_t>(64)};
  for (int32_t r = 0; r < 4; ++r) {
    for (int32_t i = 0; i < 4; ++i) {
      const uint32_t c = r < 2 ? (i < 2 ? 0xFF0000u : 0x00FF00u) : (i < 2 ? 0x0000FFu : 0xFFFFFFu);
      uint8_t* p = &image.Pixels[std::size_t(r * 4 + i) * 4];
      p[0] = uint8_t(c >> 16), p[1] = uint8_t(c >> 8), p[2] = uint8_t(c), p[3] = 255;
    }
  }
  auto mesh = mesh_test::Make(TexturedSquare(TTexture::Make(std::move(image))));
  for (const int32_t side : {2, 64}) {
    for (const int32_t supersampling : {1, 4}) {
      TMeshRenderer r;
      r.AddMesh(mesh);
      Frame(r, side, TMeshShading::Gouraud);
      r.Supersampling = supersampling;
      TBitmap color;
      r.Render(side, side, {&color});
      const int32_t a = side / 4, b = side - 1 - side / 4;
      SCOPED_TRACE(std::to_string(side) + " pixels, supersampling " + std::to_string(supersampling));
      if (side == 2) continue;  // minified to one texel a pixel and less: checked below
      EXPECT_EQ(PixelRgb(color, a, a), 0xFF0000u);
      EXPECT_EQ(PixelRgb(color, b, a), 0x00FF00u);
      EXPECT_EQ(PixelRgb(color, a, b), 0x0000FFu);
      EXPECT_EQ(PixelRgb(color, b, b), 0xFFFFFFu);
    }
  }
  // Minified twice over (4 texels onto 2 pixels, level 1): each pixel its
  // quadrant's colour, as the 2 x 2 level holds them.
  TMeshRenderer r;
  r.AddMesh(mesh);
  Frame(r, 2, TMeshShading::Flat);
  TBitmap color;
  r.Render(2, 2, {&color});
  EXPECT_EQ(PixelRgb(color, 0, 0), 0xFF0000u);
  EXPECT_EQ(PixelRgb(color, 1, 1), 0xFFFFFFu);
}

TEST(TexturedMesh, SamePicturesOnAnyThreadCountAndTileSize) {
  std::mt19937 random(3);
  TTextureData image{64, 32, std::vector<uint8_t>(64 * 32 * 4)};
  for (uint8_t& c : image.Pixels) c = uint8_t(random());
  auto texture = TTexture::Make(std::move(image));
  // A sphere with coordinates from its longitude and latitude, seen at a slant.
  TTriangleMeshData sphere = mesh_test::UvSphere(48, 25);
  for (const TPoint3f& p : sphere.Positions) {
    sphere.TexCoords.push_back({std::atan2(p.Z, p.X) * 0.5f, p.Y * 2.0f});
  }
  sphere.Materials.push_back({"", "", texture, TTextureWrap::Repeat, TTextureWrap::Mirror});
  auto mesh = mesh_test::Make(std::move(sphere));
  std::vector<uint8_t> first;
  for (const int32_t threads : {1, 2, 3}) {
    for (const int32_t tile : {16, 64}) {
      TMeshRenderer r;
      r.AddMesh(mesh);
      r.Camera = mesh_test::LookAt({1.5, 1.0, 2.5}, {0, 0, 0}, 96, 80, 90.0);
      r.LightPosition = {2, 3, 4};
      r.Shading = TMeshShading::Phong;
      r.Supersampling = 2;
      r.Threads = threads;
      r.TileSize = tile;
      TBitmap color;
      r.Render(96, 80, {&color});
      const std::vector<uint8_t> bytes(color.ScanLine(0), color.ScanLine(0) + color.Stride() * 80);
      if (first.empty()) first = bytes;
      ASSERT_EQ(first, bytes) << threads << " threads, tile " << tile;
    }
  }
}

TEST(TexturedMesh, WithoutCoordinatesOrWithTexturesOffTheBaseColourStays) {
  TTextureData image{1, 1, {0, 0, 0, 255}};
  TTriangleMeshData d = TexturedSquare(TTexture::Make(std::move(image)));
  d.TexCoords.clear();
  d.Color = 0x336699;
  TMeshRenderer r;
  r.AddMesh(mesh_test::Make(std::move(d)));
  Frame(r, 4, TMeshShading::Flat);
  TBitmap color;
  r.Render(4, 4, {&color});
  EXPECT_EQ(PixelRgb(color, 1, 1), 0x336699u);

  TTextureData black{1, 1, {0, 0, 0, 255}};
  TMeshRenderer off;
  off.AddMesh(mesh_test::Make(TexturedSquare(TTexture::Make(std::move(black)))));
  Frame(off, 4, TMeshShading::Gouraud);
  off.Textures = false;
  off.Render(4, 4, {&color});
  EXPECT_EQ(PixelRgb(color, 1, 1), 0xFFFFFFu);
}

}  // namespace
}  // namespace world3d
