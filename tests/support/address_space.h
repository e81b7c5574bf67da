// Lowers the address-space limit of the calling process to what it maps
// now plus some headroom, so that a large allocation fails the way it does
// on a machine without the memory. Irreversible: meant for the child process
// of a death test, never for the test process itself. Useless under
// AddressSanitizer, whose shadow memory alone exceeds any such limit.
#pragma once

#include <sys/resource.h>
#include <unistd.h>

#include <cstddef>
#include <cstdio>

namespace world3d::testing {

// Returns false when the current size cannot be read or the limit not set.
inline bool LimitAddressSpace(std::size_t headroomBytes) {
  std::FILE* statm = std::fopen("/proc/self/statm", "r");
  if (statm == nullptr) return false;
  unsigned long pages = 0;
  const bool read = std::fscanf(statm, "%lu", &pages) == 1;
  std::fclose(statm);
  if (!read) return false;
  const rlim_t limit = rlim_t(pages) * rlim_t(sysconf(_SC_PAGESIZE)) + headroomBytes;
  const rlimit bounds{limit, limit};
  return setrlimit(RLIMIT_AS, &bounds) == 0;
}

}  // namespace world3d::testing
