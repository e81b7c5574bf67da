// The demonstration scene: two lathed solids on a two-sided floor and three
// geodesic spheres bouncing between them, built once into the world's model
// list and animated once per tick.
//
// Not here: the camera, the light and the input (the demo sets those up).
#pragma once

#include <cstdint>

#include "world3d/world.h"

namespace world3d {

// Model slots of the scene, in the order they are built.
//   0 lathed solid (left)   1 sphere, lavender   2 lathed solid (right)
//   3 sphere, pink (left)   4 sphere, pink (right)
//   5 floor facing up       6 floor facing down
inline constexpr int32_t SceneModelCount = 7;

// Replaces the world's model list with the seven models of the scene.
void BuildDemoScene(T3DWorld& AWorld);

// Heights of spheres 1, 3 and 4 for one bounce phase: parabolas over the
// 24-frame period, a third of a period apart.
struct SphereHeights {
  int32_t H1 = 0;
  int32_t H3 = 0;
  int32_t H4 = 0;
};
// ATick is the phase, 0..23.
SphereHeights BounceHeights(int32_t ATick);
// The phase after ATick: one more, back to 0 after 23.
int32_t NextTick(int32_t ATick);

// One frame of animation: the lathed solids turn 7.5 degrees about their
// pivots in opposite directions; each sphere's Pivot.Y moves to its height.
void AnimateDemoScene(T3DWorld& AWorld, const SphereHeights& AHeights);

}  // namespace world3d
