// How much memory loading a model may take, and what each part of a mesh
// costs on the way from file to models. Every refusal for size is made from
// these figures before the memory is taken.
//
// Not here: reading files or counting what a file holds.
#pragma once

#include <cstdint>
#include <string>

namespace world3d {

// What a load costs at its peak on the path a file takes. The size check
// comes first, before any count is known; the count check follows once the
// header (or, for OBJ and text STL, the reader's first pass) gives them.
struct LoadCosts {
  uint64_t PerFileByte = 0;  // size check: the most one byte of the file may cost in all
  uint64_t PerVertex = 0;    // count check: each vertex and each face ...
  uint64_t PerFace = 0;
  uint64_t FileHeld = 0;     // ... plus the file's own bytes held while it is read, per byte
};

// The importer's path (Assimp, then the models). Bytes one vertex and one
// face may occupy at the peak of a load: the importer's arrays, the
// imported mesh and the model's own records (a model face carries its
// corner list, centre, normal and a share of the edges; a model vertex its
// position, view position and normal), rounded up.
inline constexpr uint64_t BytesPerLoadedVertex = 160;
inline constexpr uint64_t BytesPerLoadedFace = 256;
// The most a text file can grow into when read: a face written as
// "f 1 2 3" (8 bytes) may become 256 bytes of records.
inline constexpr uint64_t FileGrowthFactor = 40;
inline constexpr LoadCosts ImporterCosts{FileGrowthFactor, BytesPerLoadedVertex,
                                         BytesPerLoadedFace, 0};

// The fast readers' path (src/readers): the file mapped, its pages one
// resident byte per byte of file (FileHeld 1), and the arrays the reader
// makes. Measured on 2,000,000 triangles by world3d-reader-memory-probe
// (bench/): the peak of the heap during a read on all threads, the mesh
// handed back included; each figure is that peak rounded up by about half.
//
// Binary STL, per corner (the header's count gives 3 a triangle) and per
// triangle: welding takes 16 + 4 bytes of scratch a corner, the mesh 12 a
// distinct corner and 12 of indices a triangle: 108 bytes a triangle
// measured when no corner welds (78 for a welded grid). 50 bytes of file a
// triangle: 3 x 48 + 16 + 50 = 210 bytes a triangle, 5 a byte of file.
inline constexpr LoadCosts BinaryStlCosts{5, 48, 16, 1};
// Text STL: every corner into per-chunk lists, joined, then welded: 206
// bytes a triangle measured without welding, 1.25 a byte of file (a
// triangle takes 150-170 bytes of text), 1 more for the mapping.
inline constexpr LoadCosts TextStlCosts{3, 96, 32, 1};
// PLY, binary and text: positions 12 bytes a vertex (16 with colours);
// faces into per-chunk lists of indices and face numbers, then joined:
// 38 (binary) and 45 (text) bytes a triangle measured with half as many
// vertices as triangles; 2.0 and 1.5 a byte of file, 1 more for the
// mapping. The header's counts are checked before the body is read.
inline constexpr LoadCosts PlyCosts{4, 24, 64, 1};
// OBJ: 1.4 bytes a byte of file measured (45 a triangle), 1 more for the
// mapping; the counts, known after the reader's first pass, are checked
// with the PLY figures before any array is made.
inline constexpr LoadCosts ObjCosts{4, 24, 64, 1};

struct LoadBudget {
  uint64_t Bytes = 0;  // the memory a load may take at its peak

  // The largest file the path can load.
  uint64_t MaxFileBytes(const LoadCosts& costs) const { return Bytes / costs.PerFileByte; }
  uint64_t MaxFileBytes() const { return MaxFileBytes(ImporterCosts); }
  // True when `vertices` and `faces`, read from a file of `fileBytes` on
  // the path of `costs`, fit in the budget.
  bool Fits(uint64_t vertices, uint64_t faces, uint64_t fileBytes, const LoadCosts& costs) const;
  // The importer's path.
  bool Fits(uint64_t vertices, uint64_t faces) const {
    return Fits(vertices, faces, 0, ImporterCosts);
  }
};

// Half the machine's physical memory: a load that needs more would push the
// rest of the system out.
LoadBudget MachineLoadBudget();

// "12.3 MB": a byte count for messages.
std::string FormatBytes(uint64_t bytes);

}  // namespace world3d
