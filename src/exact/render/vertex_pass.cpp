// The vertex pass: per-vertex light and projection, the reference loop and
// the same work in chunks on a pool.
#include "exact/render/vertex_pass.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "parallel/chunked_run.h"
#include "exact/geometry/message_capture.h"
#include "exact/render/face_chunks.h"
#include "exact/render/round_half_even.h"
#include "exact/render/world_items.h"
#include "world3d/message.h"

namespace world3d::vertex_pass {
namespace {

using world_items::VertexAt;

// min(255, Round(Diffuse * f) + Ambient) for f >= 0, else Ambient (also for a
// NaN). Diffuse * f is exact in long double (8-bit times 53-bit significand)
// and Round goes to even. A rounded product of 255 or more saturates before
// any conversion, so an infinite or huge f never reaches an integer type.
uint8_t VertexIntensity(double f, uint8_t diffuse, uint8_t ambient) {
  if (!(f >= 0.0)) return ambient;
  const long double lit = RoundHalfEven(static_cast<long double>(diffuse) * f);
  if (std::isnan(lit)) return ambient;  // Diffuse 0 times an infinite f adds no light
  if (lit >= 255.0L) return 255;
  const int64_t level = int64_t(lit) + ambient;
  return uint8_t(level < 255 ? level : 255);
}

// Lights (unless Phong), moves into camera space and projects one vertex.
// A vertex lying exactly at the light has no light direction: UnitVector
// reports it and the zero vector it yields makes f = 0, so the vertex gets
// Ambient.
void PrepareVertex(T3DWorld& world, TVertex& vertex) {
  vertex.Done = true;
  if (!world.Phong) {
    const TVector toLight = UnitVector(SubVectors(world.LightPos, vertex.Position));
    vertex.Intensity = VertexIntensity(DotProduct(vertex.Normal, toLight), world.Diffuse,
                                       world.Ambient);
  }
  vertex.ViewPos = SubVectors(vertex.Position, world.Camera.Position);
  world.Camera.ToCameraSpace(vertex.ViewPos);
  TScreenPoint screen{vertex.ScreenX, vertex.ScreenY};  // kept when projection fails
  world.PerspectiveProject(vertex.ViewPos, screen);
  vertex.ScreenX = screen.X;
  vertex.ScreenY = screen.Y;
}

// A vertex no visible face has named yet; list positions stay below it.
constexpr uint32_t kUnclaimed = std::numeric_limits<uint32_t>::max();
// Vertices per chunk of the reset.
constexpr std::size_t kResetChunk = 16384;

// Where the reference stops: the first corner naming a vertex outside its
// model, as (list position, corner).
struct Stop {
  std::size_t position = std::numeric_limits<std::size_t>::max();
  std::size_t corner = 0;
  bool Before(const Stop& other) const {
    return position < other.position || (position == other.position && corner < other.corner);
  }
};

struct Chunk {
  Stop stop;
  std::vector<std::string> messages;
};

}  // namespace

void Prepare(T3DWorld& world, const TVisibleIndexArray& visible) {
  for (const auto& model : world.Models) {
    for (TVertex& vertex : model->Vertices) vertex.Done = false;
  }
  // First listed face first, so each shared vertex is done once, by the
  // first face that names it.
  for (const TVisibleIndex& entry : visible) {
    T3DModel& model = *world.Models[entry.ModelIndex];
    for (int32_t index : model.Faces[entry.ItemIndex].Vertices) {
      TVertex& vertex = VertexAt(model, index);
      if (!vertex.Done) PrepareVertex(world, vertex);
    }
  }
}

void PreparePooled(T3DWorld& world, const TVisibleIndexArray& visible, WorkerPool& pool) {
  if (visible.size() >= kUnclaimed) {
    Prepare(world, visible);  // positions would not fit the claims
    return;
  }
  // Every model's vertices numbered on from the model before.
  std::vector<std::size_t> firstVertex(world.Models.size() + 1, 0);
  for (std::size_t j = 0; j < world.Models.size(); ++j) {
    firstVertex[j + 1] = firstVertex[j] + world.Models[j]->Vertices.size();
  }
  const std::size_t vertices = firstVertex.back();
  // claims[n]: the least list position of a visible face naming vertex n.
  std::vector<uint32_t> claims(vertices);

  RunInChunks(pool, vertices, kResetChunk, [&](std::size_t begin, std::size_t end, std::size_t) {
    std::size_t j = std::size_t(std::upper_bound(firstVertex.begin(), firstVertex.end(), begin) -
                                firstVertex.begin()) - 1;
    for (std::size_t n = begin; n < end; ++n) {
      while (n >= firstVertex[j + 1]) ++j;
      world.Models[j]->Vertices[n - firstVertex[j]].Done = false;
      claims[n] = kUnclaimed;
    }
  });

  const std::size_t chunkFaces = face_chunks::Size(world, visible.size());
  std::vector<Chunk> chunks(ChunksOf(visible.size(), chunkFaces));
  RunInChunks(pool, visible.size(), chunkFaces,
              [&](std::size_t begin, std::size_t end, std::size_t c) {
                for (std::size_t at = begin; at < end; ++at) {
                  const TVisibleIndex& entry = visible[at];
                  const T3DModel& model = *world.Models[entry.ModelIndex];
                  const auto& corners = model.Faces[entry.ItemIndex].Vertices;
                  for (std::size_t corner = 0; corner < corners.size(); ++corner) {
                    const int32_t index = corners[corner];
                    if (index < 0 || std::size_t(index) >= model.Vertices.size()) {
                      chunks[c].stop = {at, corner};
                      return;
                    }
                    std::atomic_ref<uint32_t> claim(
                        claims[firstVertex[std::size_t(entry.ModelIndex)] + std::size_t(index)]);
                    uint32_t seen = claim.load(std::memory_order_relaxed);
                    while (uint32_t(at) < seen &&
                           !claim.compare_exchange_weak(seen, uint32_t(at),
                                                        std::memory_order_relaxed)) {
                    }
                  }
                }
              });
  Stop stop;
  for (const Chunk& chunk : chunks) {
    if (chunk.stop.Before(stop)) stop = chunk.stop;
  }

  // Each vertex prepared by the face that claimed it, corners in order, up
  // to the corner where the reference stops.
  const bool stops = stop.position < visible.size();
  const std::size_t reached = stops ? stop.position + 1 : visible.size();
  RunInChunks(pool, reached, chunkFaces, [&](std::size_t begin, std::size_t end, std::size_t c) {
    MessageCapture capture(chunks[c].messages);
    for (std::size_t at = begin; at < end; ++at) {
      const TVisibleIndex& entry = visible[at];
      T3DModel& model = *world.Models[entry.ModelIndex];
      const auto& corners = model.Faces[entry.ItemIndex].Vertices;
      const std::size_t last = at == stop.position ? stop.corner : corners.size();
      const std::size_t first = firstVertex[std::size_t(entry.ModelIndex)];
      for (std::size_t corner = 0; corner < last; ++corner) {
        const auto index = std::size_t(corners[corner]);
        TVertex& vertex = model.Vertices[index];
        if (claims[first + index] == uint32_t(at) && !vertex.Done) PrepareVertex(world, vertex);
      }
    }
  });
  for (const Chunk& chunk : chunks) {
    for (const std::string& text : chunk.messages) ShowMessage(text);
  }
  if (stops) throw GuardFault("a face names a vertex outside its model");
}

}  // namespace world3d::vertex_pass
