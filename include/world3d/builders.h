// Model builders: each fills a model the caller has created (and usually
// already stored in the world's list). A builder never creates, replaces or
// frees a model. Inputs are checked before anything is written; a refusal
// shows the builder's own message and leaves the model exactly as it was.
#pragma once

#include <cstdint>

#include "world3d/model.h"

namespace world3d {

// A profile of (height, radius) points turned about the Y axis in `ASegments`
// equal steps: smooth banded quadrilateral sides and two flat caps.
void BuildSolidOfRevolution(T3DModel* AModel, const TFloatArray& AHeights,
                            const TFloatArray& ARadii, const TColorArray& AColors,
                            int32_t ASegments);

// One vertex per grid point, one smooth quadrilateral per cell, one colour.
void BuildSurface(T3DModel* AModel, const T2DFloatArray& AHeights, TColor AColor,
                  double ARowSpacing, double AColumnSpacing, double AHeightScale);

// The five regular solids, numbered as the builders take them; a number
// above 3 builds the dodecahedron.
enum TPlatonic : uint8_t {
  Tetrahedron = 0,
  Octahedron = 1,
  Cube = 2,
  Icosahedron = 3,
  Dodecahedron = 4,
};

// One of the five regular solids (a TPlatonic), centred on the origin, flat
// faces wound outward.
void BuildPlatonicSolid(T3DModel* AModel, uint8_t APlatonic, TColor AColor, double ASize,
                        bool AEdges);

// A triangular platonic solid (Tetrahedron, Octahedron or Icosahedron) pushed onto the sphere and split
// into four `ALevels` times.
void BuildGeoSphere(T3DModel* AModel, uint8_t AStartPlatonic, uint8_t ALevels, double ARadius,
                    TColor AColor, bool ASmooth, bool AEdges);

}  // namespace world3d
