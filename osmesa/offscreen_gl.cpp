// The OSMesa context over client memory and the shader helpers.
#define GL_GLEXT_PROTOTYPES
#include "offscreen_gl.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <cstddef>
#include <stdexcept>

namespace world3d::gl {

// The pixel buffer is sized before the context exists and keeps that size: OSMesa is given its
// address and draws straight into it, so reallocating pixels_ would leave the context with a stale
// pointer.
OffscreenGL::OffscreenGL(const std::string& who, int32_t width, int32_t height, GLenum format,
                         int depthBits)
    : pixels_(std::size_t(width) * std::size_t(height) * 4) {
  // Name and value pairs, ended by a single 0.
  const int attributes[] = {OSMESA_FORMAT,       int(format), OSMESA_DEPTH_BITS, depthBits,
                            OSMESA_STENCIL_BITS, 0,           OSMESA_ACCUM_BITS, 0,
                            OSMESA_PROFILE,      OSMESA_COMPAT_PROFILE, 0};
  context_ = OSMesaCreateContextAttribs(attributes, nullptr);
  if (context_ == nullptr) throw std::runtime_error(who + ": no OSMesa context");
  if (!OSMesaMakeCurrent(context_, pixels_.data(), GL_UNSIGNED_BYTE, width, height)) {
    // A constructor that throws never reaches its destructor, so the context has to be released by
    // hand here.
    OSMesaDestroyContext(context_);
    throw std::runtime_error(who + ": OSMesa refuses a " + std::to_string(width) + " x " +
                             std::to_string(height) + " buffer");
  }
  // Puts row 0 of the buffer at the top of the image; OSMesa's default is bottom up. The call acts
  // on the current context, so it must come after OSMesaMakeCurrent.
  OSMesaPixelStore(OSMESA_Y_UP, 0);
  glViewport(0, 0, width, height);
}

// The destructor body runs before the members are destroyed, so the context is gone before the
// memory it draws into is freed.
OffscreenGL::~OffscreenGL() { OSMesaDestroyContext(context_); }

namespace {

// Throws "WHO: WHAT: LOG" with the info log of the shader or program
// `object`, which is deleted first.
template <class GetLog, class Delete>
[[noreturn]] void FailWithLog(const std::string& who, const char* what, GLuint object,
                              GetLog getLog, Delete destroy) {
  // A log longer than 2047 characters is cut off, and an object without a log leaves an empty
  // string.
  char log[2048] = {};
  // The log belongs to the object, so it must be copied out before the object is destroyed.
  getLog(object, sizeof log, nullptr, log);
  destroy(object);
  throw std::runtime_error(who + ": " + what + ": " + log);
}

}  // namespace

GLuint CompileShader(const std::string& who, GLenum kind, const char* source) {
  const GLuint shader = glCreateShader(kind);
  // The null length array tells GL that the source ends at its terminating zero.
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint ok = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok != GL_TRUE) {
    FailWithLog(who, "shader does not compile", shader, glGetShaderInfoLog, glDeleteShader);
  }
  return shader;
}

GLuint LinkProgram(const std::string& who, const char* vertexSource, const char* fragmentSource,
                   std::initializer_list<std::pair<GLuint, const char*>> attributes) {
  const GLuint vertex = CompileShader(who, GL_VERTEX_SHADER, vertexSource);
  GLuint fragment = 0;
  // A failed fragment compile deletes only its own shader, so the vertex shader is released here
  // before the exception goes on.
  try {
    fragment = CompileShader(who, GL_FRAGMENT_SHADER, fragmentSource);
  } catch (...) {
    glDeleteShader(vertex);
    throw;
  }
  const GLuint program = glCreateProgram();
  glAttachShader(program, vertex);
  glAttachShader(program, fragment);
  // Attribute bindings take effect at the next link, so they must be made before glLinkProgram.
  for (const auto& [slot, name] : attributes) glBindAttribLocation(program, slot, name);
  glLinkProgram(program);
  // Attached shaders are only marked for deletion and go when the program does. From here on,
  // deleting the program is all the cleanup a failure needs.
  glDeleteShader(vertex);
  glDeleteShader(fragment);
  GLint ok = GL_FALSE;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (ok != GL_TRUE) {
    FailWithLog(who, "program does not link", program, glGetProgramInfoLog, glDeleteProgram);
  }
  glUseProgram(program);
  return program;
}

}  // namespace world3d::gl
