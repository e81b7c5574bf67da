// Framing a thumbnail tightly: the model scene places the camera so that
// the models' bounding sphere fits the frame, which leaves wide margins
// round a long or flat part. Here the camera keeps its distance and
// direction (so the perspective stays) and is moved across its view until
// the outline of every vertex is centred, then the focal length is chosen
// so that the outline's longer side takes a given share of the frame.
//
// Not here: the view itself (model_scene.h places the camera first).
#pragma once

#include "world3d/mesh_renderer.h"
#include "world3d/triangle_mesh.h"
#include "world3d/world.h"

namespace world3d {

// The share of the frame's side the outline takes: a pixel of margin on
// each side of a 256-pixel thumbnail, room for the smoothed edge.
inline constexpr double TightFrameShare = 0.98;

// Moves AWorld's camera (and the light with it) across its view and sets
// its focal length for its viewport, then sets up the frustum. Every vertex
// must lie in front of the camera, as the model scene places it. A world
// without vertices keeps its camera.
void FrameTightly(T3DWorld& AWorld, double AShare = TightFrameShare);

// The same for a mesh standing in AWorld (which holds no models) where
// APlacing puts it: AWorld's frame of the mesh's coordinates (Y up) is the
// world's half turned about X (+Y down, +Z away).
void FrameTightly(T3DWorld& AWorld, const TTriangleMesh& AMesh, const TMeshTransform& APlacing,
                  double AShare = TightFrameShare);

}  // namespace world3d
