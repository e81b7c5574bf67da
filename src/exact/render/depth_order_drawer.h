// How T3DWorld draws its depth order (Order == DepthOrder, not in
// wireframe). Internal to the renderer.
//
// The exact path declares the drawer and holds one; the bridge defines it
// (src/bridge/world_depth_frame.cpp: the world's models drawn by the mesh
// engine), so the world draws through the engine without including any of
// it. The world makes its drawer at its first depth-ordered frame: a world
// drawn only in painter's order never holds the engine's buffers.
//
// Not here: painter's order or wireframe (frame_pipeline.h).
#pragma once

#include <memory>

#include "world3d/world.h"

namespace world3d {

class DepthOrderDrawer {
 public:
  virtual ~DepthOrderDrawer() = default;
  // Draws AWorld's scene over AWorld.Bitmap. Throws on failure, the frame
  // then as it was.
  virtual void Draw(T3DWorld& AWorld) = 0;
  // Empties the surface (a frame drawn otherwise).
  virtual void ClearSurface() = 0;
  virtual const TSurface& Surface() const = 0;
};

// Defined by the bridge.
std::unique_ptr<DepthOrderDrawer> MakeDepthOrderDrawer();

}  // namespace world3d
