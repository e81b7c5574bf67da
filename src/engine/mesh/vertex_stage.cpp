// The vertex stage: each vertex of every held mesh to camera space, its
// fixed-point sample position (or the mark that its triangles are clipped)
// and what the shading needs of it. Writes only vertices [begin, end).
#include <algorithm>
#include <cmath>

#include "engine/mesh/mesh_raster.h"
#include "engine/mesh/vertex_light.h"
#include "engine/mesh/vertex_project.h"

namespace world3d::mesh {

namespace {

float Level(const FrameSetup& s, float nx, float ny, float nz, float px, float py, float pz) {
  // A light at infinity has one direction everywhere: coplanar triangles
  // then get one level whatever their size or place.
  const bool far = s.lightAtInfinity;
  const float lx = far ? s.light[0] : s.light[0] - px;
  const float ly = far ? s.light[1] : s.light[1] - py;
  const float lz = far ? s.light[2] : s.light[2] - pz;
  const float ll = std::sqrt(lx * lx + ly * ly + lz * lz);
  const float nn = std::sqrt(nx * nx + ny * ny + nz * nz);
  float d = 0.0f;
  if (ll > 0.0f && nn > 0.0f) d = (nx * lx + ny * ly + nz * lz) / (ll * nn);
  if (!(d > 0.0f)) d = 0.0f;
  const float level = s.ambient + s.diffuse * d;
  return level < 255.0f ? level : 255.0f;
}

}  // namespace

// Flat, Gouraud and Phong share it (mesh_renderer.h's light model).
float LightLevel(const FrameSetup& s, float nx, float ny, float nz, float px, float py,
                 float pz) {
  return Level(s, nx, ny, nz, px, py, pz);
}

FacePoint FacePointOf(const VertexScratch& v, const uint32_t vertex[3], float sign) {
  const float ax = v.x[vertex[1]] - v.x[vertex[0]], ay = v.y[vertex[1]] - v.y[vertex[0]],
              az = v.z[vertex[1]] - v.z[vertex[0]];
  const float bx = v.x[vertex[2]] - v.x[vertex[0]], by = v.y[vertex[2]] - v.y[vertex[0]],
              bz = v.z[vertex[2]] - v.z[vertex[0]];
  return {sign * (ay * bz - az * by),
          sign * (az * bx - ax * bz),
          sign * (ax * by - ay * bx),
          (v.x[vertex[0]] + v.x[vertex[1]] + v.x[vertex[2]]) / 3.0f,
          (v.y[vertex[0]] + v.y[vertex[1]] + v.y[vertex[2]]) / 3.0f,
          (v.z[vertex[0]] + v.z[vertex[1]] + v.z[vertex[2]]) / 3.0f};
}

float FlatLightLevel(const FrameSetup& s, const VertexScratch& v, const uint32_t vertex[3],
                     float sign) {
  const FacePoint f = FacePointOf(v, vertex, sign);
  return Level(s, f.nx, f.ny, f.nz, f.px, f.py, f.pz);
}

void TransformVertices(const FrameContext& frame, std::size_t begin, std::size_t end) {
  const FrameSetup& s = *frame.setup;
  VertexScratch& v = frame.scratch->vertices;
  const std::vector<MeshSlot>& slots = *frame.slots;
  std::size_t slot = 0;
  // A run of one slot's vertices at a time: positions projected, then the
  // normals' work (vertex_light.h).
  for (std::size_t first = begin; first < end;) {
    while (slot + 1 < slots.size() && slots[slot + 1].firstVertex <= first) ++slot;
    const std::size_t last =
        slot + 1 < slots.size() ? std::min<std::size_t>(end, slots[slot + 1].firstVertex) : end;
    const MeshSlot& m = slots[slot];
    const SlotFrame& f = (*frame.slotFrames)[slot];
    const TPoint3f* positions = m.mesh->Positions().data() + (first - m.firstVertex);
    const ProjectedRun run{v.x.data() + first, v.y.data() + first, v.z.data() + first,
                           v.sx.data() + first, v.sy.data() + first};
    if (frame.plain) {
      ProjectVerticesPlain(s, f, positions, last - first, run);
    } else {
      ProjectVerticesSimd(s, f, positions, last - first, run);
    }
    if (s.shading != TMeshShading::Flat) {
      const TPoint3f* normals = m.mesh->VertexNormals().data() + (first - m.firstVertex);
      const bool gouraud = s.shading == TMeshShading::Gouraud;
      const LitRun lit{v.x.data() + first,
                       v.y.data() + first,
                       v.z.data() + first,
                       gouraud ? v.level.data() + first : nullptr,
                       gouraud ? nullptr : v.nx.data() + first,
                       gouraud ? nullptr : v.ny.data() + first,
                       gouraud ? nullptr : v.nz.data() + first};
      if (frame.plain) {
        LightVerticesPlain(s, f, normals, last - first, lit);
      } else {
        LightVerticesSimd(s, f, normals, last - first, lit);
      }
      if (gouraud && s.vertexNormals) {
        // The Normal output: the same normals as Phong keeps them.
        FrameSetup phong = s;
        phong.shading = TMeshShading::Phong;
        const LitRun kept{lit.x, lit.y, lit.z, nullptr, v.nx.data() + first,
                          v.ny.data() + first, v.nz.data() + first};
        if (frame.plain) {
          LightVerticesPlain(phong, f, normals, last - first, kept);
        } else {
          LightVerticesSimd(phong, f, normals, last - first, kept);
        }
      }
    }
    first = last;
  }
}

}  // namespace world3d::mesh
