// Texture upload to the current context, rows turned bottom first.
#define GL_GLEXT_PROTOTYPES
#include "gl_texture.h"

#include <GL/glext.h>

#include <cstring>
#include <stdexcept>

namespace world3d::gl {

GLuint UploadTexture(const std::string& who, const std::vector<TextureLevel>& levels) {
  if (levels.empty()) throw std::runtime_error(who + ": a texture needs at least one level");
  GLuint name = 0;
  glGenTextures(1, &name);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, name);
  // Rows are packed, so the unpack alignment is set to 1. This is context state and stays in force
  // after the return.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // One buffer serves every level: glTexImage2D has copied the texels by the time it returns, so
  // the next pass may resize and overwrite it.
  std::vector<uint8_t> bottomFirst;
  for (std::size_t level = 0; level < levels.size(); ++level) {
    const TextureLevel& l = levels[level];
    const std::size_t row = std::size_t(l.Width) * 4;
    bottomFirst.resize(row * std::size_t(l.Height));
    for (int32_t y = 0; y < l.Height; ++y) {
      // Row y of the upload is source row Height - 1 - y: with Height 4, y = 0 copies row 3 and y
      // = 3 copies row 0.
      std::memcpy(&bottomFirst[row * std::size_t(y)],
                  l.Pixels + row * std::size_t(l.Height - 1 - y), row);
    }
    glTexImage2D(GL_TEXTURE_2D, GLint(level), GL_RGBA8, l.Width, l.Height, 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, bottomFirst.data());
  }
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
  // The default maximum level is 1000, and under a mipmap filter a chain that stops before 1 x 1
  // would then count as incomplete. Three levels give 2 here.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, GLint(levels.size() - 1));
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  // GL keeps an error flag until it is read, so this one check covers the calls above. The name is
  // deleted before the throw because the caller never receives it.
  if (const GLenum error = glGetError(); error != GL_NO_ERROR) {
    glDeleteTextures(1, &name);
    throw std::runtime_error(who + ": the texture upload failed (GL error " +
                             std::to_string(error) + ")");
  }
  return name;
}

}  // namespace world3d::gl
