// Mesh records shared by the model, the builders and the renderer: vertex,
// edge, face, sphere, and the dynamic arrays that hold them.
//
// Integer is int32_t and Byte uint8_t throughout, as the records' contract
// with the renderer expects; the dynamic arrays are std::vector, so every
// array is owned by its record and released with it.
#pragma once

#include <cstdint>
#include <vector>

#include "world3d/color.h"
#include "world3d/vector.h"

namespace world3d {

struct TVertex {
  TVector Position;
  TVector ViewPos;    // Position - camera Position, in camera axes (per frame)
  TVector Normal;     // unit mean of the smooth faces' normals, or zero
  bool Done = false;  // lit and projected in the current frame
  uint8_t Intensity = 0;
  float ScreenX = 0.0f;  // projected column in output-frame pixels
  float ScreenY = 0.0f;  // projected row in output-frame pixels
};

struct TEdge {
  int32_t V1 = 0;
  int32_t V2 = 0;
  bool operator==(const TEdge&) const = default;
};

struct TFace {
  std::vector<int32_t> Vertices;  // winding order; closes back to the first
  TVector Center;
  TVector Normal;
  uint8_t Hue = 0;
  uint8_t Lightness = 0;
  uint8_t Saturation = 0;
  bool Smooth = false;
};

struct TSphere {
  TVector Center;
  double Radius = 0.0;
};

using TPoints = std::vector<TVector>;
using TColorArray = std::vector<TColor>;  // TColor order (color.h)
using TVertexArray = std::vector<TVertex>;
using TEdgeArray = std::vector<TEdge>;
using TFaceArray = std::vector<TFace>;
using TFloatArray = std::vector<double>;
using T2DFloatArray = std::vector<TFloatArray>;

// Dst becomes an independent copy of Src: its own index array, then centre,
// normal, the three colour bytes and Smooth.
void CopyFace(const TFace& src, TFace& dst);

}  // namespace world3d
