// The child's side of a death test that runs without the memory it asks
// for: the address space is lowered first, then every check that fails is
// printed on standard error and the child exits with the number of faults,
// so the parent sees 0 only when all held.
#pragma once

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <malloc.h>
#include <string>
#include <vector>

#include "support/address_space.h"

namespace world3d::testing {

class ChildChecks {
 public:
  // Lowers the address-space limit to what is mapped now plus `headroomBytes`;
  // a child that cannot do so exits with 100.
  explicit ChildChecks(std::size_t headroomBytes) {
    if (!LimitAddressSpace(headroomBytes)) {
      std::fprintf(stderr, "cannot limit the address space\n");
      std::exit(100);
    }
  }

  // glibc gives each new thread's allocations an arena of their own, which
  // reserves 64 MB of address space, not memory: under the lowered limit a
  // drawing thread's first allocation would then fail whenever it happens to
  // come after the limit. A child that starts threads calls this first, so
  // every thread allocates from the one arena and only real requests count.
  static void OneMallocArena() { mallopt(M_ARENA_MAX, 1); }

  void Check(bool good, const char* what) {
    if (good) return;
    std::fprintf(stderr, "fault: %s\n", what);
    ++faults_;
  }

  // Prints each message on its own line, for the parent to match.
  static void Print(const std::vector<std::string>& messages) {
    for (const std::string& text : messages) std::fprintf(stderr, "message: %s\n", text.c_str());
  }

  [[noreturn]] void Exit() const { std::exit(faults_); }

 private:
  int faults_ = 0;
};

}  // namespace world3d::testing
