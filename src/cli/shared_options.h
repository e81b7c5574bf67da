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
#include "demo/demo.h"
#include "world3d/world.h"

namespace world3d {

// What both programs take alike; each program's options extend it.
struct SharedOptions {
  int32_t Width = ClientWidth;  // the frame (the window's client area at start), 2 to 1000000
  int32_t Height = ClientHeight;
  ModelOptions Model;
  int32_t Threads = 0;  // drawing threads, 1 to 256; 0: the machine's hardware threads
  std::optional<TDrawingOrder> Order = std::nullopt;  // none: as DemoSetup::Order says
};

// The rules of these options, each read into its field of AOptions.
std::vector<OptionRule> SharedRules(SharedOptions& AOptions);

}  // namespace world3d
