// A thumbnail's picture: a mesh drawn flat shaded from a three-quarter
// view, framed tightly, with smooth edges, and with an alpha channel from
// each pixel's coverage, so the picture sits on any background. The engine
// alone: the view placed by engine/mesh/orbit_view.h, the frame drawn once
// by the mesh renderer over black, and its coverage made the alpha
// (straight_alpha.h); no stars, no help line, no text.
//
// Not here: reading the model file or writing the PNG (thumbnail_file.h).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/mesh/orbit_view.h"
#include "world3d/bitmap.h"
#include "world3d/triangle_mesh.h"

namespace world3d {

// The largest thumbnail side: 4096 x 4096 is 64 MB of RGBA, beyond what any
// file manager asks for (their largest size is 1024).
inline constexpr int32_t MaxThumbnailSide = 4096;

// The size a mesh is scaled to: its farthest corner this far from its
// centre (the demo's model scene's size, so both place the same camera).
inline constexpr double ThumbnailMeshRadius = 400.0;

struct ThumbnailLook {
  int32_t Side = 256;  // the picture is Side x Side, from MinFrameSide to MaxThumbnailSide
  // Yaw 30 degrees round and 25 above: three faces of a box show, none edge on.
  OrbitView View{30.0, 25.0, 1.0};
  // The demo's supersampling keys: (2^key)^2 samples per pixel, 0 to 4.
  uint8_t SuperSampleKey = 2;
  int32_t Threads = 1;  // the mesh renderer's drawing threads
  bool operator==(const ThumbnailLook&) const = default;
};

// Draws a read-only mesh in its own coordinates (Y up) into APicture as
// ALook asks: blue, green, red not premultiplied, alpha in byte 3. The
// mesh is centred and scaled as loaded models are (the middle of its
// triangles' bounding box at the origin, the farthest corner
// ThumbnailMeshRadius from it). Returns false with the reason in AError
// for a mesh without triangles or whose triangles all lie on one point.
// Throws std::bad_alloc when the frames cannot be had.
bool DrawMeshThumbnail(const std::shared_ptr<const TTriangleMesh>& AMesh,
                       const ThumbnailLook& ALook, TBitmap& APicture, std::string& AError);

}  // namespace world3d
