// The memory budget of a load, taken from the machine's physical memory.
#include "engine/load_checks/load_budget.h"

#include <unistd.h>

#include <cstdio>
#include <utility>

namespace world3d {

bool LoadBudget::Fits(uint64_t vertices, uint64_t faces, uint64_t fileBytes,
                      const LoadCosts& costs) const {
  // Each term is checked against what the terms before it left, by
  // division, so no count, however absurd, overflows.
  uint64_t left = Bytes;
  for (const auto& [count, each] : {std::pair{fileBytes, costs.FileHeld},
                                    std::pair{vertices, costs.PerVertex},
                                    std::pair{faces, costs.PerFace}}) {
    if (each == 0) continue;
    if (count > left / each) return false;
    left -= count * each;
  }
  return true;
}

LoadBudget MachineLoadBudget() {
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long pageSize = sysconf(_SC_PAGE_SIZE);
  // Unknown: assume a small machine of 2 GiB.
  if (pages <= 0 || pageSize <= 0) return LoadBudget{uint64_t{1} << 30};
  const uint64_t total = uint64_t(pages) * uint64_t(pageSize);  // far below 2^64 on any machine
  return LoadBudget{total / 2};
}

std::string FormatBytes(uint64_t bytes) {
  char text[32];
  if (bytes < 1000) {
    std::snprintf(text, sizeof text, "%llu bytes", static_cast<unsigned long long>(bytes));
  } else if (bytes < 1000000) {
    std::snprintf(text, sizeof text, "%.1f kB", double(bytes) / 1e3);
  } else if (bytes < 1000000000) {
    std::snprintf(text, sizeof text, "%.1f MB", double(bytes) / 1e6);
  } else {
    std::snprintf(text, sizeof text, "%.1f GB", double(bytes) / 1e9);
  }
  return text;
}

}  // namespace world3d
