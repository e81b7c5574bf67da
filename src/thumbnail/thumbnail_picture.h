// A thumbnail's picture: a mesh (or loaded models, made one mesh) drawn
// flat shaded from a three-quarter view, framed tightly, with smooth edges,
// and with an alpha channel from each pixel's coverage, so the picture sits
// on any background. The frame is drawn once by the mesh renderer over
// black, and its coverage made the alpha (straight_alpha.h); no stars, no
// help line, no text.
//
// Not here: reading the model file or writing the PNG (thumbnail_file.h).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "program_common/model_scene.h"
#include "bridge/mesh_models.h"
#include "world3d/bitmap.h"
#include "world3d/triangle_mesh.h"

namespace world3d {

// The largest thumbnail side: 4096 x 4096 is 64 MB of RGBA, beyond what any
// file manager asks for (their largest size is 1024).
inline constexpr int32_t MaxThumbnailSide = 4096;

struct TThumbnailLook {
  int32_t Side = 256;  // the picture is Side x Side, from MinFrameSide to MaxThumbnailSide
  // Yaw 30 degrees round and 25 above: three faces of a box show, none edge on.
  TModelView View{30.0, 25.0, 1.0};
  // The demo's supersampling keys: (2^key)^2 samples per pixel, 0 to 4.
  uint8_t SuperSampleKey = 2;
  int32_t Threads = 1;  // the world's drawing threads
  bool operator==(const TThumbnailLook&) const = default;
};

// Draws AModels (centred on the origin, radius ModelSceneRadius) into
// APicture as ALook asks: blue, green, red not premultiplied, alpha in byte
// 3. Returns false with the renderer's first message in AError when a
// drawing step reports a failure (the picture would be incomplete). Throws
// std::bad_alloc when the frames cannot be had.
bool DrawThumbnail(TModelList AModels, const TThumbnailLook& ALook, TBitmap& APicture,
                   std::string& AError);

// The same for a read-only mesh in its own coordinates (Y up): centred and
// scaled as loaded models are (the middle of its triangles' bounding box at
// the origin, the farthest corner ModelSceneRadius from it). Returns false
// with the reason in AError for a mesh without triangles or whose
// triangles all lie on one point.
bool DrawMeshThumbnail(const std::shared_ptr<const TTriangleMesh>& AMesh,
                       const TThumbnailLook& ALook, TBitmap& APicture, std::string& AError);

}  // namespace world3d
