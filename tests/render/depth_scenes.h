// Test helper for the depth test's scenes: a world looking along +Z from
// the origin, and models made of given faces, lit evenly (ambient light
// only) so that each face shows one colour whatever the shading.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "world3d/color.h"
#include "world3d/world.h"

namespace world3d::testing {

// A width x height frame (black), focal length `focal`, Near 1, Far 10000,
// the light giving every face its ambient level only.
inline void SetUpDepthWorld(T3DWorld& world, int32_t width, int32_t height, int32_t focal) {
  world.SetViewport({0, 0, width, height});
  world.Camera.FocalLength = focal;
  world.Camera.Near = 1;
  world.Camera.Far = 10000;
  world.Camera.SetupFrustum();
  world.LightPos = {0, -1000, -1000};
  world.Ambient = 128;
  world.Diffuse = 0;
  world.Threads = 1;
}

// A model of the given faces (corner positions in winding order), each of
// hue `hues[i]` at full saturation, smooth or flat, with its normals,
// centres and sphere derived as the builders do.
inline T3DModel& AddFaces(T3DWorld& world, const std::vector<std::vector<TVector>>& faces,
                          const std::vector<uint8_t>& hues, bool smooth) {
  auto model = std::make_unique<T3DModel>();
  for (std::size_t f = 0; f < faces.size(); ++f) {
    TFace face;
    for (const TVector& corner : faces[f]) {
      face.Vertices.push_back(int32_t(model->Vertices.size()));
      TVertex vertex;
      vertex.Position = corner;
      model->Vertices.push_back(vertex);
    }
    face.Hue = hues[f];
    face.Saturation = 255;
    face.Smooth = smooth;
    model->Faces.push_back(face);
  }
  model->FaceNormal();
  model->ComputeVertexNormals();
  model->ComputeFaceCenters();
  model->ComputeBoundingSphere();
  world.Models.push_back(std::move(model));
  return *world.Models.back();
}

// The pixel value (bytes 0-2) a face of `hue` shows under SetUpDepthWorld's light.
inline uint32_t FaceColour(uint8_t hue) {
  const auto rgb = uint32_t(HSLToRGB({hue, 128, 255}));
  return rgb & 0xFFFFFFu;
}

// Every pixel of a frame (all four bytes), row by row.
inline std::vector<uint32_t> PixelsOf(const TBitmap& frame) {
  std::vector<uint32_t> pixels;
  for (int32_t y = 0; y < frame.Height(); ++y) {
    for (int32_t x = 0; x < frame.Width(); ++x) pixels.push_back(frame.Pixel(x, y));
  }
  return pixels;
}

// The three ways a face is drawn: flat (a polygon), Gouraud or Phong triangles.
enum class Shading { Flat, Gouraud, Phong };

inline void SetShading(T3DWorld& world, Shading shading) {
  world.Phong = shading == Shading::Phong;
  for (auto& model : world.Models) {
    for (TFace& face : model->Faces) face.Smooth = shading != Shading::Flat;
    model->ComputeVertexNormals();
  }
}

}  // namespace world3d::testing
