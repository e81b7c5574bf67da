// Edges: corners to camera space, near-plane and frame clipping, one pixel
// per step.
#include "viewer/edge_lines.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace world3d {

namespace {

using Point3 = std::array<double, 3>;

// An edge point counts as in front of the surface when its depth is within
// this share of the surface's: the edge lies on the surface, and its depth
// and the renderer's differ by rounding and by the pixel's sampling.
constexpr double DepthTolerance = 0.005;

struct ScreenPoint {
  double X, Y;
  double InverseDepth;  // 1 / -C.Z: linear along the line on the screen
};

// Clips the segment a-b (parameters 0..1) to the box [0, width] x [0,
// height] (Liang-Barsky). False when nothing is left.
bool ClipToFrame(ScreenPoint& a, ScreenPoint& b, double width, double height) {
  double t0 = 0.0, t1 = 1.0;
  const double dx = b.X - a.X, dy = b.Y - a.Y;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {a.X, width - a.X, a.Y, height - a.Y};
  for (int side = 0; side < 4; ++side) {
    if (p[side] == 0) {
      if (q[side] < 0) return false;
      continue;
    }
    const double t = q[side] / p[side];
    if (p[side] < 0) {
      t0 = std::max(t0, t);
    } else {
      t1 = std::min(t1, t);
    }
  }
  if (t0 > t1) return false;
  const ScreenPoint start = a;
  const auto at = [&](double t) {
    return ScreenPoint{start.X + t * dx, start.Y + t * dy,
                       start.InverseDepth + t * (b.InverseDepth - start.InverseDepth)};
  };
  const ScreenPoint end = at(t1);
  a = at(t0);
  b = end;
  return true;
}

class EdgePainter {
 public:
  EdgePainter(const TMeshCamera& camera, const std::vector<float>* depth, TBitmap& picture)
      : camera_(camera), depth_(depth), picture_(picture),
        colour_(depth ? EdgeOverShadingColor : WireColor) {}

  void Edge(Point3 a, Point3 b) {
    // Camera space: depth is -Z; keep the part at or beyond the near plane.
    const double near = camera_.Near;
    const double depthA = -a[2], depthB = -b[2];
    if (depthA < near && depthB < near) return;
    if (depthA < near || depthB < near) {
      const double t = (near - depthA) / (depthB - depthA);
      Point3 cut;
      for (int axis = 0; axis < 3; ++axis) cut[axis] = a[axis] + t * (b[axis] - a[axis]);
      cut[2] = -near;
      (depthA < near ? a : b) = cut;
    }
    ScreenPoint p = Project(a), q = Project(b);
    if (!ClipToFrame(p, q, picture_.Width(), picture_.Height())) return;
    Line(p, q);
  }

 private:
  ScreenPoint Project(const Point3& c) const {
    const double depth = -c[2];
    return {camera_.Cx + camera_.Fx * c[0] / depth, camera_.Cy - camera_.Fy * c[1] / depth,
            1.0 / depth};
  }

  void Line(const ScreenPoint& a, const ScreenPoint& b) {
    const int32_t width = picture_.Width(), height = picture_.Height();
    // Within the frame after clipping, so the step count fits easily.
    const int32_t steps =
        std::max(1, int32_t(std::ceil(std::max(std::fabs(b.X - a.X), std::fabs(b.Y - a.Y)))));
    for (int32_t step = 0; step <= steps; ++step) {
      const double t = double(step) / steps;
      const int32_t x = std::min(width - 1, int32_t(a.X + t * (b.X - a.X)));
      const int32_t y = std::min(height - 1, int32_t(a.Y + t * (b.Y - a.Y)));
      if (depth_) {
        const double inverse = a.InverseDepth + t * (b.InverseDepth - a.InverseDepth);
        const double surface = (*depth_)[std::size_t(y) * std::size_t(width) + std::size_t(x)];
        if (1.0 / inverse > surface * (1.0 + DepthTolerance)) continue;
      }
      picture_.SetPixelValue(x, y, colour_);
    }
  }

  const TMeshCamera& camera_;
  const std::vector<float>* depth_;
  TBitmap& picture_;
  uint32_t colour_;
};

}  // namespace

void DrawEdgeLines(const TTriangleMesh& AMesh, const TMeshTransform& APlacing,
                   const TMeshCamera& ACamera, const std::vector<float>* ADepth,
                   TBitmap& APicture) {
  // Each vertex to camera space once: placed, less the camera's position,
  // turned by its rotation.
  const std::vector<TPoint3f>& positions = AMesh.Positions();
  std::vector<Point3> seen(positions.size());
  const auto& m = APlacing.M;
  const auto& r = ACamera.Rotation;
  for (std::size_t v = 0; v < positions.size(); ++v) {
    const double p[3] = {positions[v].X, positions[v].Y, positions[v].Z};
    double world[3];
    for (int row = 0; row < 3; ++row) {
      world[row] = m[row][0] * p[0] + m[row][1] * p[1] + m[row][2] * p[2] + m[row][3] -
                   ACamera.Position[row];
    }
    for (int row = 0; row < 3; ++row) {
      seen[v][row] = r[row][0] * world[0] + r[row][1] * world[1] + r[row][2] * world[2];
    }
  }
  EdgePainter painter(ACamera, ADepth, APicture);
  const std::vector<uint32_t>& indices = AMesh.Indices();
  for (std::size_t corner = 0; corner + 2 < indices.size(); corner += 3) {
    const uint32_t a = indices[corner], b = indices[corner + 1], c = indices[corner + 2];
    painter.Edge(seen[a], seen[b]);
    painter.Edge(seen[b], seen[c]);
    painter.Edge(seen[c], seen[a]);
  }
}

}  // namespace world3d
