// A mipmapped RGBA texture handed to the current OffscreenGL context, for
// the two users that draw textured triangles (the tests' reference and the
// benchmark's yardstick): every level given is uploaded as it is (GL_RGBA8,
// filtered in its stored values, not declared sRGB) and read
// GL_LINEAR_MIPMAP_LINEAR when minified, GL_LINEAR when magnified, repeated
// past the edges.
//
// Not here: building the levels (the caller hands over those it has, so
// both renderers read the very same texels) or drawing with the texture.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <GL/gl.h>

namespace world3d::gl {

// One level: Width x Height texels of 4 bytes (R, G, B, A), row 0 the top
// of the image, rows packed. The pixels are read during the upload only.
struct TextureLevel {
  int32_t Width = 0;
  int32_t Height = 0;
  const uint8_t* Pixels = nullptr;
};

// Uploads `levels` (level 0 first, each half the one before, down to 1 x 1)
// to a new texture bound to GL_TEXTURE_2D of unit 0 and returns its name.
// GL puts the first row it is given at t = 0, the image's bottom, so the
// rows are handed over bottom first. Throws std::runtime_error, led by
// `who`, when there is no level or GL reports an error.
GLuint UploadTexture(const std::string& who, const std::vector<TextureLevel>& levels);

}  // namespace world3d::gl
