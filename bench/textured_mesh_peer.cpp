// The textured mesh's buffers, texture and program on llvmpipe, and the
// per-frame matrices: GL's projection of our pinhole camera.
#define GL_GLEXT_PROTOTYPES
#include "textured_mesh_peer.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <stdexcept>
#include <string>

#include "gl_texture.h"

namespace world3d::bench {

namespace {

// Draws one textured, lit mesh through OpenGL in two phases. The constructor sets the fixed state,
// builds the program for one shading and fills the texture and buffers; Draw then sends the
// matrices and light and issues a single indexed call. Draw rebinds nothing, so the program,
// texture, buffers and state must stay as the constructor left them.
constexpr char kWho[] = "llvmpipe textured peer";

// Slot numbers shared by LinkProgram's name list and the glVertexAttribPointer calls; both must
// use the same ones.
enum Attribute : GLuint { kPosition, kNormal, kTexCoord };

// SHADING 0: flat, 1: Gouraud, 2: Phong; the level formula is ours.
const char* const kVertexShader = R"(
uniform mat4 uModelViewProjection;
uniform mat4 uModel;
uniform vec3 uLight;
uniform float uAmbient;
uniform float uDiffuse;
in vec3 aPosition;
in vec3 aNormal;
in vec2 aTexCoord;
out vec2 vTexCoord;
#if SHADING == 2
out vec3 vNormal;
out vec3 vToLight;
#elif SHADING == 1
out float vLevel;
#else
flat out float vLevel;
#endif
void main() {
  gl_Position = uModelViewProjection * vec4(aPosition, 1.0);
  vTexCoord = aTexCoord;
  vec3 normal = mat3(uModel) * aNormal;
  vec3 toLight = uLight - (uModel * vec4(aPosition, 1.0)).xyz;
#if SHADING == 2
  vNormal = normal;
  vToLight = toLight;
#else
  float d = max(0.0, dot(normalize(normal), normalize(toLight)));
  vLevel = min(255.0, uAmbient + uDiffuse * d) / 255.0;
#endif
}
)";

// The inputs under each SHADING must match the vertex shader's outputs. Phong normalizes both
// vectors again because interpolation between corners changes their length.
const char* const kFragmentShader = R"(
uniform sampler2D uTexture;
uniform float uAmbient;
uniform float uDiffuse;
in vec2 vTexCoord;
#if SHADING == 2
in vec3 vNormal;
in vec3 vToLight;
#elif SHADING == 1
in float vLevel;
#else
flat in float vLevel;
#endif
void main() {
#if SHADING == 2
  float d = max(0.0, dot(normalize(vNormal), normalize(vToLight)));
  float level = min(255.0, uAmbient + uDiffuse * d) / 255.0;
#else
  float level = vLevel;
#endif
  gl_FragColor = vec4(texture(uTexture, vTexCoord).rgb * level, 1.0);
}
)";

using Matrix = std::array<double, 16>;  // column-major, as GL takes it

// Returns a * b, so b acts on a point first.
Matrix Times(const Matrix& a, const Matrix& b) {
  Matrix out{};
  for (int c = 0; c < 4; ++c) {
    for (int r = 0; r < 4; ++r) {
      for (int k = 0; k < 4; ++k) out[c * 4 + r] += a[k * 4 + r] * b[c * 4 + k];
    }
  }
  return out;
}

// Transposes row-major M into columns, which puts the shift in m[12] to m[14]. The shader also
// turns normals by the 3 x 3 part, which is right for rotations but not for uneven scaling.
Matrix ModelMatrix(const TMeshTransform& t) {
  Matrix m{};
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 4; ++c) m[c * 4 + r] = t.M[r][c];
  }
  m[15] = 1;
  return m;
}

// World to camera: R (p - position).
Matrix ViewMatrix(const TMeshCamera& cam) {
  Matrix v{};
  for (int r = 0; r < 3; ++r) {
    double shift = 0;
    for (int c = 0; c < 3; ++c) {
      v[c * 4 + r] = cam.Rotation[r][c];
      shift -= cam.Rotation[r][c] * cam.Position[c];
    }
    // With no rotation and the camera at z = 5, the shift is -5: the world origin lands at z = -5,
    // in front of a camera that looks along -z.
    v[12 + r] = shift;
  }
  v[15] = 1;
  return v;
}

// The pinhole (Fx, Fy, Cx, Cy) in a width x height frame, row 0 at the top,
// depth from Near to 1000 units.
Matrix Projection(const TMeshCamera& cam, int32_t w, int32_t h) {
  const double n = cam.Near, f = 1000.0;
  Matrix p{};
  p[0] = 2 * cam.Fx / w;
  // Multiplied by z and divided by w = -z, this moves the centre. For Cx = 480 and w = 1920 it is
  // 0.5, so a point on the axis gets x = -0.5, which is pixel (-0.5 + 1) * 960 = 480.
  p[8] = 1 - 2 * cam.Cx / w;
  p[5] = 2 * cam.Fy / h;
  // The sign is opposite to p[8] because Cy counts rows downward while GL's y points up.
  p[9] = -(1 - 2 * cam.Cy / h);
  // With p[14], maps z = -n to depth -1 and z = -f to 1; Near must be above 0 and below f.
  p[10] = -(f + n) / (f - n);
  p[14] = -2 * f * n / (f - n);
  p[11] = -1;
  return p;
}

// glUniform calls write to the program in use, so that must be `program`, which serves here just
// to look up the name.
void SetMatrix(GLuint program, const char* name, const Matrix& m) {
  float values[16];
  for (int i = 0; i < 16; ++i) values[i] = float(m[i]);
  glUniformMatrix4fv(glGetUniformLocation(program, name), 1, GL_FALSE, values);
}

template <typename T>
void Upload(GLuint buffer, GLenum target, const std::vector<T>& data) {
  glBindBuffer(target, buffer);
  glBufferData(target, GLsizeiptr(data.size() * sizeof(T)), data.data(), GL_STATIC_DRAW);
}

}  // namespace

TexturedMeshPeer::TexturedMeshPeer(int32_t width, int32_t height, const TTriangleMesh& mesh,
                                   TMeshShading shading, uint8_t ambient, uint8_t diffuse)
    : gl_(kWho, width, height, OSMESA_BGRA, 24), width_(width), height_(height) {
  const TMeshMaterial* material = mesh.MaterialOf(0);
  if (mesh.TexCoords().empty() || material == nullptr || !material->BaseColorTexture) {
    throw std::runtime_error(std::string(kWho) + ": the mesh has no texture to draw");
  }
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glClearDepth(1.0);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glFrontFace(GL_CCW);
  glDisable(GL_BLEND);
  glClearColor(0.0f, 0.0f, 0.0f, 1.0f);

  const int level = shading == TMeshShading::Flat ? 0 : shading == TMeshShading::Gouraud ? 1 : 2;
  // #version must precede all other code, so the shader strings leave it out.
  const std::string prefix = "#version 130\n#define SHADING " + std::to_string(level) + "\n";
  const std::string vertex = prefix + kVertexShader, fragment = prefix + kFragmentShader;
  program_ = gl::LinkProgram(kWho, vertex.c_str(), fragment.c_str(),
                             {{kPosition, "aPosition"}, {kNormal, "aNormal"},
                              {kTexCoord, "aTexCoord"}});
  glUniform1i(glGetUniformLocation(program_, "uTexture"), 0);
  // Passed on the 0 to 255 scale; the shader clamps the sum at 255, then divides: 75 + 140 * 0.5 =
  // 145 gives 0.57.
  glUniform1f(glGetUniformLocation(program_, "uAmbient"), ambient);
  glUniform1f(glGetUniformLocation(program_, "uDiffuse"), diffuse);

  const TTexture& texture = *material->BaseColorTexture;
  std::vector<gl::TextureLevel> levels;
  for (int32_t l = 0; l < texture.Levels(); ++l) {
    levels.push_back({texture.LevelWidth(l), texture.LevelHeight(l), texture.LevelPixels(l)});
  }
  texture_ = gl::UploadTexture(kWho, levels);

  glGenBuffers(4, buffers_);
  Upload(buffers_[0], GL_ARRAY_BUFFER, mesh.Positions());
  // Records the buffer bound at this moment, so it must follow its own Upload; nullptr means
  // offset 0.
  glVertexAttribPointer(kPosition, 3, GL_FLOAT, GL_FALSE, sizeof(TPoint3f), nullptr);
  Upload(buffers_[1], GL_ARRAY_BUFFER, mesh.VertexNormals());
  glVertexAttribPointer(kNormal, 3, GL_FLOAT, GL_FALSE, sizeof(TPoint3f), nullptr);
  Upload(buffers_[2], GL_ARRAY_BUFFER, mesh.TexCoords());
  glVertexAttribPointer(kTexCoord, 2, GL_FLOAT, GL_FALSE, sizeof(TTexCoord), nullptr);
  for (GLuint slot : {kPosition, kNormal, kTexCoord}) glEnableVertexAttribArray(slot);
  // Stays bound, as glDrawElements reads its indices from here.
  Upload(buffers_[3], GL_ELEMENT_ARRAY_BUFFER, mesh.Indices());
  indexCount_ = int32_t(mesh.Indices().size());
  if (const GLenum error = glGetError(); error != GL_NO_ERROR) {
    throw std::runtime_error(std::string(kWho) + ": the mesh upload failed (GL error " +
                             std::to_string(error) + ")");
  }
}

// Runs before gl_ is destroyed, while the context still exists.
TexturedMeshPeer::~TexturedMeshPeer() {
  glDeleteBuffers(4, buffers_);
  glDeleteTextures(1, &texture_);
  glDeleteProgram(program_);
}

void TexturedMeshPeer::Draw(const TMeshTransform& model, const TMeshCamera& camera,
                            const std::array<double, 3>& light) {
  const Matrix placed = ModelMatrix(model);
  SetMatrix(program_, "uModel", placed);
  SetMatrix(program_, "uModelViewProjection",
            Times(Projection(camera, width_, height_), Times(ViewMatrix(camera), placed)));
  glUniform3f(glGetUniformLocation(program_, "uLight"), float(light[0]), float(light[1]),
              float(light[2]));
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glDrawElements(GL_TRIANGLES, indexCount_, GL_UNSIGNED_INT, nullptr);
  // Blocks until the frame is drawn, so a timed Draw includes the rendering and Pixels() is
  // complete.
  glFinish();
}

}  // namespace world3d::bench
