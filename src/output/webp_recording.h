// A recording of frames as one animated WebP, every frame shown for the
// demo's tick of 50 ms. The frames are encoded losslessly, so each decodes
// to exactly the red, green and blue bytes it was given (byte 3 is
// dropped, the picture is opaque).
//
// It does not run the demonstration or decide which frames to keep: the
// caller adds one frame per tick and saves the recording once at the end.
// Two identical frames in a row may be stored as one frame shown twice as
// long, as WebP's animation encoder does; the timeline is the same.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "world3d/bitmap.h"

struct WebPAnimEncoder;

namespace world3d {

inline constexpr int32_t FrameDurationMs = 50;
// The largest side of a WebP picture (libwebp's WEBP_MAX_DIMENSION).
inline constexpr int32_t MaxRecordedSide = 16383;

class WebpRecording {
 public:
  WebpRecording();
  ~WebpRecording();
  WebpRecording(const WebpRecording&) = delete;
  WebpRecording& operator=(const WebpRecording&) = delete;

  // Encodes AFrame as the next frame. Every frame must have the size of the
  // first. Returns false with a one-line AError when it cannot be encoded;
  // the recording then takes no further frame.
  bool AddFrame(const TBitmap& AFrame, std::string& AError);
  int32_t FrameCount() const { return frames_; }

  // The finished animation. Returns false with a one-line AError when no
  // frame was added or the animation cannot be assembled.
  bool Assemble(std::vector<uint8_t>& ABytes, std::string& AError);

  // Assembles and writes the file all or nothing (see file_commit.h).
  // AError then names APath.
  bool Save(const std::string& APath, std::string& AError);

 private:
  struct EncoderDeleter {
    void operator()(WebPAnimEncoder* encoder) const;
  };
  std::unique_ptr<WebPAnimEncoder, EncoderDeleter> encoder_;
  int32_t width_ = 0;
  int32_t height_ = 0;
  int32_t frames_ = 0;
  bool failed_ = false;
};

}  // namespace world3d
