// Framing a thumbnail tightly: the orbit view places the camera so that
// the mesh's bounding sphere fits the frame, which leaves wide margins
// round a long or flat part. Here the camera keeps its distance and
// direction (so the perspective stays) and is moved across its view until
// the outline of every vertex is centred, then the focal length is chosen
// so that the outline's longer side takes a given share of the frame.
// In the engine's terms (Y up, the camera looking down its -Z).
//
// Not here: the view itself (engine/mesh/orbit_view.h places the camera
// first).
#pragma once

#include <array>
#include <cstdint>

#include "world3d/mesh_renderer.h"
#include "world3d/triangle_mesh.h"

namespace world3d {

// The share of the frame's side the outline takes: a pixel of margin on
// each side of a 256-pixel thumbnail, room for the smoothed edge.
inline constexpr double TightFrameShare = 0.98;

// Moves ACamera (and ALight, a point, with it) across its view and sets
// its focal length (Fx = Fy, whole pixels) for a frame whose smaller side
// is ASide, AMesh standing where APlacing puts it. The camera must look at
// the origin (where the mesh is centred) with every vertex in front of it,
// as the orbit view places it. A mesh without vertices in front of the
// camera leaves it as it is.
void FrameTightly(TMeshCamera& ACamera, std::array<double, 3>& ALight, const TTriangleMesh& AMesh,
                  const TMeshTransform& APlacing, int32_t ASide, double AShare = TightFrameShare);

}  // namespace world3d
