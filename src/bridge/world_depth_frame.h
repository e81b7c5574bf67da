// T3DWorld's depth order (Order == DepthOrder, not in wireframe): the
// world's models made into meshes at each frame (a caller may change them
// between frames) and drawn by the mesh renderer (world_meshes.h: the
// world's camera, light and settings, lit as the world lights its faces),
// drawn over the world's frame (a partly covered pixel takes the frame's
// colour for its uncovered samples). A face the world
// draws flat keeps corners of its own, so it shows flat among smooth ones;
// a world whose faces are all flat is drawn in flat shading. A face with a
// corner missing or not finite is left out with the message its routine
// shows in painter's ordering. What each pixel shows goes to the surface
// when the world keeps it.
//
// Not here: keeping meshes from frame to frame (the demo's loaded model
// and the Python module make theirs once).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "bridge/world_meshes.h"
#include "exact/render/depth_order_drawer.h"
#include "parallel/kept_pool.h"
#include "world3d/mesh_renderer.h"
#include "world3d/world.h"

namespace world3d {

class WorldDepthFrame final : public DepthOrderDrawer {
 public:
  // Draws AWorld's scene over AWorld.Bitmap. Throws what the conversion
  // and the mesh renderer throw (std::invalid_argument for a model they
  // cannot take, std::length_error, std::bad_alloc), the frame then as it
  // was.
  void Draw(T3DWorld& AWorld) override;
  // Empties the surface (a frame drawn otherwise).
  void ClearSurface() override { outputs_.ClearSurface(); }
  const TSurface& Surface() const override { return outputs_.Surface(); }

 private:
  TMeshRenderer renderer_;
  KeptPool buildPool_;  // the meshes are made on it
  WorldFrameOutputs outputs_;
  std::vector<std::size_t> skipped_;  // a model's faces left out
};

}  // namespace world3d
