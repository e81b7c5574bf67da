// A mesh's arrays centred on the origin and scaled to a radius: the middle
// of the bounding box of every corner a triangle uses goes to the origin,
// and the farthest such corner ends ARadius from it. Worked in long double
// and rounded once, so the same arrays give the same transform everywhere
// (the demo's loaded scene places its mesh by it, the Python module's
// load_mesh normalises by it).
//
// Not here: turning the file's up axis (the readers do) or any camera.
#pragma once

#include <string>
#include <vector>

#include "world3d/mesh_renderer.h"
#include "world3d/triangle_mesh.h"

namespace world3d {

// The transform that centres and scales APositions as used by AIndices.
// False with the reason alone in AReason when there is no triangle ("the
// file holds no faces") or every corner is at one place ("every face of
// the file has zero area").
bool NormalizingTransform(const std::vector<TPoint3f>& APositions,
                          const std::vector<uint32_t>& AIndices, double ARadius,
                          TMeshTransform& ATransform, std::string& AReason);

// Every position of AData through ATransform (long double, rounded to
// float once); the rest of AData stays.
void TransformPositions(TTriangleMeshData& AData, const TMeshTransform& ATransform);

}  // namespace world3d
