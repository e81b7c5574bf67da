// The options both programs take:
//
//   --size WxH     the frame's width and height, each 2 to 1000000
//   --threads N    threads that draw each frame, 1 to 256
//
// and the model options of model_options.h. Parsing only: whether the
// machine can hold the frame is checked by the program once every option
// is read (frame_size.h).
#pragma once

#include <cstdint>
#include <vector>

#include "cli/model_options.h"
#include "cli/option_parser.h"

namespace world3d {

// The rules of these options, each read into the program's field.
std::vector<TOptionRule> SharedRules(int32_t& AWidth, int32_t& AHeight, int32_t& AThreads,
                                     TModelOptions& AModel);

}  // namespace world3d
