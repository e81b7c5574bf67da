// PLY read into the read-only mesh's arrays: text, binary little-endian and
// binary big-endian bodies, on every thread of a pool.
//
// What is taken (ply_header.h gives the layout):
//   element vertex: x, y, z (any numeric type, rounded to float); red,
//     green, blue when all three are there (uchar as it is, float or double
//     as a fraction 0..1 (load_checks/channel_byte.h), other integers clamped to
//     0..255) as vertex colours
//   element face: the list vertex_indices (or vertex_index), any integer
//     count and item types; a polygon is cut by the polygon rule
//     (polygon_triangles.h), each triangle keeping its face's number
//   any other element or property is skipped, lists included.
// A file without vertex colours is white (the mesh's Color), as the
// importer's path draws it.
// Text bodies: one record a line, in element order; blank lines are passed
// over. Binary bodies: records back to back, each value in the header's
// byte order.
//
// Coordinates: the file's Y is up, as in the mesh, unless the caller asks
// for another axis. Vertices are taken as the file numbers them.
//
// Limits: counts the file cannot hold (at least one byte a record in text,
// the record's fixed bytes in binary) and counts past the memory budget are
// refused before anything is allocated; a body that ends early, an index
// outside the vertices, a coordinate that is not finite or a malformed
// number is refused naming the element and record (text: the line).
//
// Not here: mapping the file or the size cap (the caller).
#pragma once

#include <span>
#include <string>
#include <vector>

#include "engine/load_checks/load_budget.h"
#include "engine/readers/chunk_fault.h"
#include "engine/readers/mesh_read_choices.h"
#include "engine/readers/ply_header.h"
#include "engine/readers/triangle_chunks.h"
#include "world3d/triangle_mesh.h"

namespace world3d {

class PlyReader {
 public:
  // Fills AMesh from ABytes (a whole file). Returns false with one line
  // saying what is wrong in AReason, AMesh then empty.
  bool Read(std::span<const char> ABytes, UpAxis AUp, const LoadBudget& ABudget, WorkerPool& APool,
            TTriangleMeshData& AMesh, std::string& AReason);

 private:
  // One vertex record's values as read.
  struct VertexValues {
    double Xyz[3] = {0, 0, 0};
    double Normal[3] = {0, 0, 0};
    double Uv[2] = {0, 0};
    uint32_t Rgb[3] = {0, 0, 0};
  };

  // Where the vertex and face properties are in their elements.
  struct Layout {
    std::size_t Vertex = 0, Face = 0;  // element numbers
    int32_t X = -1, Y = -1, Z = -1, Red = -1, Green = -1, Blue = -1, Corners = -1;
    int32_t Nx = -1, Ny = -1, Nz = -1;
    int32_t U = -1, V = -1;  // texture coordinates: s t, u v or texture_u texture_v
    bool Colors() const { return Red >= 0 && Green >= 0 && Blue >= 0; }
    bool Normals() const { return Nx >= 0 && Ny >= 0 && Nz >= 0; }
    bool TexCoords() const { return U >= 0 && V >= 0; }
    // Puts the value of vertex property `property` where it belongs: a
    // coordinate, a normal's coordinate, a texture coordinate, a colour
    // channel (as a byte).
    void Take(int32_t property, double value, PlyType type, VertexValues& out) const;
    // Turns the values upright and stores them as vertex r of AMesh (sized
    // beforehand); returns false with the fault in AProblem.
    bool Store(const VertexValues& values, UpAxis up, std::size_t r, TTriangleMeshData& mesh,
               std::string& problem) const;
  };

  bool FindLayout(std::string& reason);
  bool ReadBinary(std::span<const char> bytes, UpAxis up, WorkerPool& pool, TTriangleMeshData& mesh,
                  std::string& reason);
  bool ReadText(std::span<const char> bytes, UpAxis up, WorkerPool& pool, TTriangleMeshData& mesh,
                std::string& reason);

  // Kept from one file to the next.
  PlyHeader header_;
  Layout layout_;
  std::vector<std::size_t> vertexChunkStart_, faceChunkStart_;  // binary: byte offsets
  std::vector<std::size_t> lineChunkStart_, chunkFirstRecord_;  // text
  std::vector<TriangleChunk> chunks_;
  std::vector<ChunkFault> faults_;
};

}  // namespace world3d
