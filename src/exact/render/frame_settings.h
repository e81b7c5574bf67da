// FrameSettings: what a frame is drawn with, read once from the world and
// the pipeline when Render starts planning (or when a drawing routine is
// called outside Render) and handed down to the face drawers, which thus
// never ask the pipeline back while a frame is planned. A plain value: the
// chunks of per-face work on other threads each read it, and nobody writes
// it until the next frame. It holds no frame, plan or buffer.
// Internal to the renderer.
#pragma once

#include <cstdint>

namespace world3d {

struct FrameSettings {
  // log2 of the supersampling factor, 0 to 7, and the factor 1 << shift:
  // drawing-target pixels per output pixel along each axis (0 before the
  // first SetViewport).
  uint8_t shift = 0;
  uint8_t factor = 0;
  // The output rectangle's size W x H (Viewport.Right, Viewport.Bottom);
  // the drawing target's last column is (W shl shift) - 1 (face_fan.h).
  int32_t viewportWidth = 0;
  int32_t viewportHeight = 0;
  // The threads the frame is drawn with, the calling one among them: the
  // world's Threads, at least 1.
  int32_t threads = 1;
};

}  // namespace world3d
