// The demonstration as the benchmark runs it: the headless demo core with a
// fixed camera (no input), in one drawing mode at one supersampling key.
//
// With no input the camera and the starfield stand still, so the frames
// repeat every CycleTicks ticks: the lathed solids turn once every 48 ticks
// and the spheres bounce twice. Averaging over whole cycles measures every
// frame of the animation once.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "demo/demo.h"

namespace world3d::bench {

enum class DrawMode { Wireframe, Flat, Gouraud, Phong };
inline constexpr std::array<DrawMode, 4> AllModes = {DrawMode::Wireframe, DrawMode::Flat,
                                                     DrawMode::Gouraud, DrawMode::Phong};
const char* ModeName(DrawMode mode);  // "wireframe", "flat", "gouraud", "phong"
uint16_t ModeKey(DrawMode mode);      // the key that chooses it: W, F, G or P

inline constexpr int32_t CycleTicks = 48;
// Keys 0..4: supersampling factors 1, 2, 4, 8, 16 per axis.
inline constexpr int32_t SuperKeys = 5;
inline constexpr int32_t FactorOfKey(int32_t key) { return 1 << key; }

// How a case runs the demo: the world's thread count (0: the machine's
// hardware threads, as the programs run), whether the enlarged frame is kept
// whole (the programs draw it in scratch bands), and the viewport (the
// window's 400 x 400, or another size with the same scene and camera).
struct RunShape {
  int32_t threads = 0;
  bool keepSuperBitmap = false;
  int32_t width = ClientWidth;
  int32_t height = ClientHeight;
};

// A demo after Start, switched to `mode` and supersampling key
// `key` as a user would (key F, G, P or W; digit key), with a help overlay
// of the real size so every tick stamps it.
std::unique_ptr<Demo> StartDemo(DrawMode mode, int32_t key, const RunShape& shape = {});

// Runs `ticks` demo ticks.
void RunTicks(Demo& demo, int32_t ticks);

}  // namespace world3d::bench
