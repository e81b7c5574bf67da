// The mesh rasteriser: watertight edges, coverage once per sample, depth,
// light, supersampling, the same frames for any thread count and tile size,
// and hostile input.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <stdexcept>
#include <utility>

#include "bridge/lightness_coloring.h"
#include "bridge/model_to_mesh.h"
#include "engine/mesh/depth_rows.h"
#include "engine/mesh/raster_hooks.h"
#include "mesh_shapes.h"
#include "world3d/builders.h"
#include "world3d/color.h"
#include "world3d/model.h"

namespace world3d {
namespace {

using namespace mesh_test;

std::shared_ptr<const TTriangleMesh> GeoSphere() {
  T3DModel model;
  BuildGeoSphere(&model, Icosahedron, 4, 1.0, 0x30A0F0, true, false);
  return TTriangleMesh::Make(ModelToMeshData(model));
}

// Samples covered more than once, and gaps: an uncovered sample between
// two covered ones along a row or a column.
struct CoverCheck {
  int64_t covered = 0, twice = 0, gaps = 0;
};

CoverCheck Check(const std::vector<uint16_t>& c, int32_t w, int32_t h) {
  CoverCheck r;
  for (uint16_t v : c) {
    r.covered += v > 0;
    r.twice += v > 1;
  }
  auto lines = [&](int32_t outer, int32_t inner, auto at) {
    for (int32_t o = 0; o < outer; ++o) {
      int32_t first = -1, last = -1;
      for (int32_t i = 0; i < inner; ++i) {
        if (at(o, i)) {
          if (first < 0) first = i;
          last = i;
        }
      }
      for (int32_t i = first; first >= 0 && i <= last; ++i) r.gaps += !at(o, i);
    }
  };
  lines(h, w, [&](int32_t y, int32_t x) { return c[std::size_t(y) * w + x] > 0; });
  lines(w, h, [&](int32_t x, int32_t y) { return c[std::size_t(y) * w + x] > 0; });
  return r;
}

struct Scene {
  const char* name;
  std::shared_ptr<const TTriangleMesh> mesh;
  std::array<double, 3> eye;
};

std::vector<Scene> ConvexScenes() {
  return {{"uv_sphere", Make(UvSphere(64, 33)), {0.3, 0.7, 3.1}},
          {"geo_sphere", GeoSphere(), {-1.1, 2.2, 2.0}},
          {"box", Make(Box(1, 0.7, 0.5)), {2.1, 1.6, 2.7}},
          {"fan", Make(Fan(1000, 1.0f)), {0.2, -0.15, 2.5}},
          {"slab", Make(Box(1, 1, 0.002f)), {1.0, 0.8, 2.4}}};
}

TEST(MeshRaster, ConvexMeshesAreWatertight) {
  const int32_t w = 301, h = 233;
  for (const Scene& scene : ConvexScenes()) {
    for (int32_t tile : {16, 64}) {
      TMeshRenderer r;
      r.AddMesh(scene.mesh);
      r.Camera = LookAt(scene.eye, {0, 0, 0}, w, h, 220.0);
      r.TileSize = tile;
      std::vector<uint16_t> counts;
      mesh::RenderCoverage(r, w, h, counts);
      const CoverCheck c = Check(counts, w, h);
      EXPECT_GT(c.covered, 2000) << scene.name;
      EXPECT_EQ(c.twice, 0) << scene.name;
      EXPECT_EQ(c.gaps, 0) << scene.name;
      // The drawn frame's coverage has no gap either.
      Frame f = Draw(r, w, h);
      std::vector<uint16_t> alpha(f.alpha.begin(), f.alpha.end());
      const CoverCheck a = Check(alpha, w, h);
      EXPECT_EQ(a.covered, c.covered) << scene.name;
      EXPECT_EQ(a.gaps, 0) << scene.name;
    }
  }
}

// Two triangles sharing an edge through sample centres: every sample of
// the square once, whatever the direction of the diagonal.
TEST(MeshRaster, SharedEdgeOnSampleCentresCoveredOnce) {
  for (int flip = 0; flip < 2; ++flip) {
    TTriangleMeshData d;
    // A square in the plane z = -1 seen by a camera at the origin, f = 10,
    // corners at sample centres (pixel + 0.5).
    const float s = 0.05f;
    d.Positions = {{-s * 8, -s * 8, -1}, {s * 8, -s * 8, -1}, {s * 8, s * 8, -1}, {-s * 8, s * 8, -1}};
    if (flip) {
      d.Indices = {0, 1, 2, 0, 2, 3};
    } else {
      d.Indices = {0, 1, 3, 1, 2, 3};
    }
    TMeshRenderer r;
    r.AddMesh(Make(d));
    r.Camera.Fx = r.Camera.Fy = 20.0;
    r.Camera.Cx = 16.5;
    r.Camera.Cy = 16.5;
    std::vector<uint16_t> counts;
    mesh::RenderCoverage(r, 33, 33, counts);
    const CoverCheck c = Check(counts, 33, 33);
    EXPECT_EQ(c.twice, 0);
    EXPECT_EQ(c.gaps, 0);
    // Half-open: corners at centres 8.5 .. 24.5 cover 16 x 16 samples.
    EXPECT_EQ(c.covered, 16 * 16);
  }
}

TEST(MeshRaster, DepthIsPerspectiveCorrectOnATiltedPlane) {
  // The plane through (0, 0, -5) with normal (0, 0.6, 0.8), as one quad.
  TTriangleMeshData d;
  const double n[3] = {0, 0.6, 0.8};
  auto onPlane = [&](double x, double y) {
    // n . (p - p0) = 0  ->  z = -5 - (n_y y) / n_z
    return TPoint3f{float(x), float(y), float(-5.0 - n[1] * y / n[2])};
  };
  d.Positions = {onPlane(-20, -20), onPlane(20, -20), onPlane(20, 20), onPlane(-20, 20)};
  d.Indices = {0, 1, 2, 0, 2, 3};
  TMeshRenderer r;
  r.AddMesh(Make(d));
  const int32_t w = 160, h = 120;
  r.Camera.Fx = r.Camera.Fy = 100.0;
  r.Camera.Cx = 80;
  r.Camera.Cy = 60;
  Frame f = Draw(r, w, h);
  double worst = 0.0;
  int64_t drawn = 0;
  for (int32_t y = 0; y < h; ++y) {
    for (int32_t x = 0; x < w; ++x) {
      const float got = f.depth[std::size_t(y) * w + x];
      if (!std::isfinite(got)) continue;
      ++drawn;
      // The ray through the pixel centre: (u, v, -1) t, t = depth.
      const double u = (x + 0.5 - 80) / 100.0, v = -(y + 0.5 - 60) / 100.0;
      // n . (t (u, v, -1) - (0, 0, -5)) = 0
      const double t = (n[2] * -5.0) / (n[0] * u + n[1] * v - n[2]);
      worst = std::max(worst, std::fabs(got - t) / t);
    }
  }
  EXPECT_EQ(drawn, int64_t(w) * h);
  EXPECT_LT(worst, 2e-5);
}

TEST(MeshRaster, FlatLightAndColours) {
  TTriangleMeshData d;
  d.Positions = {{-1, -1, -3}, {1, -1, -3}, {1, 1, -3}, {-1, 1, -3}};
  d.Indices = {0, 1, 2, 0, 2, 3};
  d.FaceColors = {0xC08040, 0xC08040};
  d.FaceNumbers = {7, 7};
  TMeshRenderer r;
  r.AddMesh(Make(d), {}, 5);
  r.Camera.Fx = r.Camera.Fy = 50;
  r.Camera.Cx = 20;
  r.Camera.Cy = 20;
  r.Shading = TMeshShading::Flat;
  r.Ambient = 0;
  r.Diffuse = 255;
  r.Background = 0x102030;
  r.LightPosition = {0, 0, 100};
  Frame f = Draw(r, 40, 40);
  // Light square on at the centroid: level 255 -> the face colour itself
  // (the far corners of the two triangles lean a little: compare near).
  const uint32_t centre = f.color.Pixel(20, 20) & 0xFFFFFF;
  EXPECT_NEAR(int((centre >> 16) & 0xFF), 0xC0, 1);
  EXPECT_NEAR(int((centre >> 8) & 0xFF), 0x80, 1);
  EXPECT_NEAR(int(centre & 0xFF), 0x40, 1);
  EXPECT_EQ(f.color.Pixel(0, 0) & 0xFFFFFF, 0x102030u);
  EXPECT_EQ(f.meshId[20 * 40 + 20], 5);
  EXPECT_EQ(f.faceId[20 * 40 + 20], 7);
  EXPECT_EQ(f.meshId[0], -1);
  EXPECT_EQ(f.faceId[0], -1);
  EXPECT_EQ(f.alpha[0], 0);
  EXPECT_EQ(f.alpha[20 * 40 + 20], 255);
  // Light behind the square: ambient only.
  r.Ambient = 51;
  r.LightPosition = {0, 0, -100};
  for (TMeshShading s : {TMeshShading::Flat, TMeshShading::Gouraud, TMeshShading::Phong}) {
    r.Shading = s;
    Frame g = Draw(r, 40, 40);
    EXPECT_EQ(g.color.Pixel(20, 20) & 0xFFFFFF, uint32_t(0xC0 / 5) << 16 | uint32_t(0x80 / 5) << 8 | (0x40 / 5));
  }
  // The lightness model: the level is the colour's HSL lightness, in
  // every shading (ambient only: one level over the whole square).
  r.LevelColoring = LightnessColoring();
  THSL hsl;
  RGBToHSL(0xC08040, hsl);
  hsl.Lightness = 51;
  for (TMeshShading s : {TMeshShading::Flat, TMeshShading::Gouraud, TMeshShading::Phong}) {
    r.Shading = s;
    Frame g = Draw(r, 40, 40);
    EXPECT_EQ(g.color.Pixel(20, 20) & 0xFFFFFF, uint32_t(HSLToRGB(hsl)));
  }
}

// A sphere turned inside out (every triangle's corners reversed): culled,
// its far half shows; with back faces drawn, its near half again, covering
// exactly the samples and depths the sphere itself covers (the same edges,
// the same fill rule).
TEST(MeshRaster, BackFacesAreDrawnWhenAsked) {
  const TTriangleMeshData outside = UvSphere(24, 13);
  TTriangleMeshData inside = outside;
  for (std::size_t i = 0; i < inside.Indices.size(); i += 3) {
    std::swap(inside.Indices[i + 1], inside.Indices[i + 2]);
  }
  for (int32_t n : {1, 2}) {
    TMeshRenderer r;
    r.Camera = LookAt({0.3, 0.2, 3.0}, {0, 0, 0}, 90, 70, 60.0, 0.05);
    r.Supersampling = n;
    r.AddMesh(Make(outside));
    const Frame sphere = Draw(r, 90, 70);
    r.ClearMeshes();
    r.AddMesh(Make(inside));
    const Frame farHalf = Draw(r, 90, 70);
    r.CullBackFaces = false;
    const Frame bothHalves = Draw(r, 90, 70);
    EXPECT_EQ(farHalf.alpha, sphere.alpha);
    EXPECT_EQ(bothHalves.alpha, sphere.alpha);
    EXPECT_EQ(bothHalves.faceId, sphere.faceId);
    int64_t covered = 0, farther = 0;
    for (std::size_t i = 0; i < sphere.depth.size(); ++i) {
      if (sphere.alpha[i] == 0) continue;
      ++covered;
      EXPECT_GE(farHalf.depth[i], sphere.depth[i] * (1.0f - 1e-6f));
      farther += farHalf.depth[i] > sphere.depth[i] + 0.5f;
      EXPECT_NEAR(bothHalves.depth[i], sphere.depth[i], 1e-6f * sphere.depth[i]);
    }
    EXPECT_GT(covered, 500);
    EXPECT_GT(farther, covered / 2);
  }
}

// The Normal output: on a sphere the exact radial direction within 2
// degrees (Phong and Gouraud interpolate the vertex normals; Flat gives
// the face's, within half a face of the radial one), unit length, in the
// camera's axes; a back face drawn keeps its own normal, facing away;
// zeros where empty.
TEST(MeshRaster, NormalsAreTheSurfaceNormalsInCameraAxes) {
  const std::array<double, 3> eye{0.4, 0.9, 2.6};
  for (TMeshShading shading : {TMeshShading::Flat, TMeshShading::Gouraud, TMeshShading::Phong}) {
    for (int32_t n : {1, 2}) {
      TMeshRenderer r;
      r.Camera = LookAt(eye, {0, 0, 0}, 80, 60, 60.0);
      r.Shading = shading;
      r.Supersampling = n;
      r.AddMesh(Make(UvSphere(128, 65)));
      const Frame f = Draw(r, 80, 60);
      const auto& R = r.Camera.Rotation;
      int64_t covered = 0;
      for (int32_t y = 0; y < 60; ++y) {
        for (int32_t x = 0; x < 80; ++x) {
          const std::size_t at = std::size_t(y) * 80 + x;
          const float* normal = f.normal.data() + 3 * at;
          if (f.alpha[at] == 0) {
            EXPECT_TRUE(normal[0] == 0.0f && normal[1] == 0.0f && normal[2] == 0.0f);
            continue;
          }
          if (f.alpha[at] != 255) continue;  // an outline: the nearest sample is off centre
          ++covered;
          // The ray through a sample of the pixel meets the unit sphere at
          // P, whose normal is P turned to camera axes; the output is that
          // of the pixel's nearest sample, one of its n x n.
          double best = -1.0, length = 0.0;
          for (int k = 0; k < 3; ++k) length += double(normal[k]) * normal[k];
          for (int32_t j = 0; j < n; ++j) {
            for (int32_t i = 0; i < n; ++i) {
              const double u = (x + (i + 0.5) / n - 40.0) / 60.0;
              const double v = -(y + (j + 0.5) / n - 30.0) / 60.0;
              std::array<double, 3> d{};
              for (int k = 0; k < 3; ++k) d[k] = R[0][k] * u + R[1][k] * v - R[2][k];
              const double dd = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
              const double ed = eye[0] * d[0] + eye[1] * d[1] + eye[2] * d[2];
              const double ee = eye[0] * eye[0] + eye[1] * eye[1] + eye[2] * eye[2];
              const double disc = ed * ed - dd * (ee - 1.0);
              if (disc < 0.0) continue;
              const double t = (-ed - std::sqrt(disc)) / dd;
              double dot = 0.0;
              for (int row = 0; row < 3; ++row) {
                double exact = 0.0;
                for (int k = 0; k < 3; ++k) exact += R[row][k] * (eye[k] + t * d[k]);
                dot += exact * normal[row];
              }
              best = std::max(best, dot);
            }
          }
          EXPECT_NEAR(length, 1.0, 1e-5);
          EXPECT_GT(best, std::cos(2.0 * 3.14159265358979 / 180.0))
              << int(shading) << " ss " << n << " at " << x << ", " << y;
        }
      }
      EXPECT_GT(covered, 1000);
    }
  }
  // A sphere wound inside out, CullBackFaces off: its near half, back faces,
  // is seen first, and their own normals (inward) point away from the
  // viewer (z < 0 in camera axes).
  TTriangleMeshData inside = UvSphere(24, 13);
  for (std::size_t i = 0; i < inside.Indices.size(); i += 3) {
    std::swap(inside.Indices[i + 1], inside.Indices[i + 2]);
  }
  TMeshRenderer r;
  r.Camera = LookAt(eye, {0, 0, 0}, 40, 30, 30.0);
  r.CullBackFaces = false;
  r.AddMesh(Make(inside));
  const Frame f = Draw(r, 40, 30);
  int64_t covered = 0;
  for (std::size_t at = 0; at < f.alpha.size(); ++at) {
    if (f.alpha[at] == 0) continue;
    ++covered;
    EXPECT_LT(f.normal[3 * at + 2], 0.0f);
  }
  EXPECT_GT(covered, 100);
}

TEST(MeshRaster, SupersampledEdgesHavePartialAlpha) {
  TMeshRenderer r;
  r.AddMesh(Make(UvSphere(48, 25)));
  r.Camera = LookAt({0, 0, 3}, {0, 0, 0}, 64, 64, 60.0);
  for (int32_t n : {2, 4, 8, 16}) {
    r.Supersampling = n;
    Frame f = Draw(r, 64, 64);
    int64_t partial = 0;
    for (uint8_t a : f.alpha) partial += a > 0 && a < 255;
    EXPECT_GT(partial, 50) << n;
    EXPECT_EQ(f.alpha[32 * 64 + 32], 255);
    EXPECT_EQ(f.alpha[0], 0);
  }
}

TEST(MeshRaster, AlphaRoundsHalvesToEven) {
  // Fx = Fy = 1 at z = -1: camera X is the pixel column, -Y the row. A
  // square from column `left` and row `top` to column 30 and row 25.
  auto square = [](float left, float top) {
    TTriangleMeshData d;
    d.Positions = {{left, -25, -1}, {30, -25, -1}, {30, -top, -1}, {left, -top, -1}};
    d.Indices = {0, 1, 2, 0, 2, 3};
    return Make(d);
  };
  struct Case {
    float left, top;
    int32_t n;
    uint8_t alpha;  // of pixel (10, 15), or (10, 5) when top > 5
  };
  // Samples on the left edge are inside (top-left rule). 2 of 4 and 8 of
  // 16: 127.5 -> 128; 4 of 16: 63.75 -> 64; 12 of 16: 191.25 -> 191;
  // 1 of 16: 15.94 -> 16.
  for (const Case& c : {Case{10.5f, 5, 2, 128}, Case{10.75f, 5, 2, 128}, Case{10.5f, 5, 4, 128},
                        Case{10.8f, 5, 4, 64}, Case{10.3f, 5, 4, 191}, Case{10.8f, 5.8f, 4, 16}}) {
    TMeshRenderer r;
    r.AddMesh(square(c.left, c.top));
    r.Camera.Fx = r.Camera.Fy = 1.0;
    r.Camera.Cx = r.Camera.Cy = 0.0;
    r.Camera.Near = 0.5;
    r.Supersampling = c.n;
    Frame f = Draw(r, 40, 30);
    const int32_t row = c.top > 5 ? 5 : 15;
    EXPECT_EQ(f.alpha[row * 40 + 10], c.alpha) << c.left << " " << c.top << " " << c.n;
    EXPECT_EQ(f.alpha[15 * 40 + 11], 255);
    EXPECT_EQ(f.alpha[15 * 40 + 9], 0);
  }
}

TEST(MeshRaster, NearerWinsAndTiesKeepTheFirst) {
  TTriangleMeshData d;
  d.Positions = {{-1, -1, -3}, {1, -1, -3}, {0, 1, -3}};
  d.Indices = {0, 1, 2};
  TTriangleMeshData nearer = d;
  for (auto& p : nearer.Positions) p.Z = -2.5f;
  TMeshRenderer r;
  r.AddMesh(Make(d), {}, 1);
  r.AddMesh(Make(d), {}, 2);       // the same depth: loses
  r.AddMesh(Make(nearer), {}, 3);  // nearer: wins
  r.Camera.Fx = r.Camera.Fy = 40;
  r.Camera.Cx = r.Camera.Cy = 32;
  Frame f = Draw(r, 64, 64);
  EXPECT_EQ(f.meshId[32 * 64 + 32], 3);
  r.ClearMeshes();
  r.AddMesh(Make(d), {}, 1);
  r.AddMesh(Make(d), {}, 2);
  f = Draw(r, 64, 64);
  for (std::size_t i = 0; i < f.meshId.size(); ++i) ASSERT_NE(f.meshId[i], 2);
  EXPECT_FLOAT_EQ(f.depth[32 * 64 + 32], 3.0f);
}

// A scene with every kind of triangle: a sphere, a box in front, a ground
// plane crossing the near plane and the eye, vertex colours.
// A sphere with random vertex colours (or none), a box and a ground.
void AddMixedScene(TMeshRenderer& r, bool vertexColors = true) {
  TTriangleMeshData sphere = UvSphere(90, 46);
  if (vertexColors) {
    sphere.VertexColors.resize(sphere.Positions.size());
    for (std::size_t i = 0; i < sphere.VertexColors.size(); ++i) {
      sphere.VertexColors[i] = uint32_t(i * 2654435761u) & 0xFFFFFF;
    }
  }
  r.AddMesh(Make(sphere), {}, 10);
  TMeshTransform t;
  t.M[0][3] = 0.6;
  t.M[2][3] = 1.2;
  t.M[1][1] = 0.5;
  r.AddMesh(Make(Box(0.3f, 0.3f, 0.3f)), t, 11);
  TTriangleMeshData ground;
  ground.Positions = {{-50, -1, -50}, {50, -1, -50}, {50, -1, 50}, {-50, -1, 50}};
  ground.Indices = {0, 2, 1, 0, 3, 2};
  ground.Color = 0x40C040;
  r.AddMesh(Make(ground), {}, 12);
  r.Camera = LookAt({0.4, 0.3, 3.0}, {0, -0.2, 0}, 200, 150, 150.0, 0.05);
  r.LightPosition = {3, 4, 5};
}

void AddMixedScene(TMeshRenderer& r, TMeshShading shading, int32_t supersampling,
                   std::shared_ptr<const TMeshLevelColoring> coloring = nullptr) {
  AddMixedScene(r);
  r.Shading = shading;
  r.Supersampling = supersampling;
  r.LevelColoring = std::move(coloring);
}

// A 200 x 150 frame whose pixel (x, y) is colour(x, y).
template <class Colour>
TBitmap FilledFrame(Colour&& colour) {
  TBitmap frame;
  frame.SetSize(200, 150);
  for (int32_t y = 0; y < 150; ++y) {
    for (int32_t x = 0; x < 200; ++x) frame.SetPixelValue(x, y, colour(x, y));
  }
  return frame;
}

// Drawn over a frame: over one colour, exactly the frame drawn with that
// colour as Background (an uncovered sample counts as the pixel's colour);
// over a pattern, every pixel with no sample covered keeps its own.
TEST(MeshRaster, DrawingOverTheColourOutputKeepsWhatIsUncovered) {
  for (int32_t n : {1, 2, 4}) {
    TMeshRenderer r;
    AddMixedScene(r, TMeshShading::Gouraud, n);
    r.Background = 0x3060A0;
    const Frame overBackground = Draw(r, 200, 150);
    r.DrawOverColor = true;
    TBitmap frame = FilledFrame([](int32_t, int32_t) { return 0x3060A0u; });
    std::vector<uint8_t> alpha;
    r.Render(200, 150, TMeshFrameOutputs{&frame, nullptr, nullptr, nullptr, &alpha});
    EXPECT_EQ(alpha, overBackground.alpha) << n;
    for (int32_t y = 0; y < 150; ++y) {
      for (int32_t x = 0; x < 200; ++x) {
        ASSERT_EQ(frame.Pixel(x, y), overBackground.color.Pixel(x, y)) << x << "," << y << " " << n;
      }
    }
    auto pattern = [](int32_t x, int32_t y) { return uint32_t(x * 977 + y * 131); };
    TBitmap drawn = FilledFrame(pattern);
    r.Render(200, 150, TMeshFrameOutputs{&drawn});
    int64_t kept = 0;
    for (int32_t y = 0; y < 150; ++y) {
      for (int32_t x = 0; x < 200; ++x) {
        if (alpha[std::size_t(y) * 200 + x] != 0) continue;
        ++kept;
        ASSERT_EQ(drawn.Pixel(x, y), pattern(x, y)) << x << "," << y << " " << n;
      }
    }
    EXPECT_GT(kept, 1000);
  }
  // A frame of another size is refused, untouched.
  TMeshRenderer r;
  AddMixedScene(r);
  r.DrawOverColor = true;
  TBitmap small;
  small.SetSize(20, 10);
  EXPECT_THROW(r.Render(200, 150, TMeshFrameOutputs{&small}), std::invalid_argument);
  EXPECT_EQ(small.Width(), 20);
}

TEST(MeshRaster, SameFramesForAnyThreadsAndTiles) {
  for (TMeshShading shading : {TMeshShading::Flat, TMeshShading::Gouraud, TMeshShading::Phong}) {
    for (int32_t n : {1, 2, 4}) {
      TMeshRenderer reference;
      AddMixedScene(reference, shading, n);
      reference.Threads = 1;
      const Frame expected = Draw(reference, 200, 150);
      for (int32_t threads : {2, 3, 8}) {
        for (int32_t tile : {16, 48, 64, 256}) {
          TMeshRenderer r;
          AddMixedScene(r, shading, n);
          r.Threads = threads;
          r.TileSize = tile;
          ASSERT_TRUE(Draw(r, 200, 150) == expected)
              << int(shading) << " ss " << n << " threads " << threads << " tile " << tile;
          // The second frame, on warmed scratch, is the same again.
          ASSERT_TRUE(Draw(r, 200, 150) == expected);
        }
      }
    }
  }
}

// The fast forms (the set-up batches and the depth boxes on every SIMD
// target this processor runs, the shading in runs along rows, the pixels
// resolved for their known factor) against the plain ones (triangle by
// triangle, sample by sample): every output, every shading, with vertex
// colours, clipped pieces and supersampling.
TEST(MeshRaster, FastFormsDrawAsThePlainOnes) {
  const std::vector<int64_t> targets = mesh::SimdTargets();
  ASSERT_FALSE(targets.empty());
  for (const auto& coloring : {std::shared_ptr<const TMeshLevelColoring>(), LightnessColoring()}) {
    for (TMeshShading shading : {TMeshShading::Flat, TMeshShading::Gouraud, TMeshShading::Phong}) {
      for (int32_t n : {1, 2, 4}) {
        for (bool everySample : {false, true}) {
          if (n == 1 && everySample) continue;  // the same frame
          TMeshRenderer r;
          AddMixedScene(r, shading, n, coloring);
          r.ShadeEverySample = everySample;
          Frame plain;
          mesh::RenderPlainForms(r, 200, 150, plain.Outputs());
          for (int64_t target : targets) {
            mesh::UseOnlySimdTarget(target);
            const bool same = Draw(r, 200, 150) == plain;
            // The colour alone (resolved in its own fast form).
            Frame colorAlone;
            r.Render(200, 150, {&colorAlone.color});
            mesh::UseOnlySimdTarget(0);
            ASSERT_TRUE(colorAlone.Pixels() == plain.Pixels()) << int(shading) << " ss " << n;
            ASSERT_TRUE(same) << (coloring ? "lightness " : "scale ") << int(shading) << " ss " << n
                              << (everySample ? " every sample" : " per pixel") << " on "
                              << mesh::SimdTargetName(target);
          }
        }
      }
    }
  }
}

// Shading once per pixel against shading every sample: depth, ids,
// coverage and normals are the same, flat colours too. Where the colour
// varies across a pixel (Gouraud, Phong) the two differ, measured here as
// the largest and the mean difference of a channel. Measured: one colour
// a mesh, a fifth of a level on average and up to 18 levels on the rims
// and the far ground, where the light changes fast across a pixel; random
// vertex colours (up to 255 levels across a triangle a few pixels wide),
// about one level on average and up to 53.
TEST(MeshRaster, ShadingOncePerPixelIsCloseToEverySample) {
  struct Case {
    bool vertexColors;
    int most;
    double mean;
  };
  for (const Case& c : {Case{false, 20, 0.3}, Case{true, 64, 1.5}}) {
    for (TMeshShading shading : {TMeshShading::Flat, TMeshShading::Gouraud, TMeshShading::Phong}) {
      for (int32_t n : {2, 4, 8}) {
        TMeshRenderer r;
        AddMixedScene(r, c.vertexColors);
        r.Shading = shading;
        r.Supersampling = n;
        const Frame perPixel = Draw(r, 200, 150);
        r.ShadeEverySample = true;
        const Frame everySample = Draw(r, 200, 150);
        EXPECT_EQ(perPixel.depth, everySample.depth);
        EXPECT_EQ(perPixel.faceId, everySample.faceId);
        EXPECT_EQ(perPixel.alpha, everySample.alpha);
        EXPECT_EQ(perPixel.normal, everySample.normal);
        const std::vector<uint8_t> a = perPixel.Pixels(), b = everySample.Pixels();
        int most = 0;
        double sum = 0;
        for (std::size_t i = 0; i < a.size(); ++i) {
          const int d = std::abs(int(a[i]) - int(b[i]));
          most = std::max(most, d);
          sum += d;
        }
        const double mean = sum / double(a.size());
        if (shading == TMeshShading::Flat && !c.vertexColors) {
          EXPECT_EQ(a, b) << "ss " << n;
        } else {
          EXPECT_LE(most, c.most) << int(shading) << " ss " << n;
          EXPECT_LT(mean, c.mean) << int(shading) << " ss " << n;
        }
      }
    }
  }
}

// An orthographic camera: a point lands at Cx + Fx C.X, Cy - Fy C.Y
// whatever its depth (a square's pixels are exactly those its corners
// bound, near or far), the depth is -C.Z on a tilted plane, and its frames
// are the same for any thread count, tile size and the plain forms (the
// mixed scene's ground crosses the near plane: clipped pieces).
TEST(MeshRaster, OrthographicCamera) {
  TMeshCamera camera;
  camera.Orthographic = true;
  camera.Fx = camera.Fy = 10.0;
  camera.Cx = 40.0;
  camera.Cy = 30.0;
  for (double depth : {0.5, 5.0, 500.0}) {
    // x in [-1, 1], y in [-0.5, 1.0]: columns 30 to 49, rows 20 to 34.
    TTriangleMeshData square;
    const float z = float(-depth);
    square.Positions = {{-1, -0.5f, z}, {1, -0.5f, z}, {1, 1, z}, {-1, 1, z}};
    square.Indices = {0, 1, 2, 0, 2, 3};
    TMeshRenderer r;
    r.Camera = camera;
    r.AddMesh(Make(square));
    const Frame f = Draw(r, 80, 60);
    for (int32_t y = 0; y < 60; ++y) {
      for (int32_t x = 0; x < 80; ++x) {
        const std::size_t at = std::size_t(y) * 80 + x;
        const bool inside = x >= 30 && x < 50 && y >= 20 && y < 35;
        ASSERT_EQ(f.alpha[at], inside ? 255 : 0) << depth << " at " << x << ", " << y;
        if (inside) {
          ASSERT_NEAR(f.depth[at], depth, 1e-6 * depth);
        }
      }
    }
  }
  // A plane Z = -5 - 0.5 X seen straight on: depth 5 + 0.5 X at each
  // pixel centre.
  TTriangleMeshData tilted;
  tilted.Positions = {{-3, -2, -3.5f}, {3, -2, -6.5f}, {3, 2, -6.5f}, {-3, 2, -3.5f}};
  tilted.Indices = {0, 1, 2, 0, 2, 3};
  TMeshRenderer r;
  r.Camera = camera;
  r.AddMesh(Make(tilted));
  const Frame f = Draw(r, 80, 60);
  for (int32_t y = 15; y < 45; ++y) {
    for (int32_t x = 15; x < 65; ++x) {
      const double X = (x + 0.5 - 40.0) / 10.0;
      ASSERT_NEAR(f.depth[std::size_t(y) * 80 + x], 5.0 + 0.5 * X, 1e-5) << x << ", " << y;
    }
  }
  for (TMeshShading shading : {TMeshShading::Flat, TMeshShading::Gouraud, TMeshShading::Phong}) {
    for (int32_t n : {1, 2}) {
      TMeshRenderer reference;
      AddMixedScene(reference, shading, n);
      reference.Camera.Orthographic = true;
      reference.Camera.Fx = reference.Camera.Fy = 60.0;
      reference.Threads = 1;
      Frame plain;
      mesh::RenderPlainForms(reference, 200, 150, plain.Outputs());
      const Frame expected = Draw(reference, 200, 150);
      ASSERT_TRUE(expected == plain) << int(shading) << " ss " << n;
      int64_t covered = 0;
      for (uint8_t a : expected.alpha) covered += a > 0;
      EXPECT_GT(covered, 10000);
      for (int32_t tile : {16, 256}) {
        TMeshRenderer r;
        AddMixedScene(r, shading, n);
        r.Camera = reference.Camera;
        r.Threads = 3;
        r.TileSize = tile;
        ASSERT_TRUE(Draw(r, 200, 150) == expected)
            << int(shading) << " ss " << n << " tile " << tile;
      }
    }
  }
}

TEST(MeshRaster, ScratchIsReusedFrameToFrame) {
  TMeshRenderer r;
  AddMixedScene(r);
  Frame f;
  r.Render(200, 150, f.Outputs());
  const std::size_t warmed = r.ScratchBytes();
  for (int i = 0; i < 3; ++i) r.Render(200, 150, f.Outputs());
  EXPECT_EQ(r.ScratchBytes(), warmed);
}

TEST(MeshRaster, GroundThroughTheEyeMatchesTheRays) {
  // A ground plane under and behind the camera: a pixel is covered where
  // its centre's ray meets the plane within the quad, beyond Near.
  for (float e : {1e3f, 1e5f}) {
    TTriangleMeshData ground;
    ground.Positions = {{-e, -1, -e}, {e, -1, -e}, {e, -1, e}, {-e, -1, e}};
    ground.Indices = {0, 2, 1, 0, 3, 2};
    TMeshRenderer r;
    r.AddMesh(Make(ground));
    const int32_t w = 160, h = 120;
    r.Camera = LookAt({0, 0, 0}, {0, -0.3, -1}, w, h, 90.0, 0.05);
    for (int32_t n : {1, 4}) {
      r.Supersampling = n;
      Frame f = Draw(r, w, h);
      int64_t wrong = 0;
      const auto& R = r.Camera.Rotation;
      for (int32_t y = 0; y < h; ++y) {
        for (int32_t x = 0; x < w; ++x) {
          const double u = (x + 0.5 - w / 2.0) / 90.0, v = -(y + 0.5 - h / 2.0) / 90.0;
          // The ray's world direction: R^T (u, v, -1).
          double dir[3];
          for (int k = 0; k < 3; ++k) dir[k] = R[0][k] * u + R[1][k] * v - R[2][k];
          const double t = dir[1] < 0 ? -1.0 / dir[1] : -1.0;  // reaches y = -1
          const bool hit = t > 0 && std::fabs(t * dir[0]) < e && std::fabs(t * dir[2]) < e;
          const bool drawn = f.alpha[std::size_t(y) * w + x] >= 128;
          wrong += hit != drawn;
          if (hit && drawn && n == 1 && e < 1e4f) {
            // Near the horizon the depth changes by t^2 / f a pixel: corners
            // snapped to 1/256 of a sample shift it by as much; camera-space
            // corners are floats (e * 2^-24 off the plane).
            EXPECT_NEAR(f.depth[std::size_t(y) * w + x], t, t * t / 90.0 / 128.0 + t * 2e-4);
          }
        }
      }
      // Only along the horizon may a pixel go either way.
      EXPECT_LE(wrong, w) << n;
    }
  }
}

TEST(MeshRaster, HostileInputGivesAnErrorOrAPicture) {
  TMeshRenderer r;
  // Huge coordinates, needles, triangles through the eye.
  TTriangleMeshData d;
  d.Positions = {{-3e38f, 0, -1}, {3e38f, 1, -1}, {0, -3e38f, 5},   {0, 0, -1e-30f},
                 {1e-30f, 0, -1}, {0, 1e6f, -1}, {0, 0, 0},         {1, 0, 0},
                 {0, 1, 1},       {-1, -1, -2},  {1000, 1000.001f, -2}, {-1e20f, 1, -1e-20f}};
  d.Indices = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 9, 0, 6, 11, 2, 5, 8, 1, 11, 3};
  r.AddMesh(Make(d));
  TMeshTransform huge;
  huge.M[0][0] = 1e300;
  r.AddMesh(Make(d), huge);
  r.Camera.Cx = 20;
  r.Camera.Cy = 20;
  for (TMeshShading s : {TMeshShading::Flat, TMeshShading::Gouraud, TMeshShading::Phong}) {
    for (int32_t n : {1, 16}) {
      r.Shading = s;
      r.Supersampling = n;
      for (auto [w, h] : {std::pair{1, 1}, std::pair{40, 40}, std::pair{3, 700}}) {
        Frame f = Draw(r, w, h);
        EXPECT_EQ(f.alpha.size(), std::size_t(w) * h);
        std::vector<uint16_t> counts;
        mesh::RenderCoverage(r, w, h, counts);
      }
    }
  }
  // Settings out of range.
  TMeshRenderer bad;
  Frame f;
  bad.Supersampling = 3;
  EXPECT_THROW(bad.Render(10, 10, f.Outputs()), std::invalid_argument);
  bad.Supersampling = 16;
  EXPECT_THROW(bad.Render(65537, 10, f.Outputs()), std::invalid_argument);
  EXPECT_THROW(bad.Render(65536 * 2, 10, f.Outputs()), std::invalid_argument);
  EXPECT_THROW(bad.Render(0, 10, f.Outputs()), std::invalid_argument);
  bad.Supersampling = 1;
  bad.Camera.Near = 0;
  EXPECT_THROW(bad.Render(10, 10, f.Outputs()), std::invalid_argument);
  bad.Camera.Near = 0.1;
  bad.Camera.Fx = std::numeric_limits<double>::quiet_NaN();
  EXPECT_THROW(bad.Render(10, 10, f.Outputs()), std::invalid_argument);
  bad.Camera.Fx = 10;
  bad.Camera.Position[1] = std::numeric_limits<double>::infinity();
  EXPECT_THROW(bad.Render(10, 10, f.Outputs()), std::invalid_argument);
  EXPECT_THROW(bad.AddMesh(nullptr), std::invalid_argument);
  TMeshTransform nan;
  nan.M[1][2] = std::numeric_limits<double>::quiet_NaN();
  EXPECT_THROW(bad.AddMesh(Make(Box(1, 1, 1)), nan), std::invalid_argument);
}

TEST(MeshRaster, LargeFrame) {
  TMeshRenderer r;
  r.AddMesh(Make(UvSphere(32, 17)));
  r.Camera = LookAt({0, 0, 3}, {0, 0, 0}, 8000, 2000, 900.0);
  Frame f = Draw(r, 8000, 2000);
  EXPECT_EQ(f.alpha[std::size_t(1000) * 8000 + 4000], 255);
  EXPECT_EQ(f.alpha[0], 0);
}

}  // namespace
}  // namespace world3d
