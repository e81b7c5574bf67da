// Model builders: each fills a model the caller has created (and usually
// already stored in the world's list). A builder never creates, replaces or
// frees a model. Inputs are checked before anything is written; a refusal
// shows the builder's own message and leaves the model exactly as it was.
#pragma once

#include <cstdint>

#include "geometry/model.h"

namespace world3d {

// A profile of (height, radius) points turned about the Y axis in `ASegments`
// equal steps: smooth banded quadrilateral sides and two flat caps.
void BuildSolidOfRevolution(T3DModel* AModel, const TFloatArray& AHeights,
                            const TFloatArray& ARadii, const TColorArray& AColors,
                            int32_t ASegments);

// One vertex per grid point, one smooth quadrilateral per cell, one colour.
void BuildSurface(T3DModel* AModel, const T2DFloatArray& AHeights, TColor AColor,
                  double ARowSpacing, double AColumnSpacing, double AHeightScale);

// 0 tetrahedron, 1 octahedron, 2 cube, 3 icosahedron, other dodecahedron;
// centred on the origin, flat faces wound outward.
void BuildPlatonicSolid(T3DModel* AModel, uint8_t APlatonic, TColor AColor, double ASize,
                        bool AEdges);

// A triangular platonic solid (0, 1 or 3) pushed onto the sphere and split
// into four `ALevels` times.
void BuildGeoSphere(T3DModel* AModel, uint8_t AStartPlatonic, uint8_t ALevels, double ARadius,
                    TColor AColor, bool ASmooth, bool AEdges);

}  // namespace world3d
