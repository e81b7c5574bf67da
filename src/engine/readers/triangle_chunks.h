// Triangles made by the chunks of a parallel parse, each chunk into its own
// lists, then joined in chunk order into the mesh: the joined lists are the
// same as one thread's, whatever the number of threads. The chunks' lists
// are kept from one file to the next.
//
// Not here: parsing (the readers fill the chunks).
#pragma once

#include <cstdint>
#include <vector>

#include "parallel/chunked_run.h"
#include "engine/readers/polygon_triangles.h"
#include "world3d/triangle_mesh.h"

namespace world3d {

struct TriangleChunk {
  std::vector<uint32_t> Indices;      // three per triangle
  std::vector<uint32_t> FaceNumbers;  // one per triangle: the file's face
  std::vector<uint32_t> FaceColors;   // one per triangle, when the format gives them
  // One per index, when the format gives normals per corner: the number of
  // the file's normal.
  std::vector<uint32_t> CornerNormals;
  std::vector<uint32_t> CornerTexCoords;  // the same for texture coordinates
  std::vector<uint32_t> FaceMaterials;    // one per triangle, when the format gives them
  std::vector<uint32_t> Corners;      // one face's corners, while it is read
  std::vector<uint32_t> FaceNormals;    // one face's corners' normal numbers, while it is read
  std::vector<uint32_t> FaceTexCoords;  // and their texture coordinates' numbers
  PolygonTriangles Cutter;

  void Clear() {
    Indices.clear();
    FaceNumbers.clear();
    FaceColors.clear();
    CornerNormals.clear();
    CornerTexCoords.clear();
    FaceMaterials.clear();
  }
};

// The lists only some files fill, joined where given.
struct ChunkExtras {
  std::vector<uint32_t>* CornerNormals = nullptr;
  std::vector<uint32_t>* CornerTexCoords = nullptr;
  std::vector<uint32_t>* FaceMaterials = nullptr;
};

// Joins AChunks[0 .. AUsed) into AMesh's Indices, FaceNumbers, (when
// AColors) FaceColors and the extras given. Face numbers that are just the triangle numbers (every
// face one triangle) are left out, as TTriangleMeshData allows.
inline void JoinTriangleChunks(std::vector<TriangleChunk>& AChunks, std::size_t AUsed, bool AColors,
                               WorkerPool& APool, TTriangleMeshData& AMesh,
                               const ChunkExtras& AExtras = {}) {
  std::vector<std::size_t> first(AUsed + 1, 0);
  for (std::size_t c = 0; c < AUsed; ++c) first[c + 1] = first[c] + AChunks[c].FaceNumbers.size();
  const std::size_t triangles = first[AUsed];
  AMesh.Indices.resize(triangles * 3);
  AMesh.FaceNumbers.resize(triangles);
  if (AColors) AMesh.FaceColors.resize(triangles);
  if (AExtras.CornerNormals) AExtras.CornerNormals->resize(triangles * 3);
  if (AExtras.CornerTexCoords) AExtras.CornerTexCoords->resize(triangles * 3);
  if (AExtras.FaceMaterials) AExtras.FaceMaterials->resize(triangles);
  std::vector<uint8_t> numbered(AUsed, 1);  // chunk's face numbers are its triangle numbers
  RunInChunks(APool, AUsed, 1, [&](std::size_t c, std::size_t, std::size_t) {
    const TriangleChunk& chunk = AChunks[c];
    std::copy(chunk.Indices.begin(), chunk.Indices.end(),
              AMesh.Indices.begin() + std::ptrdiff_t(first[c] * 3));
    std::copy(chunk.FaceNumbers.begin(), chunk.FaceNumbers.end(),
              AMesh.FaceNumbers.begin() + std::ptrdiff_t(first[c]));
    if (AColors) {
      std::copy(chunk.FaceColors.begin(), chunk.FaceColors.end(),
                AMesh.FaceColors.begin() + std::ptrdiff_t(first[c]));
    }
    if (AExtras.CornerNormals) {
      std::copy(chunk.CornerNormals.begin(), chunk.CornerNormals.end(),
                AExtras.CornerNormals->begin() + std::ptrdiff_t(first[c] * 3));
    }
    if (AExtras.CornerTexCoords) {
      std::copy(chunk.CornerTexCoords.begin(), chunk.CornerTexCoords.end(),
                AExtras.CornerTexCoords->begin() + std::ptrdiff_t(first[c] * 3));
    }
    if (AExtras.FaceMaterials) {
      std::copy(chunk.FaceMaterials.begin(), chunk.FaceMaterials.end(),
                AExtras.FaceMaterials->begin() + std::ptrdiff_t(first[c]));
    }
    for (std::size_t k = 0; k < chunk.FaceNumbers.size(); ++k) {
      if (chunk.FaceNumbers[k] != first[c] + k) {
        numbered[c] = 0;
        break;
      }
    }
  });
  if (std::all_of(numbered.begin(), numbered.end(), [](uint8_t n) { return n == 1; })) {
    AMesh.FaceNumbers.clear();
  }
}

}  // namespace world3d
