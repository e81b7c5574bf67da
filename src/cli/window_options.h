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
#include "demo/demo.h"

namespace world3d {

struct TWindowOptions {
  int32_t Width = ClientWidth;  // the client area and the frame at start
  int32_t Height = ClientHeight;
  TModelOptions Model;
  int32_t Threads = 0;  // drawing threads, 1 to 256; 0: the machine's hardware threads
  std::optional<TDrawingOrder> Order = std::nullopt;  // none: as DemoSetup::Order says
};

// Parses the arguments after the program name. On a bad argument returns
// false and sets AError to one line that names it.
bool ParseWindowOptions(const std::vector<std::string_view>& AArgs, TWindowOptions& AOptions,
                        std::string& AError);

}  // namespace world3d
