// Blinn-Phong highlights in float, one fixed order of operations (the
// same bits on every thread).
#include "engine/mesh/specular_light.h"

#include <cmath>

namespace world3d::mesh {

float SpecularLevel(const FrameSetup& s, float nx, float ny, float nz, float px, float py,
                    float pz, float shininess) {
  // With a light at infinity, s.light is itself the direction to the light; otherwise it is a
  // position, and p is subtracted.
  const bool far = s.lightAtInfinity;
  const float lx = far ? s.light[0] : s.light[0] - px;
  const float ly = far ? s.light[1] : s.light[1] - py;
  const float lz = far ? s.light[2] : s.light[2] - pz;
  // Toward the viewer: along +Z for every point of an orthographic view.
  const float vx = s.ortho ? 0.0f : -px, vy = s.ortho ? 0.0f : -py, vz = s.ortho ? 1.0f : -pz;
  const float nn = std::sqrt(nx * nx + ny * ny + nz * nz);
  const float ll = std::sqrt(lx * lx + ly * ly + lz * lz);
  const float vv = std::sqrt(vx * vx + vy * vy + vz * vz);
  // The negated test also catches NaN lengths, and squares that overflow to infinity end here,
  // before the divisions by ll and vv.
  if (!(nn > 0.0f && ll > 0.0f && vv > 0.0f) || !std::isfinite(nn) || !std::isfinite(ll) ||
      !std::isfinite(vv)) {
    return 0.0f;
  }
  if (!((nx * lx + ny * ly + nz * lz) > 0.0f)) return 0.0f;
  // Each direction is scaled to unit length first, otherwise the longer one would pull H toward
  // itself.
  const float hx = lx / ll + vx / vv, hy = ly / ll + vy / vv, hz = lz / ll + vz / vv;
  const float hh = std::sqrt(hx * hx + hy * hy + hz * hz);
  // Opposite directions cancel: (0, 0, 1) and (0, 0, -1) give hh = 0.
  if (!(hh > 0.0f)) return 0.0f;
  float cosine = (nx * hx + ny * hy + nz * hz) / (nn * hh);
  if (!(cosine > 0.0f)) return 0.0f;
  // Rounding can push the quotient just above 1, which a large shininess would magnify beyond
  // s.diffuse.
  if (cosine > 1.0f) cosine = 1.0f;
  return s.diffuse * std::pow(cosine, shininess);
}

float FlatSpecularLevel(const FrameSetup& s, const VertexScratch& v, const uint32_t vertex[3],
                        float sign, float shininess) {
  const FacePoint f = FacePointOf(v, vertex, sign);
  return SpecularLevel(s, f.nx, f.ny, f.nz, f.px, f.py, f.pz, shininess);
}

}  // namespace world3d::mesh
