// How much memory loading a model may take, and what each part of a mesh
// costs on the way from file to models. Every refusal for size is made from
// these figures before the memory is taken.
//
// Not here: reading files or counting what a file holds.
#pragma once

#include <cstdint>
#include <string>

namespace world3d {

// Bytes one vertex and one face may occupy at the peak of a load: the
// importer's arrays, the imported mesh and the model's own records (a
// model face carries its corner list, centre, normal and a share of the
// edges; a model vertex its position, view position and normal), rounded up.
inline constexpr uint64_t BytesPerLoadedVertex = 160;
inline constexpr uint64_t BytesPerLoadedFace = 256;
// The most a text file can grow into when read: a face written as
// "f 1 2 3" (8 bytes) may become 256 bytes of records.
inline constexpr uint64_t FileGrowthFactor = 40;

struct TLoadBudget {
  uint64_t Bytes = 0;  // the memory a load may take at its peak

  uint64_t MaxFileBytes() const { return Bytes / FileGrowthFactor; }
  // True when `vertices` and `faces` fit in the budget.
  bool Fits(uint64_t vertices, uint64_t faces) const;
};

// Half the machine's physical memory: a load that needs more would push the
// rest of the system out.
TLoadBudget MachineLoadBudget();

// "12.3 MB": a byte count for messages.
std::string FormatBytes(uint64_t bytes);

}  // namespace world3d
