// Test fixture: an independent reference for depth-tested frames. Mesa's
// llvmpipe (through OSMesa) draws a list of triangles, each in one flat
// colour or textured, through a given 4 x 4 projection with its depth test
// on (GL_DEPTH_TEST, GL_LESS, a 24-bit depth buffer cleared to the far
// plane) into a W x H RGBA buffer, row 0 at the top. Nothing is culled,
// lit or blended. A test compares our frame with it pixel for pixel away
// from the edges, where the two rasterisers' rules for edge pixels differ.
//
// Built only where OSMesa is installed (tests/CMakeLists.txt).
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "gl_texture.h"
#include "offscreen_gl.h"

namespace world3d::testing {

struct ReferenceTriangle {
  std::array<std::array<float, 3>, 3> Corners;  // as the projection takes them
  std::array<uint8_t, 4> Color;                 // red, green, blue, alpha
};

// A triangle whose colour is its texture's: coordinates per corner as GL
// takes them ((0, 0) the image's bottom-left), perspective-correct.
struct ReferenceTexturedTriangle {
  std::array<std::array<float, 3>, 3> Corners;  // as the projection takes them
  std::array<std::array<float, 2>, 3> TexCoords;
};

class GLReference {
 public:
  // Throws std::runtime_error when llvmpipe cannot give a context of this
  // size or the shaders do not build.
  GLReference(int32_t width, int32_t height);
  ~GLReference();
  GLReference(const GLReference&) = delete;
  GLReference& operator=(const GLReference&) = delete;

  // Clears to (0, 0, 0, 0), draws the triangles in their order and waits
  // for llvmpipe to finish. `projection` is column-major, as OpenGL takes
  // it: clip = projection * (x, y, z, 1); clip Y = +W is row 0 (the top)
  // and the depth test keeps the smaller clip Z / W.
  const std::vector<uint8_t>& Draw(const std::vector<ReferenceTriangle>& triangles,
                                   const std::array<float, 16>& projection);
  // The same with each pixel the texture's colour where it is read
  // (GL_LINEAR_MIPMAP_LINEAR, the level of detail llvmpipe's own, repeated
  // past the edges; gl_texture.h), not lit: GL_MODULATE by white. `levels`
  // are uploaded as given, level 0 first.
  const std::vector<uint8_t>& DrawTextured(const std::vector<ReferenceTexturedTriangle>& triangles,
                                           const std::vector<gl::TextureLevel>& levels,
                                           const std::array<float, 16>& projection);
  const std::vector<uint8_t>& Pixels() const { return gl_.Pixels(); }

 private:
  gl::OffscreenGL gl_;
  uint32_t program_ = 0;
  uint32_t textured_program_ = 0;
};

}  // namespace world3d::testing
