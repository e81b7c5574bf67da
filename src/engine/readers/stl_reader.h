// STL read into the read-only mesh's arrays, binary and text, on every
// thread of a pool.
//
// Binary layout (all little-endian):
//   bytes 0-79    header text, ignored (it may start with "solid")
//   bytes 80-83   uint32 triangle count N
//   then N records of 50 bytes:
//     0-11  normal, 3 x float32 (ignored: the mesh forms its own)
//     12-47 three corners, 3 x float32 each, counter-clockwise seen from the front
//     48-49 attribute bytes (ignored: colour conventions differ from tool
//           to tool)
//   Bytes after the N records are ignored, as the importer ignores them.
// Text layout, one keyword a line:
//   solid NAME / facet normal NX NY NZ / outer loop / vertex X Y Z (three) /
//   endloop / endfacet / ... / endsolid NAME; several solids may follow one
//   another.
// Which: a file whose size is exactly 84 + 50 N is binary, whatever its
// first bytes say (binary writers often start the header with "solid");
// otherwise a file starting with "solid" is text, and any other is binary.
//
// Coordinates: the file's Z is up; the mesh's frame puts it at Y
// (up_axis_turn.h), unless the caller asks for another axis. Corners at the
// same place become one vertex, numbered in first use (corner_welding.h);
// triangle i is face i.
//
// Limits: a count the file has no room for is refused before anything is
// allocated, and so is a count past the memory budget or past 2^32 / 3
// triangles (32-bit vertex numbers). Every coordinate must be finite.
//
// Not here: mapping the file (mapped_file.h) or the size cap (the caller).
#pragma once

#include <span>
#include <string>
#include <vector>

#include "engine/load_checks/load_budget.h"
#include "engine/readers/chunk_fault.h"
#include "engine/readers/corner_welding.h"
#include "engine/readers/mesh_read_choices.h"
#include "world3d/triangle_mesh.h"

namespace world3d {

class StlReader {
 public:
  // Fills AMesh from ABytes (a whole file). Returns false with one line
  // saying what is wrong in AReason, AMesh then empty.
  bool Read(std::span<const char> ABytes, UpAxis AUp, const LoadBudget& ABudget, WorkerPool& APool,
            TTriangleMeshData& AMesh, std::string& AReason);

  // True when ABytes is read as binary (see the rule above).
  static bool IsBinary(std::span<const char> ABytes);

 private:
  bool ReadBinary(std::span<const char> bytes, UpAxis up, const LoadBudget& budget,
                  WorkerPool& pool, TTriangleMeshData& mesh, std::string& reason);
  bool ReadText(std::span<const char> bytes, UpAxis up, const LoadBudget& budget, WorkerPool& pool,
                TTriangleMeshData& mesh, std::string& reason);

  // Kept from one file to the next.
  WeldBuffers weld_;
  std::vector<std::size_t> chunkStarts_;
  std::vector<std::vector<TPoint3f>> chunkCorners_;
  std::vector<ChunkFault> faults_;
  std::vector<TPoint3f> corners_;
};

}  // namespace world3d
