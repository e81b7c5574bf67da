// FramePlan: one frame's drawing as a list of items in drawing order (far
// to near by the painter's ordering), each with the rows of the drawing
// target it may write. The frame pipeline
// (frame_pipeline.h) fills it (one per chunk of per-face work, read as one
// JoinedPlan) and has the band drawer (frame_bands.h) draw it band by band. An item is one guarded drawing call:
// a Gouraud or Phong triangle, a flat face's polygon, a wireframe edge.
// Internal to the renderer.
#pragma once

#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

#include "exact/render/gouraud_spans.h"
#include "exact/render/phong_spans.h"
#include "exact/render/target_rows.h"
#include "exact/render/wireframe_edges.h"
#include "world3d/bitmap.h"
#include "world3d/mesh.h"

namespace world3d {

class FramePlan {
 public:
  enum class Kind : uint8_t { Gouraud, Phong, Polygon, Edge };

  struct Item {
    Kind kind = Kind::Gouraud;
    uint32_t index = 0;     // into the list of its kind
    int64_t firstRow = 0;   // the rows it may write, inclusive, within the target
    int64_t lastRow = -1;
    int64_t stopRow = INT64_MAX;  // its walk fails here: no row from this one on is drawn
  };

  struct Polygon {
    uint32_t firstPoint = 0;
    uint32_t pointCount = 0;
    TColor color = 0;
  };

  struct PhongTriangle {
    phong_spans::Prepared triangle;
    phong_spans::Light light;
  };

  void Clear() {
    items_.clear();
    gouraud_.clear();
    phong_.clear();
    polygons_.clear();
    points_.clear();
    edges_.clear();
  }
  bool Empty() const { return items_.empty(); }
  const std::vector<Item>& Items() const { return items_; }

  void AddGouraud(const gouraud_spans::Prepared& triangle, int64_t first, int64_t last,
                  int64_t stop) {
    Add(Kind::Gouraud, gouraud_.size(), first, last, stop);
    gouraud_.push_back(triangle);
  }
  void AddPhong(const phong_spans::Prepared& triangle, const phong_spans::Light& light,
                int64_t first, int64_t last, int64_t stop) {
    Add(Kind::Phong, phong_.size(), first, last, stop);
    phong_.push_back({triangle, light});
  }
  void AddPolygon(std::span<const TPoint> points, TColor color, int64_t first, int64_t last) {
    Add(Kind::Polygon, polygons_.size(), first, last, INT64_MAX);
    polygons_.push_back({uint32_t(points_.size()), uint32_t(points.size()), color});
    points_.insert(points_.end(), points.begin(), points.end());
  }
  void AddEdge(const wireframe_edges::Edge& edge, int64_t first, int64_t last) {
    Add(Kind::Edge, edges_.size(), first, last, INT64_MAX);
    edges_.push_back(edge);
  }

  const gouraud_spans::Prepared& GouraudAt(uint32_t i) const { return gouraud_[i]; }
  const PhongTriangle& PhongAt(uint32_t i) const { return phong_[i]; }
  const Polygon& PolygonAt(uint32_t i) const { return polygons_[i]; }
  std::span<const TPoint> PointsOf(const Polygon& polygon) const {
    return {points_.data() + polygon.firstPoint, polygon.pointCount};
  }
  const wireframe_edges::Edge& EdgeAt(uint32_t i) const { return edges_[i]; }
  std::size_t GouraudCount() const { return gouraud_.size(); }
  std::size_t PhongCount() const { return phong_.size(); }

 private:
  void Add(Kind kind, std::size_t index, int64_t first, int64_t last, int64_t stop) {
    items_.push_back({kind, uint32_t(index), first, last, stop});
  }

  std::vector<Item> items_;
  std::vector<gouraud_spans::Prepared> gouraud_;
  std::vector<PhongTriangle> phong_;
  std::vector<Polygon> polygons_;
  std::vector<TPoint> points_;
  std::vector<wireframe_edges::Edge> edges_;
};

// The plans of a frame's parts read as one, in order: the frame's own plan
// and the plans of the chunks of per-face work (frame_pipeline.h). Item i of
// the whole is item i - ItemBase(p) of the part p that holds it, and its
// Gouraud (Phong) triangle k is triangle GouraudBase(p) + k of the whole:
// the numbers a single plan holding every part's items in turn would give.
// Joining the chunks this way copies none of their items.
class JoinedPlan {
 public:
  JoinedPlan() = default;
  explicit JoinedPlan(const FramePlan& plan) {
    const FramePlan* const one = &plan;
    Assign({&one, 1});
  }

  void Assign(std::span<const FramePlan* const> parts) {
    parts_.assign(parts.begin(), parts.end());
    itemBase_.assign(1, 0);
    gouraudBase_.assign(1, 0);
    phongBase_.assign(1, 0);
    for (const FramePlan* part : parts_) {
      itemBase_.push_back(itemBase_.back() + uint32_t(part->Items().size()));
      gouraudBase_.push_back(gouraudBase_.back() + uint32_t(part->GouraudCount()));
      phongBase_.push_back(phongBase_.back() + uint32_t(part->PhongCount()));
    }
  }

  std::size_t Parts() const { return parts_.size(); }
  const FramePlan& Part(std::size_t p) const { return *parts_[p]; }
  uint32_t ItemBase(std::size_t p) const { return itemBase_[p]; }
  uint32_t GouraudBase(std::size_t p) const { return gouraudBase_[p]; }
  uint32_t PhongBase(std::size_t p) const { return phongBase_[p]; }

  std::size_t ItemCount() const { return itemBase_.back(); }
  std::size_t GouraudCount() const { return gouraudBase_.back(); }
  std::size_t PhongCount() const { return phongBase_.back(); }
  bool Empty() const { return ItemCount() == 0; }

 private:
  std::vector<const FramePlan*> parts_;
  // Per part, the numbers of the items and triangles of the parts before
  // it; one more entry at the end holds the totals.
  std::vector<uint32_t> itemBase_{0};
  std::vector<uint32_t> gouraudBase_{0};
  std::vector<uint32_t> phongBase_{0};
};

}  // namespace world3d
