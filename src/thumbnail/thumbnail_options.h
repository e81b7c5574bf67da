// The command line of world3d-thumbnail:
//
//   world3d-thumbnail [OPTIONS] INPUT OUTPUT [INPUT OUTPUT ...]
//   world3d-thumbnail [OPTIONS] --batch LIST OUTDIR
//
//   -s SIZE              the picture's side in pixels, 2 to 4096 (default 256)
//   --view YAW:PITCH     the direction to look from (model_options.h; default 30:25)
//   --up x|y|z           the file's axis that points up (default: the format's)
//   --supersample K      (2^K)^2 samples per pixel, K from 0 to 4 (default 2)
//   --max-file-size N    refuse larger files: bytes, or with k, M or G (default 256M)
//   --jobs N             files drawn at once in a batch, 1 to 256 (default: the
//                        machine's hardware threads)
//
// INPUT is a path or a file:// URI; "--" ends the options, so names may
// start with '-'. Options may stand anywhere and each is given at most
// once. Parsing only: nothing here touches a file.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "thumbnail/thumbnail_file.h"

namespace world3d {

struct ThumbnailJob {
  std::string Input;   // as given: a path or a URI
  std::string Output;  // a path
  bool operator==(const ThumbnailJob&) const = default;
};

struct ThumbnailOptions {
  ThumbnailSettings Settings;
  std::vector<ThumbnailJob> Pairs;   // the INPUT OUTPUT pairs
  std::string BatchList;             // with --batch: the list ("-": standard input)
  std::string BatchFolder;           // with --batch: where the pictures go
  int32_t Jobs = 0;                  // 0: the machine's hardware threads
  bool operator==(const ThumbnailOptions&) const = default;
};

// Parses the arguments after the program name. On a bad argument returns
// false with one line in AError that names it.
bool ParseThumbnailOptions(const std::vector<std::string_view>& AArgs, ThumbnailOptions& AOptions,
                           std::string& AError);

// "256M", "1G", "4096": a byte count with an optional decimal suffix k, M or
// G (lower or upper case), at least 1 and within 64 bits; or nothing.
std::optional<uint64_t> ParseByteCount(std::string_view AText);

}  // namespace world3d
