// The first fault a chunk of a parallel parse meets, kept per chunk so that
// the fault reported is the file's first one (the lowest chunk's), the same
// on any number of threads.
//
// Not here: the wording, which each reader gives.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace world3d {

struct ChunkFault {
  bool Found = false;
  std::size_t Offset = 0;  // where in the file, for a line number
  std::string Text;

  void Set(std::size_t AOffset, std::string AText) {
    if (Found) return;
    Found = true;
    Offset = AOffset;
    Text = std::move(AText);
  }
};

// The first chunk's fault, or nullptr when none has one.
inline const ChunkFault* FirstFault(const std::vector<ChunkFault>& AFaults) {
  for (const ChunkFault& fault : AFaults) {
    if (fault.Found) return &fault;
  }
  return nullptr;
}

}  // namespace world3d
