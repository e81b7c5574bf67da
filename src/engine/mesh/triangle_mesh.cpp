// TTriangleMesh::Make: checks, area-weighted vertex normals and bounds.
//
// The normals are the same bits for any thread count: every triangle's
// area-weighted normal (the cross product of two edges, in double) is
// computed on its own, then each vertex gathers the normals of its
// triangles in ascending triangle order through a vertex -> triangle table
// (CSR) filled serially, and normalises the double sum into floats.
#include "world3d/triangle_mesh.h"

#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>

#include "parallel/chunked_run.h"
#include "parallel/pool_loan.h"
#include "parallel/thread_count.h"
#include "parallel/worker_pool.h"

namespace world3d {
namespace {

constexpr std::size_t kChunk = 1 << 14;

struct Vec3d {
  double x, y, z;
};

Vec3d Sub(const TPoint3f& a, const TPoint3f& b) {
  return {double(a.X) - double(b.X), double(a.Y) - double(b.Y), double(a.Z) - double(b.Z)};
}

void Fail(const std::string& what) { throw std::invalid_argument("TTriangleMesh::Make: " + what); }

// Runs work(begin, end) over [0, count) in chunks, on the pool when there is one.
template <class Work>
void ForChunks(WorkerPool* pool, std::size_t count, Work&& work) {
  if (!pool || count <= kChunk) {
    for (std::size_t b = 0; b < count; b += kChunk) work(b, std::min(count, b + kChunk));
    return;
  }
  RunInChunks(*pool, count, kChunk, [&](std::size_t b, std::size_t e, std::size_t) { work(b, e); });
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
  for (std::size_t i = 0; i < vertices; ++i) {
    const TPoint3f& p = AData.Positions[i];
    if (!std::isfinite(p.X) || !std::isfinite(p.Y) || !std::isfinite(p.Z)) {
      Fail("vertex " + std::to_string(i) + " has a coordinate that is not finite");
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
  if (threads > 1 && (triangles > kChunk || vertices > kChunk)) {
    pool = LentPool(threads);
    if (!pool) {
      ownPool = std::make_unique<WorkerPool>(threads);
      pool = ownPool.get();
    }
  }
  const std::vector<TPoint3f>& pos = AData.Positions;
  const std::vector<uint32_t>& idx = AData.Indices;

  // Each triangle's normal times twice its area, formed where a vertex sums
  // it: the same operations in the same order give the same bits at each
  // of its three corners, and no array of them is held (24 bytes a
  // triangle of fresh memory, dearer here than forming it three times).
  const auto faceNormal = [&](uint32_t t) {
    const TPoint3f& p0 = pos[idx[3 * std::size_t(t)]];
    const Vec3d a = Sub(pos[idx[3 * std::size_t(t) + 1]], p0);
    const Vec3d c = Sub(pos[idx[3 * std::size_t(t) + 2]], p0);
    return Vec3d{a.y * c.z - a.z * c.y, a.z * c.x - a.x * c.z, a.x * c.y - a.y * c.x};
  };
  // Vertex -> triangles, ascending triangle order (serial fill). The list
  // is written whole before it is read: it is not zeroed first.
  std::vector<uint32_t> start(vertices + 1, 0);
  for (uint32_t v : idx) ++start[v + 1];
  for (std::size_t v = 0; v < vertices; ++v) start[v + 1] += start[v];
  std::vector<uint32_t> cursor(start.begin(), start.end() - 1);
  const std::unique_ptr<uint32_t[]> around(new uint32_t[idx.size()]);
  for (std::size_t i = 0; i < idx.size(); ++i) around[cursor[idx[i]]++] = uint32_t(i / 3);
  cursor = {};
  mesh->normals_.resize(vertices);
  ForChunks(pool, vertices, [&](std::size_t b, std::size_t e) {
    for (std::size_t v = b; v < e; ++v) {
      Vec3d sum{0.0, 0.0, 0.0};
      for (uint32_t k = start[v]; k < start[v + 1]; ++k) {
        const Vec3d n = faceNormal(around[k]);
        sum.x += n.x;
        sum.y += n.y;
        sum.z += n.z;
      }
      const double length = std::sqrt(sum.x * sum.x + sum.y * sum.y + sum.z * sum.z);
      TPoint3f& out = mesh->normals_[v];
      if (length > 0.0 && std::isfinite(length)) {
        out = {float(sum.x / length), float(sum.y / length), float(sum.z / length)};
      } else {
        out = {0.0f, 0.0f, 0.0f};
      }
    }
  });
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
