// The command line of the window program:
//
//   world3d [--size WxH] [--model FILE [--view YAW:PITCH] [--distance F]] [--threads N]
//           [--order painter|depth]
//
// The options are the ones both programs take (shared_options.h). Parsing only: the window
// front-end opens the window and runs the demo.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/model_options.h"
#include "cli/shared_options.h"
#include "demo/demo.h"

namespace world3d {

// The window takes only the options both programs share.
struct WindowOptions : SharedOptions {};

// Parses the arguments after the program name. On a bad argument returns
// false and sets AError to one line that names it.
bool ParseWindowOptions(const std::vector<std::string_view>& AArgs, WindowOptions& AOptions,
                        std::string& AError);

}  // namespace world3d
