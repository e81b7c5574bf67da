// The demo world's scene in the mesh renderer's terms: its camera, light
// and settings on a TMeshRenderer, drawing over the world's frame.
//
// The bridge (src/bridge) is the one folder that includes both the demo's
// exact path and the engine; every conversion between them is here:
//   - world_meshes.h (this file): the half turn between the two axes
//     conventions, the world's camera and light as the engine's;
//   - lightness_coloring.h: the demo's lightness model as a level coloring;
//   - model_to_mesh.h: a demo model as a mesh (the one adapter that way);
//   - world_depth_frame.h: T3DWorld's depth order drawn by the engine;
//   - mesh_placing.h: a loaded mesh's place in the demo's scene;
//   - mesh_as_models.h, mesh_models.h: a mesh (or the importer's meshes) as
//     the demo's models, for painter's order, wireframe and export;
//   - scene_mesh_file.h, model_file.h: a file read for the demo's scene.
//
// The demo's world has +Y down and +Z away from the viewer; a mesh is Y up
// with the camera looking down its -Z (model_to_mesh.h turns the models
// half a turn about X). The same camera in the mesh's terms: its rows are
// the camera's X, up and back axes turned likewise, and the projection
// (centre + focal * x / z) is the same, so a model and its mesh land on the
// same pixels.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "world3d/bitmap.h"
#include "world3d/camera.h"
#include "world3d/mesh_renderer.h"
#include "world3d/vector.h"
#include "world3d/world.h"

namespace world3d {

// The mesh renderer's finest supersampling: a world drawing finer is drawn
// at this factor through it.
inline constexpr int32_t MaxMeshSupersampling = 16;

// A world point or direction in the mesh's coordinates: (X, -Y, -Z).
TVector HalfTurnAboutX(const TVector& AVector);

TMeshCamera MeshCameraOf(const TCamera& ACamera);

// The world's light position, in the mesh's coordinates.
std::array<double, 3> MeshLightOf(const TVector& ALightPos);

// AWorld's camera, light and levels, its supersampling (at most
// MaxMeshSupersampling), threads and back-face culling on ARenderer, lit
// as the world lights its faces (lightness_coloring.h), drawn in
// AShading.
void TakeWorldSettings(TMeshRenderer& ARenderer, const T3DWorld& AWorld, TMeshShading AShading);

// What a world's frame drawn by the mesh renderer goes into: the world's
// frame itself (the renderer drawing over it: DrawOverColor) and, when
// asked, what each pixel shows (mesh ids as model numbers, face numbers as
// the models' faces), kept from frame to frame.
class WorldFrameOutputs {
 public:
  // The renderer's outputs for one frame over AFrame; the surface's only
  // with AKeepSurface.
  TMeshFrameOutputs For(TBitmap& AFrame, bool AKeepSurface);
  // After the renderer drew into For's outputs: the surface filled with
  // AKeepSurface (else emptied).
  void Finish(const TBitmap& AFrame, bool AKeepSurface);
  // Empties the surface (a frame drawn otherwise, or not drawn).
  void ClearSurface();
  const TSurface& Surface() const { return surface_; }

 private:
  std::vector<int64_t> faces_;
  TSurface surface_;
};

}  // namespace world3d
