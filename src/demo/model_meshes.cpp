/*
 * Draws a loaded model through the mesh renderer, from a mesh handed over as it is or from meshes
 * converted once from the world's models. Turn keeps counting whether or not anything is drawn;
 * the first DrawOver makes the meshes, and later turns only replace their transforms. UseMesh has
 * to come before that first draw, which settles the source.
 */
#include "demo/model_meshes.h"

#include <exception>
#include <utility>

#include "bridge/mesh_placing.h"
#include "bridge/model_to_mesh.h"
#include "bridge/world_meshes.h"
#include "program_common/model_scene.h"
#include "world3d/message.h"

namespace world3d {

void ModelMeshes::UseMesh(std::shared_ptr<const TTriangleMesh> AMesh,
                          const TMeshTransform& APlacing) {
  loaded_ = std::move(AMesh);
  placing_ = APlacing;
}

void ModelMeshes::MakeMeshes(const T3DWorld& AWorld) {
  if (loaded_) {
    renderer_.AddMesh(loaded_, TurnedPlacing(ModelSceneTurn(turns_), placing_), 0);
    madeAtTurn_ = 0;
    made_ = true;
    return;
  }
  for (std::size_t i = 0; i < AWorld.Models.size(); ++i) {
    TTriangleMeshData data = ModelToMeshData(*AWorld.Models[i], {.ForLightness = true});
    renderer_.AddMesh(TTriangleMesh::Make(std::move(data), AWorld.Threads), {}, int32_t(i));
  }
  // These models were converted as they stand, already turned, so only later turns apply: made at
  // turn 5 and drawn at turn 8, they turn by 3, a loaded mesh by 8.
  madeAtTurn_ = turns_;
  made_ = true;
}

void ModelMeshes::Turn() {
  ++turns_;
  if (made_) SetTurn();
}

void ModelMeshes::SetTurn() {
  const TMeshTransform turn = loaded_ ? TurnedPlacing(ModelSceneTurn(turns_), placing_)
                                     : ModelSceneTurn(turns_ - madeAtTurn_);
  for (std::size_t slot = 0; slot < renderer_.MeshCount(); ++slot) {
    renderer_.SetTransform(slot, turn);
  }
}

void ModelMeshes::DrawOver(T3DWorld& AWorld, bool AFlat) {
  TakeWorldSettings(renderer_, AWorld,
                    AFlat ? TMeshShading::Flat
                          : AWorld.Phong ? TMeshShading::Phong : TMeshShading::Gouraud);
  renderer_.DrawOverColor = true;
  try {
    if (!made_) MakeMeshes(AWorld);
    renderer_.Render(AWorld.Bitmap.Width(), AWorld.Bitmap.Height(),
                     outputs_.For(AWorld.Bitmap, KeepSurface));
  } catch (const std::exception&) {
    // Returning from here skips Finish for the failed frame.
    outputs_.ClearSurface();
    ShowMessage("Exception in World Render Method");
    return;
  }
  outputs_.Finish(AWorld.Bitmap, KeepSurface);
}

}  // namespace world3d
