// The demo's way for light to colour a face, as the engine's level
// coloring: the light level becomes the colour's HSL lightness, its hue
// and saturation kept (color.h: lightness 128 shows the colour at its
// fullest, 255 white), exactly as the demo's routines light a face.
//
// Not here: the light level itself (the engine's, from its normals).
#pragma once

#include <memory>

#include "world3d/mesh_renderer.h"

namespace world3d {

// One shared, stateless coloring for every renderer.
std::shared_ptr<const TMeshLevelColoring> LightnessColoring();

}  // namespace world3d
