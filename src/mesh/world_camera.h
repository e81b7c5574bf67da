// The demo world's camera and light in the mesh renderer's terms.
//
// The demo's world has +Y down and +Z away from the viewer; a mesh is Y up
// with the camera looking down its -Z (model_to_mesh.h turns the models
// half a turn about X). The same camera in the mesh's terms: its rows are
// the camera's X, up and back axes turned likewise, and the projection
// (centre + focal * x / z) is the same, so a model and its mesh land on the
// same pixels.
#pragma once

#include <array>

#include "world3d/camera.h"
#include "world3d/mesh_renderer.h"
#include "world3d/vector.h"

namespace world3d {

// A world point or direction in the mesh's coordinates: (X, -Y, -Z).
TVector HalfTurnAboutX(const TVector& AVector);

TMeshCamera MeshCameraOf(const TCamera& ACamera);

// The world's light position, in the mesh's coordinates.
std::array<double, 3> MeshLightOf(const TVector& ALightPos);

}  // namespace world3d
