// The highlight of mesh_renderer.h's light model: Blinn-Phong, the
// light's Diffuse strength times max(0, N . H)^shininess, with H the unit
// half vector between the directions to the light and to the viewer (the
// camera's origin in perspective, +Z orthographic), in camera space. Zero
// on the side facing away from the light (N . L <= 0) and where a vector
// vanishes or is not finite. Internal to the renderer.
//
// Not here: the diffuse level (vertex_stage.cpp) or where each shading
// takes the highlight (tile_shade.cpp).
#pragma once

#include <cstdint>

#include "engine/mesh/mesh_raster.h"

namespace world3d::mesh {

// The highlight's level (0 to Diffuse) at camera-space point p with normal
// n (any length).
float SpecularLevel(const FrameSetup& s, float nx, float ny, float nz, float px, float py,
                    float pz, float shininess);

// The highlight's level of the triangle of global vertices vertex[0..2]
// as Flat shading takes it: its face normal (times sign) at its centroid,
// as FlatLightLevel takes them.
float FlatSpecularLevel(const FrameSetup& s, const VertexScratch& v, const uint32_t vertex[3],
                        float sign, float shininess);

}  // namespace world3d::mesh
