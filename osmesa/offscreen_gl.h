// OffscreenGL: an OpenGL context of Mesa's llvmpipe, through OSMesa, that
// draws into client memory, with the shader helpers its two users share:
// the benchmark's yardstick (bench/osmesa_peer) and the tests' reference
// renderer (tests/support/gl_reference). Row 0 of the buffer is the top row
// of the image, as in our frames.
//
// llvmpipe reads LP_NUM_THREADS once per process, when the first context is
// created: a thread count other than the default needs its own process.
//
// Not here: what is drawn, or any GL state beyond the viewport.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include <GL/osmesa.h>

namespace world3d::gl {

class OffscreenGL {
 public:
  // A width x height buffer of 4-byte pixels in `format` (OSMESA_BGRA or
  // OSMESA_RGBA) with a depth buffer of `depthBits` (0: none), made
  // current, the viewport covering it. Throws std::runtime_error, its text
  // led by `who`, when the context or the buffer cannot be had.
  OffscreenGL(const std::string& who, int32_t width, int32_t height, GLenum format,
              int depthBits);
  ~OffscreenGL();
  OffscreenGL(const OffscreenGL&) = delete;
  OffscreenGL& operator=(const OffscreenGL&) = delete;

  const std::vector<uint8_t>& Pixels() const { return pixels_; }

 private:
  std::vector<uint8_t> pixels_;
  OSMesaContext context_ = nullptr;
};

// A compiled shader; throws std::runtime_error, led by `who`, with the
// compiler's log when it does not compile.
GLuint CompileShader(const std::string& who, GLenum kind, const char* source);

// The program of the two shaders, each named attribute bound to its slot,
// made current. Throws std::runtime_error, led by `who`, with the linker's
// log when it does not link.
GLuint LinkProgram(const std::string& who, const char* vertexSource, const char* fragmentSource,
                   std::initializer_list<std::pair<GLuint, const char*>> attributes);

}  // namespace world3d::gl
