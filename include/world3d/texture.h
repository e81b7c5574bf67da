// TTexture: a read-only RGBA image with its mipmaps, made once and shared
// like a mesh: any number of meshes and renderers on any number of threads
// may hold one (std::shared_ptr<const TTexture>) without a copy or a lock.
//
// Rows are stored top first, as images are written. Texture coordinates
// follow GL: (0, 0) is the image's bottom-left corner, (1, 1) its top-right,
// and texel (i, j) (column i, row j from the bottom) has its centre at
// ((i + 0.5) / width, (j + 0.5) / height).
//
// The mipmaps are built once, in Make: each level halves the one above
// (rounded down, at least 1) by averaging 2 x 2 texels on the stored
// values (an odd last row or column is left out), rounding to nearest, as
// GL filters an 8-bit RGBA texture that is not declared sRGB.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace world3d {

// What happens past the edges of [0, 1]: GL_REPEAT, GL_CLAMP_TO_EDGE and
// GL_MIRRORED_REPEAT.
enum class TTextureWrap : uint8_t { Repeat, Clamp, Mirror };

// What a decoder or a caller fills. Nothing here is checked until
// TTexture::Make takes it.
struct TTextureData {
  int32_t Width = 0;
  int32_t Height = 0;
  // Width * Height texels, 4 bytes each (R, G, B, A), row 0 the top.
  std::vector<uint8_t> Pixels;
};

class TTexture {
 public:
  // The largest side taken: 32768 texels.
  static constexpr int32_t MaxSide = 1 << 15;

  // Checks AData and builds the mipmaps. Throws std::invalid_argument
  // naming the fault: a side not in [1, MaxSide], or a pixel array that
  // does not hold Width * Height * 4 bytes.
  static std::shared_ptr<const TTexture> Make(TTextureData AData);

  int32_t Width() const { return LevelWidth(0); }
  int32_t Height() const { return LevelHeight(0); }
  // Levels from 0 (the image) to the 1 x 1 one.
  int32_t Levels() const { return int32_t(levels_.size()); }
  int32_t LevelWidth(int32_t ALevel) const { return levels_[std::size_t(ALevel)].Width; }
  int32_t LevelHeight(int32_t ALevel) const { return levels_[std::size_t(ALevel)].Height; }
  // The level's texels, RGBA, row 0 the top, rows packed.
  const uint8_t* LevelPixels(int32_t ALevel) const {
    return levels_[std::size_t(ALevel)].Pixels.data();
  }
  // Bytes held by every level.
  std::size_t Bytes() const;

 private:
  TTexture() = default;
  std::vector<TTextureData> levels_;
};

}  // namespace world3d
