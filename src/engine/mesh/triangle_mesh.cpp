// TTriangleMesh::Make: checks, vertex normals (the caller's, or
// area-weighted, within a crease angle when one is set) and bounds.
//
// The normals are the same bits for any thread count: every triangle's
// area-weighted normal (the cross product of two edges, in double) is
// computed on its own, then each vertex gathers the normals of its
// triangles in ascending triangle order through a vertex -> triangle table
// (vertex_triangles.h) filled serially, and normalises the double sum into
// floats.
#include "world3d/triangle_mesh.h"

#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>

#include "engine/mesh/crease_normals.h"
#include "engine/mesh/mesh_chunks.h"
#include "engine/mesh/vertex_triangles.h"
#include "parallel/pool_loan.h"
#include "parallel/thread_count.h"
#include "parallel/worker_pool.h"

namespace world3d {
namespace {

void Fail(const std::string& what) { throw std::invalid_argument("TTriangleMesh::Make: " + what); }

bool Finite(const TPoint3f& p) {
  return std::isfinite(p.X) && std::isfinite(p.Y) && std::isfinite(p.Z);
}

}  // namespace

std::shared_ptr<const TTriangleMesh> TTriangleMesh::Make(TTriangleMeshData AData,
                                                         int32_t AThreads) {
  const std::size_t vertices = AData.Positions.size();
  if (vertices > 0xFFFFFFFFull) Fail("more than 2^32 - 1 vertices");
  if (AData.Indices.size() % 3 != 0) {
    Fail("index count " + std::to_string(AData.Indices.size()) + " is not a multiple of 3");
  }
  const std::size_t triangles = AData.Indices.size() / 3;
  if (triangles > 0xFFFFFFFFull) Fail("more than 2^32 - 1 triangles");
  if (!AData.FaceColors.empty() && AData.FaceColors.size() != triangles) {
    Fail("FaceColors has " + std::to_string(AData.FaceColors.size()) + " entries for " +
         std::to_string(triangles) + " triangles");
  }
  if (!AData.VertexColors.empty() && AData.VertexColors.size() != vertices) {
    Fail("VertexColors has " + std::to_string(AData.VertexColors.size()) + " entries for " +
         std::to_string(vertices) + " vertices");
  }
  if (!AData.FaceNumbers.empty() && AData.FaceNumbers.size() != triangles) {
    Fail("FaceNumbers has " + std::to_string(AData.FaceNumbers.size()) + " entries for " +
         std::to_string(triangles) + " triangles");
  }
  if (!AData.Normals.empty() && AData.Normals.size() != vertices) {
    Fail("Normals has " + std::to_string(AData.Normals.size()) + " entries for " +
         std::to_string(vertices) + " vertices");
  }
  if (!AData.TexCoords.empty() && AData.TexCoords.size() != vertices) {
    Fail("TexCoords has " + std::to_string(AData.TexCoords.size()) + " entries for " +
         std::to_string(vertices) + " vertices");
  }
  if (!AData.FaceMaterials.empty() && AData.FaceMaterials.size() != triangles) {
    Fail("FaceMaterials has " + std::to_string(AData.FaceMaterials.size()) + " entries for " +
         std::to_string(triangles) + " triangles");
  }
  for (std::size_t t = 0; t < AData.FaceMaterials.size(); ++t) {
    if (AData.FaceMaterials[t] >= AData.Materials.size()) {
      Fail("triangle " + std::to_string(t) + " uses material " +
           std::to_string(AData.FaceMaterials[t]) + " of " + std::to_string(AData.Materials.size()));
    }
  }
  for (std::size_t m = 0; m < AData.Materials.size(); ++m) {
    const TMeshMaterial& material = AData.Materials[m];
    bool finite = std::isfinite(material.AlphaCutoff) && std::isfinite(material.Shininess);
    for (float v : material.BaseColorFactor) finite = finite && std::isfinite(v);
    for (float v : material.SpecularColor) finite = finite && std::isfinite(v);
    if (!finite) {
      Fail("material " + std::to_string(m) +
           " has a colour factor, cut-off, specular colour or shininess that is not finite");
    }
  }
  if (!(AData.CreaseAngleDegrees >= 0.0f && AData.CreaseAngleDegrees <= 180.0f)) {
    Fail("the crease angle " + std::to_string(AData.CreaseAngleDegrees) +
         " is not between 0 and 180 degrees");
  }
  for (std::size_t i = 0; i < vertices; ++i) {
    if (!Finite(AData.Positions[i])) {
      Fail("vertex " + std::to_string(i) + " has a coordinate that is not finite");
    }
  }
  for (std::size_t i = 0; i < AData.Normals.size(); ++i) {
    if (!Finite(AData.Normals[i])) {
      Fail("normal " + std::to_string(i) + " has a coordinate that is not finite");
    }
  }
  for (std::size_t i = 0; i < AData.Indices.size(); ++i) {
    if (AData.Indices[i] >= vertices) {
      Fail("index " + std::to_string(i) + " (" + std::to_string(AData.Indices[i]) +
           ") is past the " + std::to_string(vertices) + " vertices");
    }
  }

  std::shared_ptr<TTriangleMesh> mesh(new TTriangleMesh());
  const int32_t threads = ResolveThreads(AThreads);
  // A pool lent by the caller's context (a loader's, a scene's) serves;
  // else one is made for this build only.
  std::unique_ptr<WorkerPool> ownPool;
  WorkerPool* pool = nullptr;
  if (threads > 1 && (triangles > MeshChunk || vertices > MeshChunk)) {
    pool = LentPool(threads);
    if (!pool) {
      ownPool = std::make_unique<WorkerPool>(threads);
      pool = ownPool.get();
    }
  }
  if (!AData.Normals.empty()) {
    // The caller's own normals, made unit length (zero stays zero).
    mesh->normals_.resize(vertices);
    ForMeshChunks(pool, vertices, [&](std::size_t b, std::size_t e) {
      for (std::size_t v = b; v < e; ++v) {
        const TPoint3f& n = AData.Normals[v];
        mesh->normals_[v] = UnitOrZero(Vec3d{n.X, n.Y, n.Z});
      }
    });
    AData.Normals = {};
  } else if (AData.CreaseAngleDegrees < 180.0f) {
    const VertexTriangles table(AData.Indices, vertices);
    SmoothWithinCrease(AData, table, AData.CreaseAngleDegrees, pool, mesh->normals_);
  } else {
    // Each triangle's normal times twice its area is formed where a vertex
    // sums it: the same operations in the same order give the same bits at
    // each of its three corners, and no array of them is held (24 bytes a
    // triangle of fresh memory, dearer here than forming it three times).
    const VertexTriangles table(AData.Indices, vertices);
    mesh->normals_.resize(vertices);
    ForMeshChunks(pool, vertices, [&](std::size_t b, std::size_t e) {
      for (std::size_t v = b; v < e; ++v) {
        Vec3d sum{0.0, 0.0, 0.0};
        for (uint32_t k = table.Begin(v); k < table.End(v); ++k) {
          const Vec3d n = WeightedFaceNormal(AData.Positions, AData.Indices, table.Triangle(k));
          sum.x += n.x;
          sum.y += n.y;
          sum.z += n.z;
        }
        mesh->normals_[v] = UnitOrZero(sum);
      }
    });
  }
  const std::vector<TPoint3f>& pos = AData.Positions;
  if (vertices > 0) {
    TPoint3f lo = pos[0], hi = pos[0];
    for (const TPoint3f& p : pos) {
      lo = {std::min(lo.X, p.X), std::min(lo.Y, p.Y), std::min(lo.Z, p.Z)};
      hi = {std::max(hi.X, p.X), std::max(hi.Y, p.Y), std::max(hi.Z, p.Z)};
    }
    mesh->boundsMin_ = lo;
    mesh->boundsMax_ = hi;
  }
  mesh->data_ = std::move(AData);
  return mesh;
}

}  // namespace world3d
