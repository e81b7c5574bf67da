// The triangles' edges as one-pixel lines: W shows them alone over the
// gradient, E over the shaded surfaces. Each corner is taken to camera space
// once, each edge clipped to the near plane and to the frame, then stepped
// one pixel at a time along its longer axis. With a depth frame, a point of
// an edge is drawn only where no surface lies clearly in front of it, so the
// edges of hidden faces stay hidden.
//
// Plain and on one thread: the edges are a look for inspection, not the
// frame path the viewer's speed is measured on.
//
// Not here: the surfaces (the mesh renderer draws them).
#pragma once

#include <cstdint>
#include <vector>

#include "world3d/bitmap.h"
#include "world3d/mesh_renderer.h"
#include "world3d/triangle_mesh.h"

namespace world3d {

// The lines' colours, RGB: light over the gradient, dark over the surfaces.
inline constexpr uint32_t WireColor = 0xD8DCE6;
inline constexpr uint32_t EdgeOverShadingColor = 0x14161C;

// Draws every triangle edge of AMesh, placed by APlacing and seen by
// ACamera, into APicture (already the frame's size). ADepth: null draws
// every edge in WireColor; else the frame's depth (-C.Z per pixel, +inf
// where empty), and an edge point is drawn in EdgeOverShadingColor where
// its depth is within 0.5 % of the surface's (or nearer).
void DrawEdgeLines(const TTriangleMesh& AMesh, const TMeshTransform& APlacing,
                   const TMeshCamera& ACamera, const std::vector<float>* ADepth,
                   TBitmap& APicture);

}  // namespace world3d
