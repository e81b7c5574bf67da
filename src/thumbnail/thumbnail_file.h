// One thumbnail from one file: the input (a path or a file:// URI) checked
// against the size limit before anything is read, loaded under the load
// watch, drawn, and written as an RGBA PNG all or nothing.
//
// Not here: the command line (thumbnail_options.h) or running many files
// at once (batch_run.h).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/import/scene_meshes.h"
#include "thumbnail/thumbnail_picture.h"

namespace world3d {

// The colour of faces whose file gives none: a mid-tone steel blue, which
// the light scales and which stays clear on a light desktop background and
// on a dark one. The thumbnailer's own choice: everywhere else a mesh
// without colour takes DefaultTriangleMeshColor, whose pale lavender would
// vanish on a white background.
inline constexpr int32_t ThumbnailModelColor = 0x6F8FAF;

// 256 MB: a binary STL of five million triangles.
inline constexpr uint64_t DefaultMaxFileBytes = 256'000'000;

struct ThumbnailSettings {
  ThumbnailLook Look;
  std::optional<UpAxis> Up;  // empty: the format's own
  uint64_t MaxFileBytes = DefaultMaxFileBytes;
  bool operator==(const ThumbnailSettings&) const = default;
};

// Makes AOutput from AInput. Returns false with one line in AError naming
// the file and the reason ("cannot load 'FILE': ...", "cannot draw 'FILE':
// ...", "cannot write FILE: ..."); no output file is then left. A load past
// the watch's limits ends the process with the watch's line (load_watchdog.h),
// before any output exists. AProgram names the program in that line.
bool MakeThumbnail(const std::string& AProgram, const std::string& AInput,
                   const std::string& AOutput, const ThumbnailSettings& ASettings,
                   std::string& AError);

}  // namespace world3d
