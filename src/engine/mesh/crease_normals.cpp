// The crease rule in three passes over the vertices: count each vertex's
// groups (in parallel), number the new vertices (serial
// prefix sum), then write the normals and the corners' new vertices (in
// parallel, into a copy of the indices, so no pass reads what another
// writes).
#include "engine/mesh/crease_normals.h"

#include <cmath>
#include <numbers>
#include <optional>
#include <stdexcept>

#include "engine/mesh/mesh_chunks.h"

namespace world3d {
namespace {

// One vertex's triangles sorted into groups and each group's sum.
class VertexCorners {
 public:
  VertexCorners(const TTriangleMeshData& AData, const VertexTriangles& ATable, double ACos)
      : data_(AData), table_(ATable), cos_(ACos) {}

  // Groups vertex v's triangles; returns how many groups it has (at least 1).
  uint32_t Gather(std::size_t v) {
    seeds_.clear();
    sums_.clear();
    group_.clear();
    for (uint32_t k = table_.Begin(v); k < table_.End(v); ++k) {
      const Vec3d n = WeightedFaceNormal(data_.Positions, data_.Indices, table_.Triangle(k));
      const double length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
      const uint32_t group = length > 0.0 && std::isfinite(length)
                                 ? GroupOf(Vec3d{n.x / length, n.y / length, n.z / length})
                                 : GroupOf(std::nullopt);
      group_.push_back(group);
      sums_[group].x += n.x;
      sums_[group].y += n.y;
      sums_[group].z += n.z;
    }
    return seeds_.empty() ? 1 : uint32_t(seeds_.size());
  }

  // After Gather: the group (0: the vertex itself) of the vertex's k-th
  // triangle in table order, and a group's sum.
  uint32_t Group(std::size_t k) const { return group_[k]; }
  const Vec3d& Sum(uint32_t AGroup) const { return sums_[AGroup]; }

 private:
  // The first group whose seed lies within the angle; else a new group with
  // this seed, or past MaxGroups the group whose seed is nearest. Without a
  // direction (no area): the first group.
  uint32_t GroupOf(const std::optional<Vec3d>& AUnit) {
    if (!AUnit) {
      if (seeds_.empty()) NewGroup(std::nullopt);
      return 0;
    }
    const Vec3d& u = *AUnit;
    if (!seeds_.empty() && !seeds_[0]) seeds_[0] = u;  // the first direction seeds group 0
    uint32_t nearest = 0;
    double nearestCos = -2.0;
    for (uint32_t g = 0; g < seeds_.size(); ++g) {
      const Vec3d& seed = *seeds_[g];
      const double c = seed.x * u.x + seed.y * u.y + seed.z * u.z;
      if (c >= cos_) return g;
      if (c > nearestCos) {
        nearestCos = c;
        nearest = g;
      }
    }
    if (seeds_.size() == MaxGroups) return nearest;
    NewGroup(u);
    return uint32_t(seeds_.size() - 1);
  }

  void NewGroup(const std::optional<Vec3d>& ASeed) {
    seeds_.push_back(ASeed);
    sums_.push_back({0.0, 0.0, 0.0});
  }

  // Bounds the work at a vertex with many triangles to MaxGroups compares
  // a triangle, whatever the angle.
  static constexpr std::size_t MaxGroups = 64;

  const TTriangleMeshData& data_;
  const VertexTriangles& table_;
  const double cos_;
  std::vector<std::optional<Vec3d>> seeds_;
  std::vector<Vec3d> sums_;
  std::vector<uint32_t> group_;
};

}  // namespace

void SmoothWithinCrease(TTriangleMeshData& AData, const VertexTriangles& ATable,
                        double ACreaseDegrees, WorkerPool* APool,
                        std::vector<TPoint3f>& ANormals) {
  const std::size_t vertices = AData.Positions.size();
  const double cosine = std::cos(ACreaseDegrees * std::numbers::pi / 180.0);
  // Pass 1: how many vertices each one adds (its distinct sums less one).
  std::vector<uint32_t> firstAdded(vertices + 1, 0);
  ForMeshChunks(APool, vertices, [&](std::size_t b, std::size_t e) {
    VertexCorners corners(AData, ATable, cosine);
    for (std::size_t v = b; v < e; ++v) firstAdded[v + 1] = corners.Gather(v) - 1;
  });
  // Pass 2: the added vertices' numbers, after the mesh's own.
  for (std::size_t v = 0; v < vertices; ++v) firstAdded[v + 1] += firstAdded[v];
  const std::size_t added = firstAdded[vertices];
  if (vertices + added > 0xFFFFFFFFull) {
    throw std::invalid_argument(
        "TTriangleMesh::Make: the crease angle's split needs more than 2^32 - 1 vertices");
  }
  ANormals.resize(vertices + added);
  std::vector<uint32_t> corners;
  if (added > 0) {
    AData.Positions.resize(vertices + added);
    if (!AData.VertexColors.empty()) AData.VertexColors.resize(vertices + added);
    if (!AData.TexCoords.empty()) AData.TexCoords.resize(vertices + added);
    corners = AData.Indices;
  }
  // Pass 3: each vertex's normals, its copies and its corners' new numbers.
  ForMeshChunks(APool, vertices, [&](std::size_t b, std::size_t e) {
    VertexCorners around(AData, ATable, cosine);
    for (std::size_t v = b; v < e; ++v) {
      around.Gather(v);
      const uint32_t begin = ATable.Begin(v);
      for (uint32_t k = begin; k < ATable.End(v); ++k) {
        const uint32_t group = around.Group(k - begin);
        const std::size_t target = group == 0 ? v : vertices + firstAdded[v] + group - 1;
        ANormals[target] = UnitOrZero(around.Sum(group));
        if (group == 0) continue;
        AData.Positions[target] = AData.Positions[v];
        if (!AData.VertexColors.empty()) AData.VertexColors[target] = AData.VertexColors[v];
        if (!AData.TexCoords.empty()) AData.TexCoords[target] = AData.TexCoords[v];
        const std::size_t at = 3 * std::size_t(ATable.Triangle(k));
        for (std::size_t corner = at; corner < at + 3; ++corner) {
          if (AData.Indices[corner] == v) corners[corner] = uint32_t(target);
        }
      }
    }
  });
  if (added > 0) AData.Indices.swap(corners);
}

}  // namespace world3d
