// A tile's bin entries set up for drawing several at a time: a plain form
// (SetupEntry, one entry after another) and a SIMD form (Google Highway,
// chosen at run time) in which whole triangles' set-ups are computed in
// lanes, the same exact integers as SetupCorners and each depth weight
// (1 / w) / area in double, divided, then made a float as ToFloat does,
// the depth weights of the triangle's plane in depth_plane.h's operations
// and order, and in flat shading the light level as FlatLightLevel computes it, in
// float in its order; clipped pieces and triangles of two-sided materials
// are set up by SetupEntry in either form.
#pragma once

#include <cstdint>

#include "engine/mesh/mesh_raster.h"

namespace world3d::mesh {

constexpr int32_t kDrawBatch = 16;

// Entries [0, count) (count <= kDrawBatch) into out[j], ok[j] set where
// the entry is drawn (SetupEntry's result); out[j] is unset where not.
void SetupEntriesPlain(const FrameContext& frame, const uint32_t* entries, int32_t count,
                       TriangleSetup* out, uint8_t* ok);
void SetupEntriesSimd(const FrameContext& frame, const uint32_t* entries, int32_t count,
                      TriangleSetup* out, uint8_t* ok);

// What the lanes read and write: corners of whole triangles, corner-major,
// and their set-ups, set-up corner-major; in flat shading also the
// the triangles' light levels; and the corners' camera-space positions,
// original order (the depth plane's, and flat shading's).
struct DrawLanes {
  int32_t count = 0;
  int32_t x[3][kDrawBatch], y[3][kDrawBatch];
  float w[3][kDrawBatch];
  int64_t keep[kDrawBatch], front[kDrawBatch];  // nonzero: drawn; front face
  int64_t sx[3][kDrawBatch], sy[3][kDrawBatch];  // corners in set-up order
  int64_t c[3][kDrawBatch], stepX[3][kDrawBatch], stepY[3][kDrawBatch];
  int64_t owned[3][kDrawBatch];                  // nonzero: bias 0
  float k[3][kDrawBatch];
  float depthK[3][kDrawBatch];
  float px[3][kDrawBatch], py[3][kDrawBatch], pz[3][kDrawBatch];
  float flatLevel[kDrawBatch];
  int64_t x0[kDrawBatch], y0[kDrawBatch], x1[kDrawBatch], y1[kDrawBatch];
};

}  // namespace world3d::mesh
