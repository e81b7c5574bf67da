/*
 * Turns a model into the arrays of a triangle mesh, undoing the half turn (x, -y, -z) that
 * ImportedMeshesOf applies. Positions are converted first, one per model vertex, so that the face
 * pass can use the model's corner numbers directly. Each usable face then becomes a fan of
 * triangles carrying its colour and number. Bad vertices or corners throw, unless the caller gives
 * a SkippedFaces list, which then receives the faces left out.
 */
#include "bridge/model_to_mesh.h"

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

#include "world3d/color.h"

namespace world3d {

namespace {

// Out of the float range: not finite.
float Single(double v) {
  // The bound is the largest finite float. NaN fails the comparison too, so it also comes back as
  // infinity and one isfinite test catches both.
  return std::fabs(v) <= 3.4028234663852886e38 ? float(v) : std::numeric_limits<float>::infinity();
}

}  // namespace

TTriangleMeshData ModelToMeshData(const T3DModel& AModel, const ModelMeshOptions& AOptions) {
  const bool skipping = AOptions.SkippedFaces != nullptr;
  TTriangleMeshData data;
  data.Positions.reserve(AModel.Vertices.size());
  std::vector<bool> finite(AModel.Vertices.size(), true);
  for (std::size_t i = 0; i < AModel.Vertices.size(); ++i) {
    const TVector& p = AModel.Vertices[i].Position;
    const TPoint3f q{Single(p.X), Single(-p.Y), Single(-p.Z)};
    if (!std::isfinite(q.X) || !std::isfinite(q.Y) || !std::isfinite(q.Z)) {
      if (!skipping) {
        throw std::invalid_argument("ModelToMeshData: vertex " + std::to_string(i) +
                                    " is not finite as a float");
      }
      finite[i] = false;
      // A placeholder keeps later vertices at their model numbers; faces that use this one are
      // skipped below.
      data.Positions.push_back({});
      continue;
    }
    data.Positions.push_back(q);
  }
  for (std::size_t f = 0; f < AModel.Faces.size(); ++f) {
    const TFace& face = AModel.Faces[f];
    if (face.Vertices.size() < 3) continue;
    bool usable = true;
    for (int32_t index : face.Vertices) {
      if (index < 0 || std::size_t(index) >= AModel.Vertices.size()) {
        if (!skipping) {
          throw std::invalid_argument("ModelToMeshData: face " + std::to_string(f) +
                                      " has corner " + std::to_string(index) +
                                      " outside the vertices");
        }
        usable = false;
      } else if (!finite[std::size_t(index)]) {
        usable = false;
      }
    }
    if (!usable) {
      AOptions.SkippedFaces->push_back(f);
      continue;
    }
    const uint8_t lightness = AOptions.ForLightness ? uint8_t(128) : face.Lightness;
    const uint32_t color = uint32_t(HSLToRGB({face.Hue, lightness, face.Saturation})) & 0xFFFFFFu;
    const bool apart = AOptions.FlatFacesApart && !face.Smooth;
    if (apart) {
      for (int32_t index : face.Vertices) {
        const TPoint3f copy = data.Positions[std::size_t(index)];
        data.Positions.push_back(copy);
      }
    }
    // A face apart has its copies last: corner k is at size - corners + k.
    auto corner = [&](std::size_t k) {
      // With 10 positions before a quad, its copies take 10 to 13: 14 - 4 + k.
      return apart ? uint32_t(data.Positions.size() - face.Vertices.size() + k)
                   : uint32_t(face.Vertices[k]);
    };
    // Five corners give (0, 1, 2), (0, 2, 3), (0, 3, 4), all under number f, so they can be
    // recognised as one face.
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
