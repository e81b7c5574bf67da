// A model as the viewer shows it: the read-only mesh, its name, and where
// it stands: centred on the origin, its farthest corner ViewerModelRadius
// away (engine/mesh/mesh_normalize.h), and turned so that the chosen axis
// of the file points up.
//
// Not here: reading the file (model_loading.h) or the camera (orbit_camera.h).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/load_checks/up_axis.h"
#include "world3d/mesh_renderer.h"
#include "world3d/triangle_mesh.h"

namespace world3d {

// The size a model is scaled to, the demo's and the thumbnailer's, so that
// --view and --distance mean the same in every program.
inline constexpr double ViewerModelRadius = 400.0;

// Which of the mesh's axes points up on the screen (UpAxis, the readers'
// enum): the readers already stand Z-up formats upright, and U turns a
// model whose file says otherwise.

// The next axis in the order Y, Z, X, Y...
UpAxis NextUpAxis(UpAxis AAxis);
char UpAxisName(UpAxis AAxis);

struct ViewerModel {
  std::shared_ptr<const TTriangleMesh> Mesh;
  std::string Name;  // the file's name without its folder
  // Centres and scales the mesh (Y up as stored); UpAxis turns it after.
  TMeshTransform Normalizing;
};

// AMesh placed for the viewer. False with the reason alone in AReason when
// the mesh has no triangle or every corner is at one place.
bool PlaceViewerModel(std::shared_ptr<const TTriangleMesh> AMesh, const std::string& APath,
                      ViewerModel& AModel, std::string& AReason);

// ANormalizing followed by the quarter turn that brings AUp's axis to Y:
// rows swapped and negated, so no bit changes. Z up: (x, y, z) becomes
// (x, z, -y); X up: (-y, x, z).
TMeshTransform TurnedUp(const TMeshTransform& ANormalizing, UpAxis AUp);

}  // namespace world3d
