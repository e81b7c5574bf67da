// File access with a total size limit.
#include "engine/import/budget_io_system.h"

#include <filesystem>
#include <system_error>

#include "engine/load_checks/load_budget.h"

namespace world3d {

Assimp::IOStream* BudgetIOSystem::Open(const char* AFile, const char* AMode) {
  std::error_code error;
  const uint64_t size = std::filesystem::file_size(AFile, error);
  // A file whose size cannot be read (missing, a device) is left to the
  // default, which fails or reads it; a device without end is not a model.
  if (!error) {
    if (size > limit_ - opened_) {
      refusal_ = "with '" + std::string(AFile) + "' (" + FormatBytes(size) +
                 ") it reads more than this machine can load (" + FormatBytes(limit_) + ")";
      return nullptr;
    }
    opened_ += size;
  } else if (std::filesystem::exists(AFile, error) &&
             !std::filesystem::is_regular_file(AFile, error)) {
    refusal_ = "it refers to '" + std::string(AFile) + "', which is not a regular file";
    return nullptr;
  }
  return DefaultIOSystem::Open(AFile, AMode);
}

}  // namespace world3d
