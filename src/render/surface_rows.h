// The surface readout (T3DWorld::Surface) of one output row, reduced from
// the depth band's samples the way the colour is reduced from the enlarged
// frame's: each output pixel from its F x F block of samples. Internal to
// the renderer.
#pragma once

#include <cstdint>

#include "render/depth_band.h"
#include "render/frame_plan.h"
#include "world3d/world.h"

namespace world3d::surface_rows {

// Output row y of `surface` marked empty: depth +infinity, no face, alpha 0.
void Clear(TSurface& surface, int64_t y);

// Every row of `surface` marked empty.
void ClearAll(TSurface& surface);

// Output pixels from..to - 1 of row y from the blocks of samples under them
// (`factor` sample rows from target row y * factor, `factor` columns each),
// the items in `depth` naming the plan's faces.
void Reduce(const DepthRows& depth, const JoinedPlan& plan, int64_t factor, int64_t y,
            int32_t from, int32_t to, TSurface& surface);

}  // namespace world3d::surface_rows
