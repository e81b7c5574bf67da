// The models one after another in one mesh, then the mesh's thumbnail.
#include "thumbnail/model_thumbnail.h"

#include <memory>
#include <utility>

#include "bridge/model_to_mesh.h"

namespace world3d::testing {

// The thumbnailer scales meshes to the model scene's size, so that the
// orbit view it places is the scene's camera (orbit_view_match_test.cpp).
static_assert(ThumbnailMeshRadius == ModelSceneRadius);

bool DrawThumbnail(ModelList AModels, const ThumbnailLook& ALook, TBitmap& APicture,
                   std::string& AError) {
  TTriangleMeshData all;
  for (const auto& model : AModels) {
    TTriangleMeshData one = ModelToMeshData(*model);
    const uint32_t firstVertex = uint32_t(all.Positions.size());
    all.Positions.insert(all.Positions.end(), one.Positions.begin(), one.Positions.end());
    for (const uint32_t index : one.Indices) all.Indices.push_back(firstVertex + index);
    all.FaceColors.insert(all.FaceColors.end(), one.FaceColors.begin(), one.FaceColors.end());
  }
  AModels.clear();
  const std::shared_ptr<const TTriangleMesh> mesh = TTriangleMesh::Make(std::move(all), ALook.Threads);
  return DrawMeshThumbnail(mesh, ALook, APicture, AError);
}

}  // namespace world3d::testing
