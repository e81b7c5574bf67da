// The command line of the window program:
//
//   world3d [FILE | --model FILE [--view YAW:PITCH] [--distance F]] [--size WxH]
//           [--threads N] [--order painter|depth]
//
// Without a file, the demonstration; with one (as the name alone or after
// --model), the model viewer. The options are the ones both programs take
// (shared_options.h), and two the window tests use, left out of the usage:
//
//   --test-drops FILE          each line of FILE one drop (paths separated
//                              by tabs), delivered on each press of F12
//   --exit-after-first-frame   end once the viewer's first frame is shown
//
// Parsing only: the window front-end opens the window and runs the demo or
// the viewer.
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

struct WindowOptions : SharedOptions {
  bool SizeGiven = false;  // --size was given (the viewer's own default otherwise)
  std::string TestDropsFile;
  bool ExitAfterFirstFrame = false;
};

// Parses the arguments after the program name. On a bad argument returns
// false and sets AError to one line that names it.
bool ParseWindowOptions(const std::vector<std::string_view>& AArgs, WindowOptions& AOptions,
                        std::string& AError);

}  // namespace world3d
