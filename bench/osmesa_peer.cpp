// The two shader programs and the per-frame draw calls of the llvmpipe
// yardstick, on an OffscreenGL context. The shaders mirror our shading models: vertex
// colours interpolated (flat faces simply have three equal corners), and a
// per-pixel light that normalises the interpolated normal and light vector
// and applies our light formula and our integer HSL to RGB conversion.
#define GL_GLEXT_PROTOTYPES
#include "osmesa_peer.h"

#include <GL/gl.h>
#include <GL/glext.h>

namespace world3d::bench {

namespace {

// Leads the text of every failure.
constexpr char kWho[] = "llvmpipe peer";

// Attribute slots shared by both programs.
enum Attribute : GLuint { kPosition, kColor, kNormal, kLight, kFace };

// Our pixel coordinates (column, row down) to clip space; with OSMESA_Y_UP
// off the top row of the image is the first row of the buffer, as ours.
const char* const kVertexShader = R"(#version 130
uniform vec2 uScale;  // 2 / frame size
in vec2 aPosition;
in vec4 aColor;
in vec3 aNormal;
in vec3 aLight;
in vec3 aFace;
out vec4 vColor;
out vec3 vNormal;
out vec3 vLight;
flat out vec3 vFace;
void main() {
  gl_Position = vec4(aPosition.x * uScale.x - 1.0, 1.0 - aPosition.y * uScale.y, 0.0, 1.0);
  vColor = aColor;
  vNormal = aNormal;
  vLight = aLight;
  vFace = aFace;
}
)";

const char* const kColourShader = R"(#version 130
in vec4 vColor;
void main() { gl_FragColor = vColor; }
)";

// Lightness = min(255, round(ambient + diffuse * max(0, n . l))), halves to
// even, then the same integer HSL to RGB as the renderer's colour conversion.
const char* const kPhongShader = R"(#version 130
uniform float uDiffuse;
uniform float uAmbient;
in vec4 vColor;
in vec3 vNormal;
in vec3 vLight;
flat in vec3 vFace;
int channelAt(int x, int m1, int m2, int ramp) {
  int value;
  if (x < 43) value = m1 + ((ramp * x) >> 8);
  else if (x < 128) value = m2;
  else if (x < 171) value = m1 + ((ramp * (170 - x)) >> 8);
  else value = m1;
  return min(value, 255);
}
void main() {
  if (vFace.z < 0.5) { gl_FragColor = vColor; return; }
  float d = dot(normalize(vNormal), normalize(vLight));
  int l = d >= 0.0 ? int(min(255.0, roundEven(uDiffuse * d + uAmbient))) : int(uAmbient);
  int hue = int(vFace.x);
  int s = int(vFace.y);
  vec3 rgb;
  if (s == 0) {
    rgb = vec3(float(l));
  } else {
    int m2 = l < 128 ? (l * (s + 256)) >> 8 : l + s - ((l * s) >> 8);
    int m1 = 2 * l - m2;
    int ramp = (m2 - m1) * 6;
    rgb = vec3(float(channelAt((hue + 85) & 255, m1, m2, ramp)),
               float(channelAt(hue, m1, m2, ramp)),
               float(channelAt((hue - 85) & 255, m1, m2, ramp)));
  }
  gl_FragColor = vec4(rgb / 255.0, 1.0);
}
)";

// The shared vertex shader with `fragmentSource`, and the uniforms of both
// programs set: those it lacks have location -1, which glUniform ignores.
GLuint LinkProgram(const char* fragmentSource, int32_t width, int32_t height, uint8_t diffuse,
                   uint8_t ambient) {
  const GLuint program = gl::LinkProgram(
      kWho, kVertexShader, fragmentSource,
      {{kPosition, "aPosition"}, {kColor, "aColor"}, {kNormal, "aNormal"}, {kLight, "aLight"},
       {kFace, "aFace"}});
  glUniform2f(glGetUniformLocation(program, "uScale"), 2.0f / static_cast<float>(width),
              2.0f / static_cast<float>(height));
  glUniform1f(glGetUniformLocation(program, "uDiffuse"), diffuse);
  glUniform1f(glGetUniformLocation(program, "uAmbient"), ambient);
  return program;
}

// Client-memory vertex arrays: the data stays ours, GL reads it per draw.
void PointAttributesAt(const PeerVertex* first) {
  const GLsizei stride = sizeof(PeerVertex);
  glVertexAttribPointer(kPosition, 2, GL_FLOAT, GL_FALSE, stride, &first->X);
  glVertexAttribPointer(kColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, first->Color);
  glVertexAttribPointer(kNormal, 3, GL_FLOAT, GL_FALSE, stride, first->Normal);
  glVertexAttribPointer(kLight, 3, GL_FLOAT, GL_FALSE, stride, first->Light);
  glVertexAttribPointer(kFace, 3, GL_FLOAT, GL_FALSE, stride, first->Face);
}

}  // namespace

OSMesaPeer::OSMesaPeer(int32_t width, int32_t height, uint8_t diffuse, uint8_t ambient)
    : gl_(kWho, width, height, OSMESA_BGRA, 0) {
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glHint(GL_LINE_SMOOTH_HINT, GL_NICEST);
  glLineWidth(1.0f);
  glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
  for (GLuint slot : {kPosition, kColor, kNormal, kLight, kFace}) glEnableVertexAttribArray(slot);
  colour_program_ = LinkProgram(kColourShader, width, height, diffuse, ambient);
  phong_program_ = LinkProgram(kPhongShader, width, height, diffuse, ambient);
}

OSMesaPeer::~OSMesaPeer() {
  glDeleteProgram(colour_program_);
  glDeleteProgram(phong_program_);
}

void OSMesaPeer::Draw(const PeerFrame& frame) {
  glClear(GL_COLOR_BUFFER_BIT);
  DrawTriangles(frame.Triangles, frame.PerPixelLight ? phong_program_ : colour_program_);
  DrawLines(frame.Lines);
  glFinish();
}

void OSMesaPeer::DrawTriangles(const std::vector<PeerVertex>& corners, uint32_t program) {
  if (corners.empty()) return;
  glUseProgram(program);
  glDisable(GL_BLEND);
  PointAttributesAt(corners.data());
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(corners.size()));
}

void OSMesaPeer::DrawLines(const std::vector<PeerVertex>& ends) {
  if (ends.empty()) return;
  glUseProgram(colour_program_);
  glEnable(GL_BLEND);
  glEnable(GL_LINE_SMOOTH);
  PointAttributesAt(ends.data());
  glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(ends.size()));
  glDisable(GL_LINE_SMOOTH);
}

}  // namespace world3d::bench
