// PNG through libpng's simplified reading API, JPEG through TurboJPEG:
// both read the header first, so the size is checked before decoding.
#include "engine/texture/image_decoding.h"

#include <png.h>
#include <turbojpeg.h>

#include <cstring>
#include <memory>
#include <new>

namespace world3d {
namespace {

// Recognises a PNG or JPEG by its first bytes, not by a file name, and decodes it to four-byte
// RGBA pixels. DecodeImage picks the decoder; each one reads the header, has SizeFits judge the
// declared size, and only then sizes the pixel list and decodes into it. Failure of any step
// leaves a reason and an empty image.
bool IsPng(std::span<const uint8_t> b) {
  static const uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  return b.size() >= 8 && std::memcmp(b.data(), signature, 8) == 0;
}

bool IsJpeg(std::span<const uint8_t> b) {
  return b.size() >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF;
}

std::string SizeText(uint64_t w, uint64_t h) {
  return std::to_string(w) + " x " + std::to_string(h);
}

// The declared size against the sides' limit and the budget.
bool SizeFits(uint64_t w, uint64_t h, uint64_t budget, std::string& reason) {
  // The sides are limited before DecodedImageBytes multiplies them, so the product is formed only
  // from bounded values.
  if (w < 1 || h < 1 || w > uint64_t(TTexture::MaxSide) || h > uint64_t(TTexture::MaxSide)) {
    reason = "the image declares " + SizeText(w, h) + " pixels; a side must be 1 to " +
             std::to_string(TTexture::MaxSide);
    return false;
  }
  if (DecodedImageBytes(w, h) > budget) {
    reason = "the image declares " + SizeText(w, h) + " pixels, more than this machine can spare "
             "memory for (" + std::to_string(budget >> 20) + " MiB)";
    return false;
  }
  return true;
}

bool DecodePng(std::span<const uint8_t> bytes, uint64_t budget, TTextureData& image,
               std::string& reason) {
  png_image png;
  // libpng expects the structure zeroed and its version set before the first call.
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&png, bytes.data(), bytes.size())) {
    reason = std::string("malformed PNG: ") + png.message;
    return false;
  }
  if (!SizeFits(png.width, png.height, budget, reason)) {
    // A successful begin leaves libpng holding read state, which has to be released when finish is
    // not going to run.
    png_image_free(&png);
    return false;
  }
  // The format must be set before PNG_IMAGE_SIZE, which derives the bytes per pixel from it; RGBA
  // gives width x height x 4.
  png.format = PNG_FORMAT_RGBA;
  image.Width = int32_t(png.width);
  image.Height = int32_t(png.height);
  image.Pixels.resize(PNG_IMAGE_SIZE(png));
  if (!png_image_finish_read(&png, nullptr, image.Pixels.data(), 0, nullptr)) {
    reason = std::string("malformed PNG: ") + png.message;
    png_image_free(&png);
    return false;
  }
  return true;
}

struct TurboJpegFree {
  void operator()(void* handle) const { tjDestroy(handle); }
};

bool DecodeJpeg(std::span<const uint8_t> bytes, uint64_t budget, TTextureData& image,
                std::string& reason) {
  // The handle is owned here, so each return below, and a bad_alloc from the resize, destroys it.
  const std::unique_ptr<void, TurboJpegFree> decoder(tjInitDecompress());
  if (!decoder) {
    reason = "cannot start the JPEG decoder";
    return false;
  }
  int width = 0, height = 0, subsampling = 0, colorspace = 0;
  if (tjDecompressHeader3(decoder.get(), bytes.data(), static_cast<unsigned long>(bytes.size()),
                          &width, &height, &subsampling, &colorspace) != 0) {
    reason = std::string("malformed JPEG: ") + tjGetErrorStr2(decoder.get());
    return false;
  }
  // Tested while still signed: a negative side cast to uint64_t would turn into a huge number and
  // get a misleading message.
  if (width < 1 || height < 1) {
    reason = "malformed JPEG: its header gives no image size";
    return false;
  }
  if (!SizeFits(uint64_t(width), uint64_t(height), budget, reason)) return false;
  image.Width = width;
  image.Height = height;
  // Widened before multiplying, as the byte count can exceed an int. The pitch of 0 passed below
  // means rows packed without padding, which matches this size.
  image.Pixels.resize(std::size_t(width) * std::size_t(height) * 4);
  // Warnings (a truncated scan, an extra marker) still give a picture, as
  // image viewers show it; errors do not.
  if (tjDecompress2(decoder.get(), bytes.data(), static_cast<unsigned long>(bytes.size()),
                    image.Pixels.data(), width, 0, height, TJPF_RGBA, TJFLAG_ACCURATEDCT) != 0 &&
      tjGetErrorCode(decoder.get()) == TJERR_FATAL) {
    reason = std::string("malformed JPEG: ") + tjGetErrorStr2(decoder.get());
    return false;
  }
  return true;
}

}  // namespace

uint64_t DecodedImageBytes(uint64_t AWidth, uint64_t AHeight) {
  // Multiplies before dividing, so rounding happens once: 1024 x 1024 gives 5592405 + 64 = 5592469
  // bytes.
  return AWidth * AHeight * 4 * 4 / 3 + 64;  // a level of 4-byte texels and a third more
}

bool DecodeImage(std::span<const uint8_t> ABytes, uint64_t ABudgetBytes, TTextureData& AImage,
                 std::string& AReason) {
  AImage = TTextureData{};
  bool decoded = false;
  // The budget is an estimate, so an allocation may still fail; it is reported like any other bad
  // image and does not reach the caller as an exception.
  try {
    if (IsPng(ABytes)) {
      decoded = DecodePng(ABytes, ABudgetBytes, AImage, AReason);
    } else if (IsJpeg(ABytes)) {
      decoded = DecodeJpeg(ABytes, ABudgetBytes, AImage, AReason);
    } else {
      AReason = "not a PNG or JPEG image";
    }
  } catch (const std::bad_alloc&) {
    AReason = "not enough memory for the image";
    decoded = false;
  }
  // A decoder may fail after setting the sides and filling part of the pixels, so what it left is
  // dropped.
  if (!decoded) AImage = TTextureData{};
  return decoded;
}

}  // namespace world3d
