// The viewer's placing of a model: the engine's normalising transform, and
// the quarter turns for the up axis.
#include "viewer/viewer_model.h"

#include <filesystem>
#include <utility>

#include "engine/mesh/mesh_normalize.h"

namespace world3d {

// Works out how a mesh stands in the viewer. PlaceViewerModel computes the centring and scaling
// once and keeps it with the mesh, Y up; TurnedUp derives a turned copy from the transform it is
// given, so turning from the stored one each time keeps turns from piling up. The axis functions
// give the cycling order and the letter.
UpAxis NextUpAxis(UpAxis AAxis) {
  switch (AAxis) {
    case UpAxis::Y:
      return UpAxis::Z;
    case UpAxis::Z:
      return UpAxis::X;
    case UpAxis::X:
      break;
  }
  return UpAxis::Y;
}

char UpAxisName(UpAxis AAxis) {
  switch (AAxis) {
    case UpAxis::Y:
      return 'Y';
    case UpAxis::Z:
      return 'Z';
    case UpAxis::X:
      break;
  }
  return 'X';
}

bool PlaceViewerModel(std::shared_ptr<const TTriangleMesh> AMesh, const std::string& APath,
                      ViewerModel& AModel, std::string& AReason) {
  TMeshTransform normalizing;
  // Worked out in a local first, so a mesh that cannot be placed leaves AModel as it was.
  if (!NormalizingTransform(AMesh->Positions(), AMesh->Indices(), ViewerModelRadius, normalizing,
                            AReason)) {
    return false;
  }
  AModel.Mesh = std::move(AMesh);
  AModel.Name = std::filesystem::path(APath).filename().string();
  AModel.Normalizing = normalizing;
  return true;
}

TMeshTransform TurnedUp(const TMeshTransform& ANormalizing, UpAxis AUp) {
  TMeshTransform turned = ANormalizing;
  const auto negated = [](std::array<double, 4> row) {
    for (double& value : row) value = -value;
    return row;
  };
  const auto& m = ANormalizing.M;
  switch (AUp) {
    case UpAxis::Y:
      break;
    case UpAxis::Z:
      // A swap together with one negation is a rotation, not a mirror image, so triangles keep
      // their winding.
      turned.M = {m[0], m[2], negated(m[1])};
      break;
    case UpAxis::X:
      turned.M = {negated(m[1]), m[0], m[2]};
      break;
  }
  return turned;
}

}  // namespace world3d
