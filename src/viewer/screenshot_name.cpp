// Screenshot names: the first free number.
#include "viewer/screenshot_name.h"

#include <filesystem>
#include <system_error>

namespace world3d {

std::string NextScreenshotPath(const std::string& AFolder, const std::string& AModelName) {
  std::string stem = std::filesystem::path(AModelName).stem().string();
  if (stem.empty()) stem = "model";
  const std::filesystem::path folder(AFolder);
  for (unsigned long n = 1;; ++n) {
    const std::filesystem::path candidate = folder / (stem + "-" + std::to_string(n) + ".png");
    std::error_code error;
    // A name that cannot even be checked is not taken: the write then says why.
    if (!std::filesystem::exists(std::filesystem::symlink_status(candidate, error)) || error) {
      return candidate.string();
    }
  }
}

}  // namespace world3d
