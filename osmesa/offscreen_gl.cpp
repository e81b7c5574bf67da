// The OSMesa context over client memory and the shader helpers.
#define GL_GLEXT_PROTOTYPES
#include "offscreen_gl.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <cstddef>
#include <stdexcept>

namespace world3d::gl {

OffscreenGL::OffscreenGL(const std::string& who, int32_t width, int32_t height, GLenum format,
                         int depthBits)
    : pixels_(std::size_t(width) * std::size_t(height) * 4) {
  const int attributes[] = {OSMESA_FORMAT,       int(format), OSMESA_DEPTH_BITS, depthBits,
                            OSMESA_STENCIL_BITS, 0,           OSMESA_ACCUM_BITS, 0,
                            OSMESA_PROFILE,      OSMESA_COMPAT_PROFILE, 0};
  context_ = OSMesaCreateContextAttribs(attributes, nullptr);
  if (context_ == nullptr) throw std::runtime_error(who + ": no OSMesa context");
  if (!OSMesaMakeCurrent(context_, pixels_.data(), GL_UNSIGNED_BYTE, width, height)) {
    OSMesaDestroyContext(context_);
    throw std::runtime_error(who + ": OSMesa refuses a " + std::to_string(width) + " x " +
                             std::to_string(height) + " buffer");
  }
  OSMesaPixelStore(OSMESA_Y_UP, 0);
  glViewport(0, 0, width, height);
}

OffscreenGL::~OffscreenGL() { OSMesaDestroyContext(context_); }

GLuint CompileShader(const std::string& who, GLenum kind, const char* source) {
  const GLuint shader = glCreateShader(kind);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint ok = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok != GL_TRUE) {
    char log[2048] = {};
    glGetShaderInfoLog(shader, sizeof log, nullptr, log);
    glDeleteShader(shader);
    throw std::runtime_error(who + ": shader does not compile: " + log);
  }
  return shader;
}

GLuint LinkProgram(const std::string& who, const char* vertexSource, const char* fragmentSource,
                   std::initializer_list<std::pair<GLuint, const char*>> attributes) {
  const GLuint vertex = CompileShader(who, GL_VERTEX_SHADER, vertexSource);
  GLuint fragment = 0;
  try {
    fragment = CompileShader(who, GL_FRAGMENT_SHADER, fragmentSource);
  } catch (...) {
    glDeleteShader(vertex);
    throw;
  }
  const GLuint program = glCreateProgram();
  glAttachShader(program, vertex);
  glAttachShader(program, fragment);
  for (const auto& [slot, name] : attributes) glBindAttribLocation(program, slot, name);
  glLinkProgram(program);
  glDeleteShader(vertex);
  glDeleteShader(fragment);
  GLint ok = GL_FALSE;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (ok != GL_TRUE) {
    char log[2048] = {};
    glGetProgramInfoLog(program, sizeof log, nullptr, log);
    glDeleteProgram(program);
    throw std::runtime_error(who + ": program does not link: " + log);
  }
  glUseProgram(program);
  return program;
}

}  // namespace world3d::gl
