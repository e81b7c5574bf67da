// OSMesaPeer: draws prepared frames with Mesa's llvmpipe through OSMesa, the
// software OpenGL a user of world3d would otherwise reach for. It is the
// yardstick of the benchmark, not part of the renderer.
//
// A frame is handed over as plain vertex lists in our own pixel coordinates
// (column right, row down, the same frame of W * F x H * F pixels we draw): filled
// triangles in painter's order and, for wireframe frames, line segments.
// Nothing is depth-tested; later primitives overwrite earlier ones, as in
// our painter's algorithm. The colour buffer is client memory with our byte
// order (blue, green, red, fourth byte) and row 0 at the top (offscreen_gl.h).
#pragma once

#include <cstdint>
#include <vector>

#include "offscreen_gl.h"

namespace world3d::bench {

// One corner of a triangle or one end of a line. Colour corners carry Color;
// per-pixel-lit corners (PerPixel 1) carry the vertex normal, the
// vertex-to-light vector and the face's hue and saturation instead.
struct PeerVertex {
  float X = 0.0f;
  float Y = 0.0f;
  uint8_t Color[4] = {0, 0, 0, 255};  // red, green, blue, alpha
  float Normal[3] = {0.0f, 0.0f, 0.0f};
  float Light[3] = {0.0f, 0.0f, 0.0f};
  float Face[3] = {0.0f, 0.0f, 0.0f};  // hue, saturation (0..255), PerPixel (0 or 1)
};

// One frame as the peer draws it: Triangles (three corners each) with
// per-vertex colour, or per-pixel light where PerPixelLight is set; Lines
// (two ends each) as smooth, blended one-pixel lines.
struct PeerFrame {
  std::vector<PeerVertex> Triangles;
  std::vector<PeerVertex> Lines;
  bool PerPixelLight = false;
};

class OSMesaPeer {
 public:
  // A width x height colour buffer; the light levels of the per-pixel
  // shader. Throws std::runtime_error when the context or a shader cannot be
  // made.
  OSMesaPeer(int32_t width, int32_t height, uint8_t diffuse, uint8_t ambient);
  ~OSMesaPeer();
  OSMesaPeer(const OSMesaPeer&) = delete;
  OSMesaPeer& operator=(const OSMesaPeer&) = delete;

  // Clears to black, draws the frame and waits for llvmpipe to finish
  // (glFinish), so the pixels are in Pixels() when it returns.
  void Draw(const PeerFrame& frame);
  const std::vector<uint8_t>& Pixels() const { return gl_.Pixels(); }

 private:
  void DrawTriangles(const std::vector<PeerVertex>& corners, uint32_t program);
  void DrawLines(const std::vector<PeerVertex>& ends);

  gl::OffscreenGL gl_;
  uint32_t colour_program_ = 0;
  uint32_t phong_program_ = 0;
};

}  // namespace world3d::bench
