// Where a loaded mesh stands in the demo's scene, in the mesh's own
// coordinates: the same centre and scale BuildModels gives the models made
// of it (the middle of the bounding box of every triangle's corners, the
// farthest of them ARadius away), as one transform for the mesh renderer,
// so the mesh is drawn where its models would stand without building them.
//
// Not here: the turn of the scene (model_scene.h) or the camera.
#pragma once

#include <cstddef>
#include <string>

#include "world3d/mesh_renderer.h"
#include "world3d/triangle_mesh.h"

namespace world3d {

// False with the reason alone in AReason, as BuildModels words it, when the
// mesh has no triangle or every corner is at one place.
bool PlaceMesh(const TTriangleMesh& AMesh, double ARadius, TMeshTransform& APlacing,
               std::string& AReason);

// ATurn after APlacing: the placed mesh turned.
TMeshTransform TurnedPlacing(const TMeshTransform& ATurn, const TMeshTransform& APlacing);

// The faces of the mesh a scene shows: its face numbers (a polygon's
// triangles share one) of which a triangle has an area in the mesh's
// floats. What the demo's title counts for a loaded model.
std::size_t FacesWithArea(const TTriangleMesh& AMesh);

}  // namespace world3d
