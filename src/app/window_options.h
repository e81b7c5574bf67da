// The command line of the window, world3d:
//
//   world3d [--model FILE [--view YAW:PITCH] [--distance F]]
//
// The model options are model_options.h's. Parsing only.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "app/model_options.h"

namespace world3d {

struct TWindowOptions {
  TModelOptions Model;
};

// Parses the arguments after the program name. On a bad argument returns
// false with one line naming it in AError.
bool ParseWindowOptions(const std::vector<std::string_view>& AArgs, TWindowOptions& AOptions,
                        std::string& AError);

}  // namespace world3d
