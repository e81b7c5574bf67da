// Welding: triangles whose corners are stored one by one (STL) turned into
// shared vertices. Corners at the same place become one vertex; vertices
// are numbered in the order of first use, so the mesh is the same whatever
// the thread count, and the same as the plain one-table form below.
//
// Same place: the same float bits on each axis once -0 is taken as +0; the
// vertex keeps the coordinates of its first corner. Colours are not part
// of the key: the formats welded here carry none.
//
// The pooled form, on every thread, in fixed chunks of corners:
//   1. hash every corner; count corners per (chunk, part), 256 parts by the
//      hash's top bits
//   2. scatter each corner with its key into part order (ascending within
//      a part)
//   3. per part, front to back, a small table finds each corner's first
//      equal corner
//   4. count first corners per chunk, number them, then look every
//      corner's vertex up
// Scratch: 16 bytes a corner for the part order and 4 for the numbers,
// plus a table of 4-byte slots, at most twice the largest part, per
// thread; kept in WeldBuffers from one file to the next. Gathering each part's corners
// from the file instead (4 bytes a corner of scratch) took 403-420 ms of
// CPU for a million-triangle STL on one thread against 302-321 ms: every
// gathered corner is a cache miss.
//
// Not here: reading corners from a file (CornerSource describes where
// they lie) or checking that they are finite (the readers do, first).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/load_checks/up_axis.h"
#include "parallel/worker_pool.h"
#include "world3d/triangle_mesh.h"

namespace world3d {

// Corners stored as three floats each, `PerRecord` corners per record:
// corner i is at Base + (i / PerRecord) * RecordBytes + FirstOffset
// + (i % PerRecord) * 12, its floats little-endian when LittleEndian, else
// in the machine's own order; turned upright by Up as it is read.
struct CornerSource {
  const char* Base = nullptr;
  std::size_t RecordBytes = 12;
  std::size_t FirstOffset = 0;
  std::size_t PerRecord = 1;
  bool LittleEndian = false;
  UpAxis Up = UpAxis::Y;

  TPoint3f At(std::size_t corner) const;
};

struct WeldBuffers {
  std::vector<uint32_t> Counts;  // per (chunk, part), then their starts
  std::vector<std::size_t> PartStart;
  struct KeyedCorner {
    uint32_t Corner;
    uint32_t X, Y, Z;  // the key: the place's float bits, -0 as +0
  };
  std::vector<KeyedCorner> Keyed;  // corners and their keys by part
  std::vector<uint32_t> Order;  // each first corner's vertex number
  std::vector<std::size_t> ChunkFirst;
  std::vector<std::vector<uint32_t>> Tables;  // one per worker: places in Keyed
};

// The reference: one table, corner after corner on the calling thread.
void WeldCornersPlain(const CornerSource& ASource, std::size_t ACorners,
                      std::vector<TPoint3f>& APositions, std::vector<uint32_t>& AIndices);

// The same result on every thread of APool. ACorners < 2^32.
void WeldCorners(const CornerSource& ASource, std::size_t ACorners, WorkerPool& APool,
                 WeldBuffers& ABuffers, std::vector<TPoint3f>& APositions,
                 std::vector<uint32_t>& AIndices);

}  // namespace world3d
