// PNG output through libpng. libpng reports errors by longjmp, so the one
// function that calls it holds nothing that needs a destructor; all
// buffers are prepared by its caller.
#include "output/png_writer.h"

#include <fcntl.h>
#include <png.h>
#include <unistd.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

#include "output/file_commit.h"

namespace world3d {

namespace {

// A plain array rather than a std::string, so that a longjmp past it skips no destructor.
struct PngFailure {
  char text[256];
};

// libpng requires that an error handler does not return. The message is copied first, cut to 255
// characters if longer, then the jump lands at the setjmp in WriteRows.
void OnPngError(png_structp png, png_const_charp message) {
  auto* failure = static_cast<PngFailure*>(png_get_error_ptr(png));
  std::snprintf(failure->text, sizeof failure->text, "%s", message);
  png_longjmp(png, 1);
}

// Replaces libpng's default handler, which would print warnings to stderr.
void OnPngWarning(png_structp, png_const_charp) {}

// Writes the rows (3 bytes per pixel, or 4 with alpha) to `file`; on failure
// copies libpng's reason into `failure` and returns false. Only plain data
// lives here, so a longjmp out of libpng skips no destructor.
bool WriteRows(std::FILE* file, png_bytep* rows, png_uint_32 width, png_uint_32 height,
               int colorType, PngFailure* failure) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, failure, OnPngError,
                                            OnPngWarning);
  if (png == nullptr) {
    std::snprintf(failure->text, sizeof failure->text, "libpng cannot start");
    return false;
  }
  png_infop info = png_create_info_struct(png);
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    std::snprintf(failure->text, sizeof failure->text, "libpng cannot start");
    return false;
  }
  // Returns 0 when first called; an error in one of the libpng calls below comes back here with 1.
  // Both pointers are set before this point and not changed until the final destroy, so their
  // values are still defined after the jump.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, width, height, 8, colorType, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  png_write_image(png, rows);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

// Repacks the frame into tight rows, has WriteRows encode them into a temporary file, then
// flushes, closes and renames it. Each failure after the file is created removes it before
// returning.
bool WritePng(const std::string& APath, const TBitmap& AFrame, std::string& AError,
              PngAlpha AAlpha) {
  const auto fail = [&](const std::string& reason) {
    AError = "cannot write " + APath + ": " + reason;
    return false;
  };
  if (AFrame.Width() <= 0 || AFrame.Height() <= 0) return fail("the frame is empty");

  const auto width = std::size_t(AFrame.Width());
  const auto height = std::size_t(AFrame.Height());
  const bool alpha = AAlpha == PngAlpha::FromByte3;
  const std::size_t channels = alpha ? 4 : 3;
  // Allocated at full size once, since rows keeps pointers into it. With a width of 5 and 3
  // channels, row 2 starts at byte 2 * 5 * 3 = 30.
  std::vector<png_byte> packed(width * height * channels);
  std::vector<png_bytep> rows(height);
  for (std::size_t y = 0; y < height; ++y) {
    const uint8_t* pixel = AFrame.ScanLine(int32_t(y));
    png_byte* out = packed.data() + y * width * channels;
    rows[y] = out;
    for (std::size_t x = 0; x < width; ++x, pixel += 4, out += channels) {
      out[0] = pixel[2];  // red
      out[1] = pixel[1];  // green
      out[2] = pixel[0];  // blue
      if (alpha) out[3] = pixel[3];
    }
  }

  std::string temporary;
  const int fd = CreateTemporaryBeside(APath, temporary);
  if (fd < 0) return fail(std::strerror(errno));
  std::FILE* file = fdopen(fd, "wb");
  // Without a FILE to own the descriptor, it has to be closed by hand; later on fclose does it.
  if (file == nullptr) {
    const std::string reason = std::strerror(errno);
    close(fd);
    unlink(temporary.c_str());
    return fail(reason);
  }
  PngFailure failure{};
  const bool written =
      WriteRows(file, rows.data(), png_uint_32(width), png_uint_32(height),
                alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, &failure);
  // fflush must come first: fsync only covers what has already left the stdio buffer.
  const bool flushed = std::fflush(file) == 0 && fsync(fd) == 0;
  // Saved now, because fclose may change errno.
  const std::string flushReason = flushed ? "" : std::strerror(errno);
  // Runs even after a failure, so that the stream and its descriptor are released.
  const bool closed = std::fclose(file) == 0;
  if (!written || !flushed || !closed) {
    unlink(temporary.c_str());
    // The earliest failure is the one reported, as the later ones may just follow from it.
    return fail(!written ? failure.text : !flushed ? flushReason : "the file cannot be closed");
  }
  if (std::rename(temporary.c_str(), APath.c_str()) != 0) {
    const std::string reason = std::strerror(errno);
    unlink(temporary.c_str());
    return fail(reason);
  }
  return true;
}

}  // namespace world3d
