/*
 * Turns a polygon model into the position, index, colour and face-number arrays of a mesh.
 * Positions starts out one for one with the model's vertices, so a face's corner numbers serve
 * directly as mesh indices. Copies made for flat faces are only appended, which keeps indices
 * already emitted valid.
 */
#include "mesh/model_to_mesh.h"

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

#include "world3d/color.h"

namespace world3d {

TTriangleMeshData ModelToMeshData(const T3DModel& AModel, bool AFlatFacesApart) {
  TTriangleMeshData data;
  data.Positions.reserve(AModel.Vertices.size());
  for (std::size_t i = 0; i < AModel.Vertices.size(); ++i) {
    const TVector& p = AModel.Vertices[i].Position;
    auto single = [](double v) {  // out of the float range: not finite
      // NaN fails this comparison too, so it also becomes infinity and is rejected below. Casting
      // an out-of-range double straight to float would be undefined.
      return std::fabs(v) <= 3.4028234663852886e38 ? float(v) : std::numeric_limits<float>::infinity();
    };
    const float x = single(p.X), y = single(-p.Y), z = single(-p.Z);
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z)) {
      throw std::invalid_argument("ModelToMeshData: vertex " + std::to_string(i) +
                                  " is not finite as a float");
    }
    data.Positions.push_back({x, y, z});
  }
  for (std::size_t f = 0; f < AModel.Faces.size(); ++f) {
    const TFace& face = AModel.Faces[f];
    // Skipped before its corners are checked, so a bad index here does not throw; f still
    // advances.
    if (face.Vertices.size() < 3) continue;
    for (int32_t index : face.Vertices) {
      if (index < 0 || std::size_t(index) >= AModel.Vertices.size()) {
        throw std::invalid_argument("ModelToMeshData: face " + std::to_string(f) + " has corner " +
                                    std::to_string(index) + " outside the vertices");
      }
    }
    const uint32_t color =
        uint32_t(HSLToRGB({face.Hue, face.Lightness, face.Saturation})) & 0xFFFFFFu;
    const bool apart = AFlatFacesApart && !face.Smooth;
    if (apart) {
      for (int32_t index : face.Vertices) {
        const TPoint3f copy = data.Positions[std::size_t(index)];
        data.Positions.push_back(copy);
      }
    }
    // A face apart has its copies last: corner k is at size - corners + k.
    auto corner = [&](std::size_t k) {
      // With 8 positions and a first flat face of 4 corners, the size is now 12 and corner(1) is
      // 12 - 4 + 1 = 9.
      return apart ? uint32_t(data.Positions.size() - face.Vertices.size() + k)
                   : uint32_t(face.Vertices[k]);
    };
    for (std::size_t k = 1; k + 1 < face.Vertices.size(); ++k) {
      data.Indices.push_back(corner(0));
      data.Indices.push_back(corner(k));
      data.Indices.push_back(corner(k + 1));
      data.FaceColors.push_back(color);
      data.FaceNumbers.push_back(uint32_t(f));
    }
  }
  return data;
}

}  // namespace world3d
