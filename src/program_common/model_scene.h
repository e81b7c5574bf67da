// The scene for a model loaded from a file: the file's models in place of
// the built-in ones, centred on the world's origin, turning slowly about the
// vertical, with the camera placed to frame them from a chosen direction and
// the light over the viewer's shoulder.
//
// Not here: reading the file (src/engine/import) or the starfield and input, which
// the demo keeps as they are for the built-in scene.
#pragma once

#include <memory>
#include <vector>

#include "engine/mesh/orbit_view.h"
#include "world3d/mesh_renderer.h"
#include "world3d/world.h"

namespace world3d {

class WorkerPool;

// The size loaded models are scaled to: their farthest vertex lies this far
// from their centre, about the size of the demo's own scene.
inline constexpr double ModelSceneRadius = 400.0;

// Replaces the world's models with AModels (centred on the origin, radius
// ModelSceneRadius) and places the camera and the light for AView (the
// engine's orbit view, engine/mesh/orbit_view.h). The viewport and the
// camera's focal length must be set first.
void BuildModelScene(T3DWorld& AWorld, std::vector<std::unique_ptr<T3DModel>> AModels,
                     const OrbitView& AView);

// One frame of animation: every model turns by a small step about the
// vertical through the origin, a full turn in 240 frames (12 s). With APool
// (for a large model) each model's vertices and faces turn in chunks on its
// threads, to the same bits as on the calling thread.
void AnimateModelScene(T3DWorld& AWorld, WorkerPool* APool = nullptr);

// The turn ATurns frames of AnimateModelScene give, as the mesh renderer's
// transform of a model's mesh (mesh coordinates, src/bridge/world_meshes.h): the same
// angle in one rotation, where the models turned step by step.
TMeshTransform ModelSceneTurn(int64_t ATurns);

// The camera's distance from the origin that fits a sphere of ARadius in a
// frame of AWidth x AHeight with the focal length AFocal, with a margin
// (OrbitFramingDistance).
double FramingDistance(double ARadius, int32_t AWidth, int32_t AHeight, int32_t AFocal);

}  // namespace world3d
