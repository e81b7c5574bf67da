// The importer's file access, held to a total size: every file a model
// reads (the model itself, an OBJ's material library, a glTF file's
// external buffers, Collada references) counts, and a file that would take
// the total past the limit is not opened. The precheck sees only the file
// named on the command line; this sees the rest before any of it is read.
//
// Not here: the files' content, which the importer parses.
#pragma once

#include <assimp/DefaultIOSystem.h>

#include <cstdint>
#include <string>

namespace world3d {

class BudgetIOSystem : public Assimp::DefaultIOSystem {
 public:
  explicit BudgetIOSystem(uint64_t ALimitBytes) : limit_(ALimitBytes) {}

  Assimp::IOStream* Open(const char* AFile, const char* AMode = "rb") override;

  // Why a file was not opened, or empty when none was refused.
  const std::string& Refusal() const { return refusal_; }

 private:
  uint64_t limit_;
  uint64_t opened_ = 0;  // bytes of the files opened so far
  std::string refusal_;
};

}  // namespace world3d
