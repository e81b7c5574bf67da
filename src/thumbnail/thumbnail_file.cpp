// From the input's name to the PNG: every refusal before the next step.
#include "thumbnail/thumbnail_file.h"

#include <iostream>
#include <memory>
#include <new>
#include <stdexcept>
#include <sys/stat.h>
#include <utility>
#include <vector>


#include "engine/import/load_watchdog.h"
#include "parallel/pool_loan.h"
#include "output/png_writer.h"
#include "engine/load_checks/load_budget.h"
#include "engine/readers/mesh_reader.h"
#include "thumbnail/file_uri.h"

namespace world3d {

bool MakeThumbnail(const std::string& AProgram, const std::string& AInput,
                   const std::string& AOutput, const ThumbnailSettings& ASettings,
                   std::string& AError) {
  std::string path;
  std::string reason;
  if (!LocalPathOf(AInput, path, reason)) {
    AError = "cannot load '" + AInput + "': " + reason;
    return false;
  }
  // The size from the file's metadata: a huge file is refused without a
  // byte of it read. A file that cannot be examined is left to the loader,
  // which names the reason.
  struct stat status {};
  if (stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
      uint64_t(status.st_size) > ASettings.MaxFileBytes) {
    AError = "cannot load '" + path + "': the file is " + FormatBytes(uint64_t(status.st_size)) +
             ", more than the limit of " + FormatBytes(ASettings.MaxFileBytes) +
             " (--max-file-size)";
    return false;
  }
  // Straight into a mesh's arrays (the fast readers for STL, PLY and OBJ,
  // the importer for the rest), by one reader kept for the life of the
  // process: a batch's worker reads file after file into the same buffers.
  static MeshReader reader;
  MeshReadChoices choices;
  choices.Up = ASettings.Up;
  choices.Threads = ASettings.Look.Threads;
  TTriangleMeshData data;
  std::vector<std::string> warnings;
  const bool read = ReadTriangleMeshWatched(AProgram, path, choices, data, AError, &reader, &warnings);
  for (const std::string& warning : warnings) std::cerr << AProgram << ": warning: " << warning << '\n';
  if (!read) return false;
  data.Color = ThumbnailModelColor;  // where the file gives no colour
  std::shared_ptr<const TTriangleMesh> mesh;
  try {
    const PoolLoan loan(&reader.Pool(ASettings.Look.Threads));  // one pool for the load
    mesh = TTriangleMesh::Make(std::move(data), ASettings.Look.Threads);
  } catch (const std::invalid_argument& fault) {
    AError = "cannot load '" + path + "': " + fault.what();
    return false;
  } catch (const std::bad_alloc&) {
    AError = "cannot load '" + path + "': not enough memory";
    return false;
  }

  TBitmap picture;
  try {
    if (!DrawMeshThumbnail(mesh, ASettings.Look, picture, reason)) {
      AError = "cannot draw '" + path + "': " + reason;
      return false;
    }
  } catch (const std::bad_alloc&) {
    AError = "cannot draw '" + path + "': there is not enough memory for a picture of " +
             std::to_string(ASettings.Look.Side) + " x " + std::to_string(ASettings.Look.Side);
    return false;
  }
  return WritePng(AOutput, picture, AError, PngAlpha::FromByte3);
}

}  // namespace world3d
