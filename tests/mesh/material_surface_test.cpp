// Materials' surfaces through the mesh renderer: an alpha cut-out shows
// what lies behind it (colour and depth), the colour factor multiplies the
// base colour, a two-sided plane is drawn from
// behind and lit as its front would be, a highlight sits at the mirror
// point of a sphere, and a scene of all three draws the same bits on 1 and
// 3 threads and in the plain forms.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/mesh/raster_hooks.h"
#include "mesh_shapes.h"
#include "world3d/mesh_renderer.h"
#include "world3d/texture.h"

namespace world3d {
namespace {

using mesh_test::Draw;
using mesh_test::Frame;
using mesh_test::Make;

constexpr TMeshShading kShadings[] = {TMeshShading::Flat, TMeshShading::Gouraud,
                                      TMeshShading::Phong};

// A 2 x 2 square in the plane z, front to +Z (or to -Z: `back`), white,
// texture coordinates (0, 0) at its bottom-left.
TTriangleMeshData Square(float z, bool back = false) {
  TTriangleMeshData d;
  d.Positions = {{-1, -1, z}, {1, -1, z}, {1, 1, z}, {-1, 1, z}};
  d.Indices = back ? std::vector<uint32_t>{0, 2, 1, 0, 3, 2} : std::vector<uint32_t>{0, 1, 2, 0, 2, 3};
  d.TexCoords = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  d.Color = 0xFFFFFF;
  return d;
}

// 4 x 4 white texels, the left half transparent (alpha 0), the right opaque.
std::shared_ptr<const TTexture> HalfTransparent() {
  TTextureData image{4, 4, std::vector<uint8_t>(64, 255)};
  for (int32_t r = 0; r < 4; ++r) {
    for (int32_t i = 0; i < 2; ++i) image.Pixels[std::size_t(r * 4 + i) * 4 + 3] = 0;
  }
  return TTexture::Make(std::move(image));
}

// The camera at z = 1 looking down -Z, the square at z = 0 filling the
// side x side frame; the light at the camera.
void Face(TMeshRenderer& r, int32_t side, TMeshShading shading) {
  r.Camera.Position = {0, 0, 1};
  r.Camera.Fx = r.Camera.Fy = side / 2.0;
  r.Camera.Cx = r.Camera.Cy = side / 2.0;
  r.LightPosition = {0, 0, 1};
  r.Shading = shading;
}

uint32_t PixelRgb(const TBitmap& b, int32_t x, int32_t y) {
  const uint8_t* p = b.ScanLine(y) + 4 * x;
  return uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
}

TEST(MaterialSurface, ACutOutShowsWhatLiesBehind) {
  struct Case {
    const char* name;
    TAlphaMode mode;
    float cutoff, factorAlpha;
    bool leftCut, rightCut;
  };
  const Case cases[] = {
      {"mask", TAlphaMode::Mask, 0.5f, 1.0f, true, false},
      {"blend cuts at 0.5 whatever the cut-off", TAlphaMode::Blend, 0.99f, 1.0f, true, false},
      {"opaque ignores alpha", TAlphaMode::Opaque, 0.5f, 1.0f, false, false},
      {"the factor's alpha multiplies", TAlphaMode::Mask, 0.5f, 0.4f, true, true},
      {"a cut-off of 0 keeps all", TAlphaMode::Mask, 0.0f, 1.0f, false, false},
  };
  constexpr int32_t kSide = 16;
  for (const Case& c : cases) {
    TTriangleMeshData front = Square(0.0f);
    TMeshMaterial material{"leaf", "", HalfTransparent(), TTextureWrap::Clamp,
                           TTextureWrap::Clamp};
    material.AlphaMode = c.mode;
    material.AlphaCutoff = c.cutoff;
    material.BaseColorFactor[3] = c.factorAlpha;
    front.Materials = {material};
    TTriangleMeshData behind = Square(-1.0f);
    behind.Positions = {{-3, -3, -1}, {3, -3, -1}, {3, 3, -1}, {-3, 3, -1}};
    behind.Color = 0x0000FF;
    for (const TMeshShading shading : kShadings) {
      for (const int32_t n : {1, 2}) {
        TMeshRenderer r;
        r.AddMesh(Make(front), {}, 1);
        r.AddMesh(Make(behind), {}, 2);
        Face(r, kSide, shading);
        r.Supersampling = n;
        const Frame f = Draw(r, kSide, kSide);
        // Columns away from the middle, where the two halves blend.
        for (int32_t x : {0, 1, 4, 11, 14, 15}) {
          const bool cut = x < kSide / 2 ? c.leftCut : c.rightCut;
          for (int32_t y : {0, 7, 15}) {
            const std::size_t at = std::size_t(y) * kSide + x;
            const uint32_t shown = PixelRgb(f.color, x, y);
            ASSERT_EQ(f.meshId[at], cut ? 2 : 1) << c.name << " at " << x << ", " << y;
            EXPECT_NEAR(f.depth[at], cut ? 2.0f : 1.0f, 1e-4f) << c.name;
            EXPECT_EQ(shown & 0xFFFF00u, cut ? 0u : shown & 0xFFFF00u) << c.name;
            if (!cut) {
              EXPECT_EQ(shown >> 16, shown & 0xFF) << c.name << ": white, lit";
            }
          }
        }
      }
    }
  }
}

// The colour factor multiplies the base colour, with or without an image
// (white texels here), in every shading, at full light.
TEST(MaterialSurface, TheColourFactorMultipliesTheBaseColour) {
  constexpr int32_t kSide = 8;
  TTextureData white{2, 2, std::vector<uint8_t>(16, 255)};
  const auto image = TTexture::Make(std::move(white));
  for (const bool textured : {false, true}) {
    TTriangleMeshData square = Square(0.0f);
    TMeshMaterial material;
    if (textured) material.BaseColorTexture = image;
    material.BaseColorFactor = {0.5f, 1.0f, 0.25f, 1.0f};
    square.Materials = {material};
    const auto mesh = Make(square);
    for (const TMeshShading shading : kShadings) {
      TMeshRenderer r;
      r.AddMesh(mesh);
      Face(r, kSide, shading);
      r.LightAtInfinity = true;  // straight on: level 255 everywhere
      TBitmap color;
      r.Render(kSide, kSide, {&color});
      const uint32_t c = PixelRgb(color, 3, 4);
      EXPECT_NEAR(double(c >> 16), 127.0, 1.0) << textured << " shading " << int(shading);
      EXPECT_NEAR(double((c >> 8) & 0xFF), 255.0, 1.0) << textured << " shading " << int(shading);
      EXPECT_NEAR(double(c & 0xFF), 63.0, 1.0) << textured << " shading " << int(shading);
    }
  }
}

TEST(MaterialSurface, ATwoSidedPlaneIsDrawnFromBehindAndLitAsItsFront) {
  constexpr int32_t kSide = 8;
  for (const TMeshShading shading : kShadings) {
    // The reference: the plane turned to face the camera.
    TMeshRenderer facing;
    facing.AddMesh(Make(Square(0.0f)));
    Face(facing, kSide, shading);
    const Frame expected = Draw(facing, kSide, kSide);
    struct Case {
      const char* name;
      bool doubleSided, cullBackFaces;
    };
    for (const Case& c : {Case{"one side, culled", false, true}, Case{"two sides", true, true},
                          Case{"two sides, back faces drawn", true, false},
                          Case{"one side, back faces drawn", false, false}}) {
      TTriangleMeshData away = Square(0.0f, true);
      TMeshMaterial material;
      material.DoubleSided = c.doubleSided;
      away.Materials = {material};
      TMeshRenderer r;
      r.AddMesh(Make(away));
      Face(r, kSide, shading);
      r.CullBackFaces = c.cullBackFaces;
      for (int32_t threads : {1, 3}) {
        r.Threads = threads;
        const Frame f = Draw(r, kSide, kSide);
        if (c.doubleSided) {
          EXPECT_EQ(f.Pixels(), expected.Pixels()) << c.name << " shading " << int(shading);
        } else if (c.cullBackFaces) {
          EXPECT_EQ(f.meshId, std::vector<int32_t>(kSide * kSide, -1)) << c.name;
        } else {
          // Lit by its own normal, facing away: the ambient level alone.
          const uint32_t ambient = 0xFF * r.Ambient / 255;
          EXPECT_EQ(PixelRgb(f.color, 3, 3), ambient * 0x010101u) << c.name;
        }
      }
    }
  }
}

// The middle of the columns of row y that are the brightest (a highlight
// or a light level's peak spans several at one value).
double BrightestColumn(const TBitmap& b, int32_t y) {
  int32_t first = 0, last = 0, bestSum = -1;
  for (int32_t x = 0; x < b.Width(); ++x) {
    const uint32_t c = PixelRgb(b, x, y);
    const int32_t sum = int32_t((c >> 16) + ((c >> 8) & 0xFF) + (c & 0xFF));
    if (sum > bestSum) {
      bestSum = sum;
      first = x;
    }
    if (sum == bestSum) last = x;
  }
  return (first + last) / 2.0;
}

TEST(MaterialSurface, AHighlightSitsAtTheMirrorPoint) {
  // An orthographic view down -Z (the viewer's direction +Z everywhere), a
  // light at infinity 45 degrees to the right: the half vector, and so the
  // mirror point's normal, is 22.5 degrees to the right, the diffuse
  // light's brightest normal 45 degrees.
  constexpr int32_t kSide = 129;
  constexpr double kScale = 60.0;  // pixels per unit
  const double pi = 3.14159265358979323846;
  const int32_t mirror = int32_t(std::lround(64.5 + kScale * std::sin(pi / 8) - 0.5));
  const int32_t diffuse = int32_t(std::lround(64.5 + kScale * std::sin(pi / 4) - 0.5));
  for (const TMeshShading shading : {TMeshShading::Gouraud, TMeshShading::Phong}) {
    for (const bool specular : {true, false}) {
      TTriangleMeshData sphere = mesh_test::UvSphere(96, 48);
      sphere.Color = 0x808080;
      TMeshMaterial material;
      if (specular) {
        material.SpecularColor = {1.0f, 1.0f, 1.0f};
        material.Shininess = 60.0f;
      }
      sphere.Materials = {material};
      TMeshRenderer r;
      r.AddMesh(Make(sphere));
      r.Camera.Orthographic = true;
      r.Camera.Position = {0, 0, 5};
      r.Camera.Fx = r.Camera.Fy = kScale;
      r.Camera.Cx = r.Camera.Cy = kSide / 2.0;
      r.LightAtInfinity = true;
      r.LightPosition = {1, 0, 1};
      r.Shading = shading;
      TBitmap color;
      r.Render(kSide, kSide, {&color});
      const double brightest = BrightestColumn(color, kSide / 2);
      if (specular) {
        EXPECT_NEAR(brightest, mirror, 2) << int(shading);
        EXPECT_EQ(PixelRgb(color, mirror, kSide / 2), 0xFFFFFFu) << int(shading);
      } else {
        EXPECT_NEAR(brightest, diffuse, 3) << int(shading);
        EXPECT_LE(PixelRgb(color, mirror, kSide / 2) & 0xFF, 0x80u) << int(shading);
      }
    }
  }
}

// A cut-out quad (a piece of it behind the near plane: clipped), a
// two-sided plane seen from behind, a highlighted sphere with vertex
// colours and a colour factor, over an opaque ground.
void AddMaterialScene(TMeshRenderer& r, TMeshShading shading, int32_t n) {
  TTriangleMeshData leaf = Square(0.0f);
  leaf.Positions = {{-2, -1, 0.5f}, {1, -1, -3}, {1, 1, -3}, {-2, 1, 0.5f}};
  TMeshMaterial cut{"leaf", "", HalfTransparent()};
  cut.AlphaMode = TAlphaMode::Mask;
  leaf.Materials = {cut};
  TTriangleMeshData back = Square(-2.0f, true);
  TMeshMaterial twoSided;
  twoSided.DoubleSided = true;
  twoSided.SpecularColor = {0.5f, 0.5f, 0.5f};
  twoSided.Shininess = 8.0f;
  back.Materials = {twoSided};
  TTriangleMeshData sphere = mesh_test::UvSphere(32, 16, 0.6f);
  for (std::size_t i = 0; i < sphere.Positions.size(); ++i) {
    sphere.VertexColors.push_back(uint32_t(0x405060 + 0x030201 * i) & 0xFFFFFF);
  }
  TMeshMaterial shiny;
  shiny.BaseColorFactor = {1.0f, 0.5f, 0.8f, 1.0f};
  shiny.SpecularColor = {1.0f, 0.9f, 0.8f};
  shiny.Shininess = 30.0f;
  sphere.Materials = {shiny};
  TTriangleMeshData ground = Square(-4.0f);
  ground.Positions = {{-9, -9, -4}, {9, -9, -4}, {9, 9, -4}, {-9, 9, -4}};
  r.AddMesh(Make(leaf), {}, 1);
  TMeshTransform turned;
  turned.M = {{{0.8, 0, 0.6, 0.5}, {0, 1, 0, 0}, {-0.6, 0, 0.8, 0}}};
  r.AddMesh(Make(back), turned, 2);
  TMeshTransform placed;
  placed.M = {{{1, 0, 0, -0.8}, {0, 1, 0, 0.3}, {0, 0, 1, -1}}};
  r.AddMesh(Make(sphere), placed, 3);
  r.AddMesh(Make(ground), {}, 4);
  r.Camera = mesh_test::LookAt({0.3, 0.2, 1.0}, {0, 0, -2}, 120, 90, 80.0, 0.3);
  r.LightPosition = {2, 3, 2};
  r.Shading = shading;
  r.Supersampling = n;
}

TEST(MaterialSurface, SameBitsOnAnyThreadCountAndInThePlainForms) {
  for (const TMeshShading shading : kShadings) {
    for (const int32_t n : {1, 2}) {
      TMeshRenderer reference;
      AddMaterialScene(reference, shading, n);
      reference.Threads = 1;
      const Frame expected = Draw(reference, 120, 90);
      // Each feature shows: the leaf's cut-out half, the back plane and
      // the sphere are all in the frame.
      for (int32_t id : {1, 2, 3, 4}) {
        EXPECT_NE(std::count(expected.meshId.begin(), expected.meshId.end(), id), 0)
            << "mesh " << id << " shading " << int(shading);
      }
      TMeshRenderer threaded;
      AddMaterialScene(threaded, shading, n);
      threaded.Threads = 3;
      threaded.TileSize = 16;
      EXPECT_TRUE(Draw(threaded, 120, 90) == expected) << int(shading) << " ss " << n;
      Frame plain;
      mesh::RenderPlainForms(reference, 120, 90, plain.Outputs());
      EXPECT_TRUE(plain == expected) << int(shading) << " ss " << n;
    }
  }
}

}  // namespace
}  // namespace world3d
