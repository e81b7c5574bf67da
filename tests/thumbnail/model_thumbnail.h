// The thumbnail of the demo's models, for tests that build their subject
// with the demo's builders: the models made one mesh through the bridge,
// then drawn by the thumbnailer's own DrawMeshThumbnail. The thumbnailer
// itself draws meshes only.
#pragma once

#include <string>

#include "bridge/mesh_models.h"
#include "program_common/model_scene.h"
#include "thumbnail/thumbnail_picture.h"

namespace world3d::testing {

// Draws AModels (centred on the origin, radius ModelSceneRadius) as
// DrawMeshThumbnail draws their mesh: each model's faces numbered on from
// the last model's.
bool DrawThumbnail(ModelList AModels, const ThumbnailLook& ALook, TBitmap& APicture,
                   std::string& AError);

}  // namespace world3d::testing
