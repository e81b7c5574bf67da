#include "bridge/world_depth_frame.h"

#include <memory>
#include <utility>

#include "bridge/model_to_mesh.h"
#include "bridge/world_meshes.h"
#include "parallel/pool_loan.h"
#include "parallel/thread_count.h"
#include "world3d/message.h"

namespace world3d {

namespace {

// Flat shading when the world draws every face flat; else the smooth mode
// the world draws its smooth faces in.
TMeshShading ShadingOf(const T3DWorld& world) {
  for (const auto& model : world.Models) {
    if (!model) continue;
    for (const TFace& face : model->Faces) {
      if (face.Smooth) return world.Phong ? TMeshShading::Phong : TMeshShading::Gouraud;
    }
  }
  return TMeshShading::Flat;
}

// The message of the routine that draws `face` in the world's other order:
// shown, as it shows it, for a face that cannot be drawn.
const char* FaceRoutineText(const T3DWorld& world, const TFace& face) {
  if (!face.Smooth) return "Exception in World FlatFace Method";
  return world.Phong ? "Exception in World PhongFace Method"
                     : "Exception in World GouraudFace Method";
}

}  // namespace

void WorldDepthFrame::Draw(T3DWorld& AWorld) {
  const bool keepSurface = AWorld.KeepSurface;
  outputs_.ClearSurface();
  try {
    // The meshes are made on the drawer's own pool, kept from frame to frame.
    const PoolLoan loan(buildPool_.For(ResolveThreads(AWorld.Threads)));
    for (std::size_t i = 0; i < AWorld.Models.size(); ++i) {
      if (!AWorld.Models[i]) continue;
      const T3DModel& model = *AWorld.Models[i];
      skipped_.clear();
      TTriangleMeshData data = ModelToMeshData(
          model, {.FlatFacesApart = true, .ForLightness = true, .SkippedFaces = &skipped_});
      // A face with a corner missing or not finite is left out, as the
      // world's other order goes on without it.
      for (const std::size_t face : skipped_) {
        ShowMessage(FaceRoutineText(AWorld, model.Faces[face]));
      }
      renderer_.AddMesh(TTriangleMesh::Make(std::move(data), AWorld.Threads), {}, int32_t(i));
    }
    TakeWorldSettings(renderer_, AWorld, ShadingOf(AWorld));
    renderer_.DrawOverColor = true;
    renderer_.Render(AWorld.Bitmap.Width(), AWorld.Bitmap.Height(),
                     outputs_.For(AWorld.Bitmap, keepSurface));
  } catch (...) {
    renderer_.ClearMeshes();
    throw;
  }
  // The meshes go with the frame: the models are the world's to change.
  renderer_.ClearMeshes();
  outputs_.Finish(AWorld.Bitmap, keepSurface);
}

std::unique_ptr<DepthOrderDrawer> MakeDepthOrderDrawer() {
  return std::make_unique<WorldDepthFrame>();
}

}  // namespace world3d
