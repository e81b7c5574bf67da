// The model's derivations on a pool of threads (see pooled_derivations.h).
#include "exact/geometry/pooled_derivations.h"

#include <atomic>
#include <cmath>
#include <cstddef>
#include <vector>

#include "parallel/chunked_run.h"
#include "exact/geometry/edge_list.h"
#include "exact/geometry/quiet_unit_vector.h"
#include "world3d/message.h"

namespace world3d::pooled {
namespace {

// Faces or vertices per chunk: a few milliseconds of work at most, so the
// threads finish together.
constexpr std::size_t kChunk = 16384;

bool InRange(const T3DModel& model, int32_t index) {
  return index >= 0 && std::size_t(index) < model.Vertices.size();
}

bool AllCornersInRange(const T3DModel& model, const TFace& face) {
  for (int32_t index : face.Vertices) {
    if (!InRange(model, index)) return false;
  }
  return true;
}

// True when some face fails `readable`: the reference stops there.
template <class Readable>
bool AnyFaceFails(const T3DModel& model, WorkerPool& pool, Readable&& readable) {
  std::atomic<bool> fails{false};
  // A failing face ends only its own chunk; the others run on until they finish or meet a failing
  // face themselves. The model is only read here, so the answer does not depend on how the threads
  // interleave.
  RunInChunks(pool, model.Faces.size(), kChunk, [&](std::size_t begin, std::size_t end, std::size_t) {
    for (std::size_t f = begin; f < end; ++f) {
      if (!readable(model.Faces[f])) {
        fails.store(true, std::memory_order_relaxed);
        return;
      }
    }
  });
  return fails.load();
}

}  // namespace

void FaceNormals(T3DModel& model, WorkerPool& pool) {
  // Checked before any normal is written, so FaceNormal starts from an untouched model. The normal
  // reads only the first three corners, so a bad fourth index does not hand the model over.
  const bool stops = AnyFaceFails(model, pool, [&](const TFace& face) {
    return face.Vertices.size() >= 3 && InRange(model, face.Vertices[0]) &&
           InRange(model, face.Vertices[1]) && InRange(model, face.Vertices[2]);
  });
  if (stops) {
    model.FaceNormal();
    return;
  }
  Guarded("Exception in Model FaceNormal Method", [&] {
    TFaceArray& faces = model.Faces;
    // Faces without a normal, per chunk in face order.
    std::vector<std::vector<std::size_t>> without(ChunksOf(faces.size(), kChunk));
    // Each chunk appends to its own list, so no lock is needed, and the lists read one after
    // another give ascending face numbers.
    RunInChunks(pool, faces.size(), kChunk, [&](std::size_t begin, std::size_t end, std::size_t chunk) {
      for (std::size_t f = begin; f < end; ++f) {
        const std::vector<int32_t>& v = faces[f].Vertices;
        const TVector& p0 = model.Vertices[std::size_t(v[0])].Position;
        const TVector& p1 = model.Vertices[std::size_t(v[1])].Position;
        const TVector& p2 = model.Vertices[std::size_t(v[2])].Position;
        // Both differences are taken at the middle corner: (0,0,0), (1,0,0), (0,1,0) give (1,-1,0)
        // and (1,0,0), whose cross product is (0,0,1). Swapping the operands would flip the
        // normal. On failure the old Normal stays until the replay below.
        if (!UnitVectorQuiet(CrossProduct(SubVectors(p1, p2), SubVectors(p1, p0)), faces[f].Normal)) {
          without[chunk].push_back(f);
        }
      }
    });
    // The reference gives such a face the normal of the face before it (zero
    // for the first face), and UnitVector's message.
    for (const std::vector<std::size_t>& chunk : without) {
      // The replay has to go upwards and wait for the whole run, as face f - 1 may lie in another
      // chunk. If faces 4 and 5 both fail, 4 takes the normal of 3, then 5 takes that same normal
      // from 4.
      for (std::size_t f : chunk) {
        ShowMessage("Exception in UnitVector Method");
        faces[f].Normal = f > 0 ? faces[f - 1].Normal : ZeroVector;
      }
    }
  });
}

void VertexNormals(T3DModel& model, WorkerPool& pool) {
  // A face that is not Smooth passes whatever its indices, because the sum below skips it.
  const bool stops = AnyFaceFails(model, pool, [&](const TFace& face) {
    return !face.Smooth || AllCornersInRange(model, face);
  });
  if (stops) {
    model.ComputeVertexNormals();
    return;
  }
  Guarded("Exception in Model ComputeVertexNormals Method", [&] {
    TVertexArray& vertices = model.Vertices;
    RunInChunks(pool, vertices.size(), kChunk, [&](std::size_t begin, std::size_t end, std::size_t) {
      for (std::size_t i = begin; i < end; ++i) vertices[i].Normal = ZeroVector;
    });
    // Each vertex sums its faces' normals in face order, one rounding per
    // step: one thread.
    for (const TFace& face : model.Faces) {
      if (!face.Smooth) continue;
      // Face normals are used as they stand, so FaceNormals has to run first for them to match the
      // positions. A vertex listed twice in a face receives the normal twice.
      for (int32_t index : face.Vertices) AddVectorP(vertices[std::size_t(index)].Normal, face.Normal);
    }
    std::vector<std::size_t> failures(ChunksOf(vertices.size(), kChunk), 0);
    RunInChunks(pool, vertices.size(), kChunk, [&](std::size_t begin, std::size_t end, std::size_t chunk) {
      for (std::size_t i = begin; i < end; ++i) {
        TVector& n = vertices[i].Normal;
        // A zero sum (no smooth face, or normals that cancel) stays zero without a message. A
        // nonzero one can still fail: (1e-320, 0, 0) has a length whose reciprocal is beyond
        // double, so the sum is kept unscaled and counted. A count is enough, since the messages
        // share one text.
        if ((n.X != 0.0 || n.Y != 0.0 || n.Z != 0.0) && !UnitVectorQuiet(n, n)) ++failures[chunk];
      }
    });
    for (std::size_t count : failures) {
      for (std::size_t k = 0; k < count; ++k) ShowMessage("Exception in UnitVectorP Method");
    }
  });
}

void Edges(T3DModel& model, WorkerPool& pool) {
  Guarded("Exception in Model AssignEdges Method", [&] {
    // Emptied first, so if building the list throws, the model is left without edges rather than
    // with the old ones.
    model.Edges.clear();
    model.Edges = edge_list::FaceEdgesOnPool(model.Faces, pool);
  });
}

void FaceCenters(T3DModel& model, WorkerPool& pool) {
  const bool stops = AnyFaceFails(model, pool, [&](const TFace& face) {
    // A face without corners must not reach the loop below, which takes the reciprocal of the
    // corner count.
    return !face.Vertices.empty() && AllCornersInRange(model, face);
  });
  if (stops) {
    model.ComputeFaceCenters();
    return;
  }
  Guarded("Exception in Model ComputeFaceCenters Method", [&] {
    RunInChunks(pool, model.Faces.size(), kChunk, [&](std::size_t begin, std::size_t end, std::size_t) {
      for (std::size_t f = begin; f < end; ++f) {
        TFace& face = model.Faces[f];
        TVector sum = ZeroVector;
        for (int32_t index : face.Vertices) AddVectorP(sum, model.Vertices[std::size_t(index)].Position);
        // The sum is multiplied by the rounded reciprocal, for a triangle the double nearest 1/3;
        // dividing by the count instead could change the last bit.
        face.Center = ScaleVector(
            sum, static_cast<double>(1.0L / static_cast<long double>(face.Vertices.size())));
      }
    });
  });
}

void BoundingSphere(T3DModel& model, WorkerPool& pool) {
  if (model.Vertices.empty()) {
    model.ComputeBoundingSphere();
    return;
  }
  Guarded("Exception in Model ComputeBoundingSphere Method", [&] {
    const TVertexArray& vertices = model.Vertices;
    const double k = static_cast<double>(1.0L / static_cast<long double>(vertices.size()));
    TVector sum = ZeroVector;
    for (const TVertex& vertex : vertices) AddVectorP(sum, vertex.Position);
    const TVector center = ScaleVector(sum, k);
    model.BoundingSphere.Center = center;
    // The largest squared distance: a maximum, the same in any order.
    std::vector<double> largest(ChunksOf(vertices.size(), kChunk), 0.0);
    RunInChunks(pool, vertices.size(), kChunk, [&](std::size_t begin, std::size_t end, std::size_t chunk) {
      for (std::size_t i = begin; i < end; ++i) {
        const TVector d = SubVectors(vertices[i].Position, center);
        const double q = DotProduct(d, d);
        // Each chunk raises only its own entry, starting from 0; a NaN distance compares false and
        // is passed over.
        if (q > largest[chunk]) largest[chunk] = q;
      }
    });
    double most = 0.0;
    for (double q : largest) {
      if (q > most) most = q;
    }
    // Comparing squares leaves a single root to take: vertices (0,0,0) and (6,0,0) give centre
    // (3,0,0), largest square 9 and radius 3.
    model.BoundingSphere.Radius = static_cast<double>(std::sqrt(static_cast<long double>(most)));
  });
}

// Axis 0 is X, 1 is Y and any other value Z; the angle is in radians. The stored normals and
// centres are turned rather than derived again, so their last bits may differ from a fresh
// derivation.
void Rotate(T3DModel& model, uint8_t axis, double angle, WorkerPool& pool) {
  Guarded("Exception in Model Rotate Method", [&] {
    const SinCos turn = SinCosOf(angle);
    RunInChunks(pool, model.Vertices.size(), kChunk,
                [&](std::size_t begin, std::size_t end, std::size_t) {
                  for (std::size_t i = begin; i < end; ++i) {
                    TVertex& vertex = model.Vertices[i];
                    RotateAbout(vertex.Position, model.Pivot, axis, turn.Sin, turn.Cos);
                    // A normal is a direction, so the pivot plays no part. In a quarter turn about
                    // Z with pivot (1,0,0), position (2,0,0) goes to about (1,1,0), while normal
                    // (1,0,0) goes to about (0,1,0).
                    RotateVectorP(vertex.Normal, axis, turn.Sin, turn.Cos);
                  }
                });
    RunInChunks(pool, model.Faces.size(), kChunk,
                [&](std::size_t begin, std::size_t end, std::size_t) {
                  for (std::size_t f = begin; f < end; ++f) {
                    TFace& face = model.Faces[f];
                    RotateVectorP(face.Normal, axis, turn.Sin, turn.Cos);
                    RotateAbout(face.Center, model.Pivot, axis, turn.Sin, turn.Cos);
                  }
                });
    // The radius stays as it is, since a turn keeps distances.
    RotateAbout(model.BoundingSphere.Center, model.Pivot, axis, turn.Sin, turn.Cos);
  });
}

}  // namespace world3d::pooled
