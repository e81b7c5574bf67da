// Images into texture data: PNG (libpng) and JPEG (libjpeg-turbo), told
// apart by their first bytes, whatever the file's name. Any PNG colour type
// and depth and any JPEG colour space come out as 8-bit RGBA (grey made
// RGB, an image without alpha opaque; 16-bit PNG brought to 8 bits by
// libpng).
//
// The size an image declares is checked before any pixel is decoded: an
// image whose texels (with their mipmaps, a third more) need more than the
// budget is refused, so a small file that declares a huge image (a
// decompression bomb) costs nothing.
//
// Not here: where the file is (texture_files.h) or the mipmaps (TTexture).
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "world3d/texture.h"

namespace world3d {

// The bytes one image may take once decoded, its mipmaps included.
uint64_t DecodedImageBytes(uint64_t AWidth, uint64_t AHeight);

// Decodes ABytes into AImage. Returns false with one line saying why in
// AReason (AImage then empty): not a PNG or JPEG, malformed, larger than
// TTexture::MaxSide a side, or past ABudgetBytes.
bool DecodeImage(std::span<const uint8_t> ABytes, uint64_t ABudgetBytes, TTextureData& AImage,
                 std::string& AReason);

}  // namespace world3d
