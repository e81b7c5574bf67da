// A loaded model's scene drawn with the depth test by the mesh renderer
// (world3d/mesh_renderer.h): the models made into read-only meshes once,
// at the first frame drawn so; each frame turns them by one transform (the
// turn the models have taken since), takes the world's camera, light,
// levels, supersampling and threads, and draws over the world's frame (the
// scrolled starfield: a partly covered pixel takes its colour for its
// uncovered samples).
//
// The world keeps its models and turns them: wireframe and painter's
// ordering still draw them through the world. A loaded mesh (UseMesh) is
// drawn as it is, placed and turned by its transform: no model is built.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "bridge/world_meshes.h"
#include "world3d/mesh_renderer.h"
#include "world3d/world.h"

namespace world3d {

class ModelMeshes {
 public:
  // Draw AMesh (placed by APlacing, then turned) in place of the world's
  // models: a loaded mesh, whose models need not exist.
  void UseMesh(std::shared_ptr<const TTriangleMesh> AMesh, const TMeshTransform& APlacing);
  // One more frame's turn, as AnimateModelScene gives the models.
  void Turn();
  // Draws AWorld's models as its camera sees them over AWorld.Bitmap, flat
  // or smooth (Phong by AWorld.Phong), making their meshes first when this
  // is the first time. A failure (a model the mesh renderer cannot take,
  // memory) is shown as the world's own render failure is, and leaves the
  // frame as it was.
  void DrawOver(T3DWorld& AWorld, bool AFlat);

  // Fill Surface() at each DrawOver (what each pixel shows: depth, model,
  // face and coverage; the faces the models' own). Off unless asked.
  bool KeepSurface = false;
  const TSurface& Surface() const { return outputs_.Surface(); }

 private:
  void MakeMeshes(const T3DWorld& AWorld);
  void SetTurn();

  TMeshRenderer renderer_;
  bool made_ = false;
  int64_t turns_ = 0;      // since the start
  int64_t madeAtTurn_ = 0;  // the turns the models had when their meshes were made
  std::shared_ptr<const TTriangleMesh> loaded_;  // drawn in place of the models
  TMeshTransform placing_;                       // the loaded mesh's place
  WorldFrameOutputs outputs_;
};

}  // namespace world3d
