// The llvmpipe reference: one program that projects each corner and fills
// with the face's colour, one that fills with the texture's, drawn from
// client-memory vertex arrays.
#define GL_GLEXT_PROTOTYPES
#include "support/gl_reference.h"

#include <GL/gl.h>
#include <GL/glext.h>

namespace world3d::testing {

namespace {

// Renders reference frames in an offscreen context whose depth, cull, blend and clear state is set
// once, in the constructor, and not changed by the draws. Each draw flattens its triangles into a
// local array of interleaved corners, selects its program, uploads the projection, clears, draws
// and waits for the frame to finish. Both draws return the context's pixels by reference, so a
// caller comparing two frames should copy the first.
constexpr char kWho[] = "llvmpipe reference";
// Attribute locations, tied to the shader names when each program is linked. Both programs share
// location 0 for the position, so its array can stay enabled throughout.
enum Attribute : GLuint { kPosition, kColor, kTexCoord };

// All three corners carry the same colour, and `flat` passes it on without interpolation, so no
// rounding creeps in.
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

const char* const kTexturedVertexShader = R"(#version 130
uniform mat4 uProjection;
in vec3 aPosition;
in vec2 aTexCoord;
out vec2 vTexCoord;
void main() {
  gl_Position = uProjection * vec4(aPosition, 1.0);
  vTexCoord = aTexCoord;
}
)";

const char* const kTexturedFragmentShader = R"(#version 130
uniform sampler2D uTexture;
in vec2 vTexCoord;
void main() { gl_FragColor = texture(uTexture, vTexCoord); }
)";

struct TexturedCorner {
  float Position[3];
  float TexCoord[2];
};

// 12 bytes of position and 4 of colour, 16 in all without padding; sizeof is the stride given to
// GL.
struct Corner {
  float Position[3];
  uint8_t Color[4];
};

}  // namespace

GLReference::GLReference(int32_t width, int32_t height)
    : gl_(kWho, width, height, OSMESA_RGBA, 24) {
  glEnable(GL_DEPTH_TEST);
  // At equal depth the triangle drawn first stays. A fragment at exactly 1.0, the cleared depth,
  // is not drawn.
  glDepthFunc(GL_LESS);
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
  glClearDepth(1.0);
  program_ = gl::LinkProgram(kWho, kVertexShader, kFragmentShader,
                             {{kPosition, "aPosition"}, {kColor, "aColor"}});
  textured_program_ = gl::LinkProgram(kWho, kTexturedVertexShader, kTexturedFragmentShader,
                                      {{kPosition, "aPosition"}, {kTexCoord, "aTexCoord"}});
  glUniform1i(glGetUniformLocation(textured_program_, "uTexture"), 0);
  glEnableVertexAttribArray(kPosition);
}

// gl_ is destroyed after this body, so the context still exists for these calls.
GLReference::~GLReference() {
  glDeleteProgram(program_);
  glDeleteProgram(textured_program_);
}

const std::vector<uint8_t>& GLReference::Draw(const std::vector<ReferenceTriangle>& triangles,
                                              const std::array<float, 16>& projection) {
  std::vector<Corner> corners;
  corners.reserve(3 * triangles.size());
  for (const ReferenceTriangle& t : triangles) {
    for (const auto& p : t.Corners) {
      corners.push_back({{p[0], p[1], p[2]}, {t.Color[0], t.Color[1], t.Color[2], t.Color[3]}});
    }
  }
  // glUniform* writes to the program in use, so this comes before the projection.
  glUseProgram(program_);
  glUniformMatrix4fv(glGetUniformLocation(program_, "uProjection"), 1, GL_FALSE,
                     projection.data());
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  // An empty list has no corners[0] to point at, yet still yields a cleared frame.
  if (!corners.empty()) {
    glEnableVertexAttribArray(kColor);
    glVertexAttribPointer(kPosition, 3, GL_FLOAT, GL_FALSE, sizeof(Corner), corners[0].Position);
    // GL_TRUE scales bytes to 0 .. 1: 255 becomes 1.0.
    glVertexAttribPointer(kColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Corner), corners[0].Color);
    glDrawArrays(GL_TRIANGLES, 0, GLsizei(corners.size()));
    // Left enabled, this array would point into the freed `corners` during a later textured draw.
    glDisableVertexAttribArray(kColor);
  }
  glFinish();
  return gl_.Pixels();
}

const std::vector<uint8_t>& GLReference::DrawTextured(
    const std::vector<ReferenceTexturedTriangle>& triangles,
    const std::vector<gl::TextureLevel>& levels, const std::array<float, 16>& projection) {
  std::vector<TexturedCorner> corners;
  corners.reserve(3 * triangles.size());
  for (const ReferenceTexturedTriangle& t : triangles) {
    for (int k = 0; k < 3; ++k) {
      const auto& p = t.Corners[k];
      corners.push_back({{p[0], p[1], p[2]}, {t.TexCoords[k][0], t.TexCoords[k][1]}});
    }
  }
  const GLuint texture = gl::UploadTexture(kWho, levels);
  glUseProgram(textured_program_);
  glUniformMatrix4fv(glGetUniformLocation(textured_program_, "uProjection"), 1, GL_FALSE,
                     projection.data());
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  if (!corners.empty()) {
    glEnableVertexAttribArray(kTexCoord);
    glVertexAttribPointer(kPosition, 3, GL_FLOAT, GL_FALSE, sizeof(TexturedCorner),
                          corners[0].Position);
    glVertexAttribPointer(kTexCoord, 2, GL_FLOAT, GL_FALSE, sizeof(TexturedCorner),
                          corners[0].TexCoord);
    glDrawArrays(GL_TRIANGLES, 0, GLsizei(corners.size()));
    glDisableVertexAttribArray(kTexCoord);
  }
  glFinish();
  // The texture belongs to this one call, so repeated draws do not pile textures up.
  glDeleteTextures(1, &texture);
  return gl_.Pixels();
}

}  // namespace world3d::testing
