// The demo world's scene in the mesh renderer's terms: its camera, light
// and settings on a TMeshRenderer, and the renderer's picture laid over the
// world's frame.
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
// as the world lights its faces (TMeshLightModel::Lightness), drawn in
// AShading.
void TakeWorldSettings(TMeshRenderer& ARenderer, const T3DWorld& AWorld, TMeshShading AShading);

// Lays APicture (drawn over black) over AFrame: where ACoverage is 255 the
// picture, where 0 the frame, else the picture plus the frame's share not
// covered, rounded to nearest, at most 255.
void LayOver(TBitmap& AFrame, const TBitmap& APicture, const std::vector<uint8_t>& ACoverage);

// What a world's frame drawn by the mesh renderer goes into: the picture
// over black and its coverage, laid over the world's frame, and, when
// asked, what each pixel shows (mesh ids as model numbers, face numbers as
// the models' faces), kept from frame to frame.
class WorldFrameOutputs {
 public:
  // The renderer's outputs for one frame; the surface's only with AKeepSurface.
  TMeshFrameOutputs For(bool AKeepSurface);
  // After the renderer drew into For's outputs: the picture laid over
  // AFrame, and the surface filled with AKeepSurface (else emptied).
  void Finish(TBitmap& AFrame, bool AKeepSurface);
  // Empties the surface (a frame drawn otherwise, or not drawn).
  void ClearSurface();
  const TSurface& Surface() const { return surface_; }

 private:
  TBitmap picture_;                // the meshes over black
  std::vector<uint8_t> coverage_;  // per pixel, 0..255
  std::vector<int64_t> faces_;
  TSurface surface_;
};

}  // namespace world3d
