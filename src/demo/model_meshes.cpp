#include "demo/model_meshes.h"

#include <algorithm>
#include <exception>

#include "mesh/model_to_mesh.h"
#include "mesh/world_camera.h"
#include "program_common/model_scene.h"
#include "world3d/message.h"

namespace world3d {

namespace {

// The mesh renderer's finest supersampling; the demo's keys stop there.
constexpr int32_t MaxMeshFactor = 16;

}  // namespace

void ModelMeshes::MakeMeshes(const T3DWorld& AWorld) {
  for (std::size_t i = 0; i < AWorld.Models.size(); ++i) {
    renderer_.AddMesh(TTriangleMesh::Make(ModelToMeshData(*AWorld.Models[i]), AWorld.Threads),
                      {}, int32_t(i));
  }
  madeAtTurn_ = turns_;
  made_ = true;
}

void ModelMeshes::Turn() {
  ++turns_;
  if (made_) SetTurn();
}

void ModelMeshes::SetTurn() {
  const TMeshTransform turn = ModelSceneTurn(turns_ - madeAtTurn_);
  for (std::size_t slot = 0; slot < renderer_.MeshCount(); ++slot) {
    renderer_.SetTransform(slot, turn);
  }
}

void ModelMeshes::DrawOver(T3DWorld& AWorld, bool AFlat) {
  renderer_.Camera = MeshCameraOf(AWorld.Camera);
  renderer_.LightPosition = MeshLightOf(AWorld.LightPos);
  renderer_.Ambient = AWorld.Ambient;
  renderer_.Diffuse = AWorld.Diffuse;
  renderer_.Shading = AFlat ? TMeshShading::Flat
                            : AWorld.Phong ? TMeshShading::Phong : TMeshShading::Gouraud;
  renderer_.Supersampling = std::min<int32_t>(AWorld.SuperFactor(), MaxMeshFactor);
  renderer_.Threads = AWorld.Threads;
  renderer_.LightModel = TMeshLightModel::Lightness;  // as the world lights its faces
  const int32_t width = AWorld.Bitmap.Width(), height = AWorld.Bitmap.Height();
  try {
    if (!made_) MakeMeshes(AWorld);
    TMeshFrameOutputs outputs{&picture_, nullptr, nullptr, nullptr, &coverage_};
    if (KeepSurface) {
      outputs.Depth = &surface_.Depth;
      outputs.MeshId = &surface_.ModelIndex;
      outputs.FaceId = &faces_;
    }
    renderer_.Render(width, height, outputs);
  } catch (const std::exception&) {
    ShowMessage("Exception in World Render Method");
    return;
  }
  LayOver(AWorld.Bitmap, picture_, coverage_);
  if (KeepSurface) {
    // A model's faces number below 2^31 (its face list is indexed by int32).
    surface_.Width = width;
    surface_.Height = height;
    surface_.FaceIndex.assign(faces_.begin(), faces_.end());
    surface_.Alpha = coverage_;
  }
}

void LayOver(TBitmap& AFrame, const TBitmap& APicture, const std::vector<uint8_t>& ACoverage) {
  const int32_t width = AFrame.Width();
  for (int32_t y = 0; y < AFrame.Height(); ++y) {
    uint8_t* frame = AFrame.ScanLine(y);
    const uint8_t* picture = APicture.ScanLine(y);
    const uint8_t* coverage = ACoverage.data() + std::size_t(y) * std::size_t(width);
    for (int32_t x = 0; x < width; ++x) {
      const uint32_t covered = coverage[x];
      if (covered == 0) continue;
      for (int32_t c = 0; c < 3; ++c) {
        const uint32_t behind = (frame[4 * x + c] * (255 - covered) + 127) / 255;
        frame[4 * x + c] = uint8_t(std::min<uint32_t>(255, picture[4 * x + c] + behind));
      }
    }
  }
}

}  // namespace world3d
