#include "mesh/model_to_mesh.h"

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

#include "world3d/color.h"

namespace world3d {

TTriangleMeshData ModelToMeshData(const T3DModel& AModel) {
  TTriangleMeshData data;
  data.Positions.reserve(AModel.Vertices.size());
  for (std::size_t i = 0; i < AModel.Vertices.size(); ++i) {
    const TVector& p = AModel.Vertices[i].Position;
    auto single = [](double v) {  // out of the float range: not finite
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
    if (face.Vertices.size() < 3) continue;
    for (int32_t index : face.Vertices) {
      if (index < 0 || std::size_t(index) >= AModel.Vertices.size()) {
        throw std::invalid_argument("ModelToMeshData: face " + std::to_string(f) + " has corner " +
                                    std::to_string(index) + " outside the vertices");
      }
    }
    const uint32_t color =
        uint32_t(HSLToRGB({face.Hue, face.Lightness, face.Saturation})) & 0xFFFFFFu;
    for (std::size_t k = 1; k + 1 < face.Vertices.size(); ++k) {
      data.Indices.push_back(uint32_t(face.Vertices[0]));
      data.Indices.push_back(uint32_t(face.Vertices[k]));
      data.Indices.push_back(uint32_t(face.Vertices[k + 1]));
      data.FaceColors.push_back(color);
      data.FaceNumbers.push_back(uint32_t(f));
    }
  }
  return data;
}

}  // namespace world3d
