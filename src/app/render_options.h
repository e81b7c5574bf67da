// The command line of world3d-render and the scripted input it carries:
//
//   world3d-render [--frames N] [--events LIST] [--seed S] [--size WxH] [--no-stars]
//                  [--no-help] [--out FILE.png] [--record FILE.webp]
//                  [--export FILE.obj|.stl|.ply|.gltf|.glb]
//                  [--model FILE [--view YAW:PITCH] [--distance F]] [--threads N]
//
// The model options are model_options.h's.
//
// LIST holds events separated by ';', each TICK:KIND:ARGS with KIND one of
// down:KEY, up:KEY, press:BUTTON, release:BUTTON, move:DX:DY.
//
// Parsing only: running the events is scripted_run.h's job, and nothing here
// reads the clock or touches a file.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/demo.h"
#include "app/model_options.h"

namespace world3d {

enum class TInputKind { KeyDown, KeyUp, ButtonPress, ButtonRelease, Move };

struct TInputEvent {
  int32_t Tick = 1;  // delivered just before this tick runs; ticks count from 1
  TInputKind Kind = TInputKind::KeyDown;
  uint16_t Key = 0;                             // KeyDown, KeyUp: virtual-key code
  MouseButton Button = MouseButton::Left;   // ButtonPress, ButtonRelease
  int32_t Right = 0;                            // Move: pixels right
  int32_t Down = 0;                             // Move: pixels down
  bool operator==(const TInputEvent&) const = default;
};

struct TRenderOptions {
  int32_t Frames = 1;
  std::vector<TInputEvent> Events;
  std::optional<uint32_t> Seed;  // none: seeded from the clock
  int32_t Width = ClientWidth;  // the frame, each side 2 to 1000000
  int32_t Height = ClientHeight;
  bool Stars = true;
  bool Help = true;
  std::string OutFile;     // empty: no picture is written
  std::string RecordFile;  // empty: no animation is recorded
  std::string ExportFile;  // empty: no mesh file is written
  TModelOptions Model;
  int32_t Threads = 0;        // drawing threads, 1 to 256; 0: the machine's hardware threads
};

// The value of --threads (both programs take it): a whole number from 1 to
// 256, or none.
std::optional<int32_t> ParseThreadCount(std::string_view value);

// Parses the arguments after the program name. On a bad argument returns
// false and sets AError to one line that names it; AOptions is then
// unspecified.
bool ParseRenderOptions(const std::vector<std::string_view>& AArgs, TRenderOptions& AOptions,
                        std::string& AError);

}  // namespace world3d
