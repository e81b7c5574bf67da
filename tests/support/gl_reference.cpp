// The llvmpipe reference: one program that projects each corner and fills
// with the face's colour, drawn from client-memory vertex arrays.
#define GL_GLEXT_PROTOTYPES
#include "support/gl_reference.h"

#include <GL/gl.h>
#include <GL/glext.h>

namespace world3d::testing {

namespace {

constexpr char kWho[] = "llvmpipe reference";
enum Attribute : GLuint { kPosition, kColor };

const char* const kVertexShader = R"(#version 130
uniform mat4 uProjection;
in vec3 aPosition;
in vec4 aColor;
flat out vec4 vColor;
void main() {
  gl_Position = uProjection * vec4(aPosition, 1.0);
  vColor = aColor;
}
)";

const char* const kFragmentShader = R"(#version 130
flat in vec4 vColor;
void main() { gl_FragColor = vColor; }
)";

struct Corner {
  float Position[3];
  uint8_t Color[4];
};

}  // namespace

GLReference::GLReference(int32_t width, int32_t height)
    : gl_(kWho, width, height, OSMESA_RGBA, 24) {
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
  glClearDepth(1.0);
  program_ = gl::LinkProgram(kWho, kVertexShader, kFragmentShader,
                             {{kPosition, "aPosition"}, {kColor, "aColor"}});
  glEnableVertexAttribArray(kPosition);
  glEnableVertexAttribArray(kColor);
}

GLReference::~GLReference() { glDeleteProgram(program_); }

const std::vector<uint8_t>& GLReference::Draw(const std::vector<ReferenceTriangle>& triangles,
                                              const std::array<float, 16>& projection) {
  std::vector<Corner> corners;
  corners.reserve(3 * triangles.size());
  for (const ReferenceTriangle& t : triangles) {
    for (const auto& p : t.Corners) {
      corners.push_back({{p[0], p[1], p[2]}, {t.Color[0], t.Color[1], t.Color[2], t.Color[3]}});
    }
  }
  glUseProgram(program_);
  glUniformMatrix4fv(glGetUniformLocation(program_, "uProjection"), 1, GL_FALSE,
                     projection.data());
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  if (!corners.empty()) {
    glVertexAttribPointer(kPosition, 3, GL_FLOAT, GL_FALSE, sizeof(Corner), corners[0].Position);
    glVertexAttribPointer(kColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Corner), corners[0].Color);
    glDrawArrays(GL_TRIANGLES, 0, GLsizei(corners.size()));
  }
  glFinish();
  return gl_.Pixels();
}

}  // namespace world3d::testing
