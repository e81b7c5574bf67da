// The options both programs take:
//
//   --size WxH     the frame's width and height, each 2 to 1000000
//   --threads N    threads that draw each frame, 1 to 256
//   --order painter|depth
//                  which face a pixel shows: painter's ordering or the
//                  per-sample depth test (T3DWorld::Order)
//
// and the model options of model_options.h. Parsing only: whether the
// machine can hold the frame is checked by the program once every option
// is read (frame_size.h).
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "cli/model_options.h"
#include "cli/option_parser.h"
#include "world3d/world.h"

namespace world3d {

// The rules of these options, each read into the program's field.
std::vector<TOptionRule> SharedRules(int32_t& AWidth, int32_t& AHeight, int32_t& AThreads,
                                     std::optional<TDrawingOrder>& AOrder,
                                     TModelOptions& AModel);

}  // namespace world3d
