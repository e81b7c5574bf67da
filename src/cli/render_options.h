// The command line of world3d-render and the scripted input it carries:
//
//   world3d-render [--frames N] [--events LIST] [--seed S] [--size WxH] [--no-stars]
//                  [--no-help] [--out FILE.png] [--record FILE.webp]
//                  [--export FILE.obj|.stl|.ply|.gltf|.glb]
//                  [--model FILE [--view YAW:PITCH] [--distance F]] [--threads N]
//                  [--order painter|depth]
//   world3d-render --viewer --model FILE [--view YAW:PITCH] [--distance F] [--size WxH]
//                  [--threads N] [--out FILE.png]
//
// --viewer draws the model viewer's first frame in place of the demo's
// scene; the demonstration's own options are refused with it.
//
// --size, --threads, --order and the model options are the ones both programs take
// (shared_options.h), the event LIST is event_list.h's; all go through the
// argument loop of option_parser.h.
//
// Parsing only: running the events is scripted_run.h's job, and nothing here
// reads the clock or touches a file.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/model_options.h"
#include "cli/shared_options.h"
#include "demo/demo.h"
#include "program_common/input_event.h"

namespace world3d {

struct RenderOptions : SharedOptions {
  int32_t Frames = 1;
  std::vector<InputEvent> Events;
  std::optional<uint32_t> Seed;  // none: seeded from the clock
  bool Stars = true;
  bool Help = true;
  std::string OutFile;     // empty: no picture is written
  std::string RecordFile;  // empty: no animation is recorded
  std::string ExportFile;  // empty: no mesh file is written
  bool Viewer = false;     // the viewer's first frame, not the demo's
  std::vector<std::string> DemoOptionsGiven;  // the demo's own options, as given
};

// Parses the arguments after the program name. On a bad argument returns
// false and sets AError to one line that names it; AOptions is then
// unspecified.
bool ParseRenderOptions(const std::vector<std::string_view>& AArgs, RenderOptions& AOptions,
                        std::string& AError);

}  // namespace world3d
