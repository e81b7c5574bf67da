// Animated WebP through libwebp's animation encoder (libwebpmux).
#include "output/webp_recording.h"

#include <webp/encode.h>
#include <webp/mux.h>

#include "output/file_commit.h"

namespace world3d {

namespace {

// Frees a picture's pixels on every path out of AddFrame.
struct PictureGuard {
  WebPPicture picture;
  PictureGuard() { WebPPictureInit(&picture); }
  ~PictureGuard() { WebPPictureFree(&picture); }
  PictureGuard(const PictureGuard&) = delete;
  PictureGuard& operator=(const PictureGuard&) = delete;
};

struct DataGuard {
  WebPData data;
  DataGuard() { WebPDataInit(&data); }
  ~DataGuard() { WebPDataClear(&data); }
  DataGuard(const DataGuard&) = delete;
  DataGuard& operator=(const DataGuard&) = delete;
};

const char* ReasonOf(WebPAnimEncoder* encoder, const char* fallback) {
  const char* reason = WebPAnimEncoderGetError(encoder);
  return reason != nullptr && reason[0] != '\0' ? reason : fallback;
}

}  // namespace

void WebpRecording::EncoderDeleter::operator()(WebPAnimEncoder* encoder) const {
  WebPAnimEncoderDelete(encoder);
}

WebpRecording::WebpRecording() = default;
WebpRecording::~WebpRecording() = default;

bool WebpRecording::AddFrame(const TBitmap& AFrame, std::string& AError) {
  const auto fail = [&](const std::string& reason) {
    failed_ = true;
    AError = "cannot record frame " + std::to_string(frames_ + 1) + ": " + reason;
    return false;
  };
  if (failed_) return fail("an earlier frame failed");
  static_assert(MaxRecordedSide == WEBP_MAX_DIMENSION);
  if (AFrame.Width() <= 0 || AFrame.Height() <= 0 || AFrame.Width() > MaxRecordedSide ||
      AFrame.Height() > MaxRecordedSide) {
    return fail("a WebP frame is 1 to " + std::to_string(MaxRecordedSide) +
                " pixels per side, not " + std::to_string(AFrame.Width()) + " x " +
                std::to_string(AFrame.Height()));
  }
  if (!encoder_) {
    WebPAnimEncoderOptions options;
    if (!WebPAnimEncoderOptionsInit(&options)) return fail("libwebp is not the expected version");
    options.allow_mixed = 0;  // every frame lossless
    encoder_.reset(WebPAnimEncoderNew(AFrame.Width(), AFrame.Height(), &options));
    if (!encoder_) return fail("out of memory");
    width_ = AFrame.Width();
    height_ = AFrame.Height();
  } else if (AFrame.Width() != width_ || AFrame.Height() != height_) {
    return fail("the frame is " + std::to_string(AFrame.Width()) + " x " +
                std::to_string(AFrame.Height()) + ", the recording " + std::to_string(width_) +
                " x " + std::to_string(height_));
  }

  WebPConfig config;
  if (!WebPConfigInit(&config)) return fail("libwebp is not the expected version");
  config.lossless = 1;
  // The lossless coder's least effort. On a 40-tick turning flight at
  // 400 x 400 it gives 656 KB at 9 ms a frame; method 3 gives 467 KB at
  // 69 ms and method 4 465 KB at 144 ms, longer than a tick takes to draw.
  config.method = 0;
  config.quality = 0;
  PictureGuard frame;
  frame.picture.use_argb = 1;
  frame.picture.width = AFrame.Width();
  frame.picture.height = AFrame.Height();
  // Blue, green, red and an unused byte: the frame's own layout.
  if (!WebPPictureImportBGRX(&frame.picture, AFrame.ScanLine(0), int(AFrame.Stride()))) {
    return fail("out of memory");
  }
  // A recording of 2^31 ms would be 497 days of ticks; the timestamp is
  // formed in 64 bits and checked before it is narrowed to an int.
  const int64_t timestamp = int64_t(frames_) * FrameDurationMs;
  if (timestamp > INT32_MAX - FrameDurationMs) return fail("the recording is too long");
  if (!WebPAnimEncoderAdd(encoder_.get(), &frame.picture, int(timestamp), &config)) {
    return fail(ReasonOf(encoder_.get(), "the encoder failed"));
  }
  ++frames_;
  return true;
}

bool WebpRecording::Assemble(std::vector<uint8_t>& ABytes, std::string& AError) {
  if (failed_) {
    AError = "a frame could not be recorded";
    return false;
  }
  if (frames_ == 0) {
    AError = "no tick ran, so there is no frame to record";
    return false;
  }
  // The end of the last frame's 50 ms.
  const int end = int(int64_t(frames_) * FrameDurationMs);
  DataGuard assembled;
  if (!WebPAnimEncoderAdd(encoder_.get(), nullptr, end, nullptr) ||
      !WebPAnimEncoderAssemble(encoder_.get(), &assembled.data)) {
    failed_ = true;
    AError = ReasonOf(encoder_.get(), "the animation cannot be assembled");
    return false;
  }
  ABytes.assign(assembled.data.bytes, assembled.data.bytes + assembled.data.size);
  return true;
}

bool WebpRecording::Save(const std::string& APath, std::string& AError) {
  std::vector<uint8_t> bytes;
  if (!Assemble(bytes, AError)) {
    AError = "cannot write " + APath + ": " + AError;
    return false;
  }
  return CommitFiles({FileBytes{APath, bytes}}, AError);
}

}  // namespace world3d
