// BuildSurface: an open sheet over a rectangular grid of heights, one smooth
// quadrilateral per cell, all of one colour.
//
// The builder writes the edge list itself (each grid segment once), so it
// never calls AssignEdges. It checks its inputs first and fills a copy of the
// model, which replaces the caller's model only once it is complete: a
// refusal or a failure leaves the caller's model as it was.
#include <climits>
#include <cmath>
#include <cstddef>
#include <utility>

#include "exact/builders/builder_support.h"
#include "world3d/builders.h"
#include "world3d/vector.h"

namespace world3d {

namespace {

using namespace build_support;

void RequireGridInputs(const T3DModel* AModel, const T2DFloatArray& AHeights,
                       double ARowSpacing, double AColumnSpacing, double AHeightScale) {
  Require(AModel != nullptr, "no model to fill");
  Require(!AHeights.empty(), "no rows");
  const size_t rows = AHeights.size();
  const size_t columns = AHeights[0].size();
  Require(columns > 0, "row 0 is empty");
  // Vertex indices are int32: all Rows·Cols of them must fit.
  Require(columns <= static_cast<size_t>(INT32_MAX) / rows, "too many grid points");
  Require(std::isfinite(ARowSpacing) && std::isfinite(AColumnSpacing) &&
              std::isfinite(AHeightScale),
          "a spacing or the height scale is not finite");
  // Rounding is monotonic, so the last row and column hold the largest
  // coordinates: if those are finite, every k·ARowSpacing and i·AColumnSpacing is.
  Require(std::isfinite(Product(static_cast<double>(rows - 1), ARowSpacing)) &&
              std::isfinite(Product(static_cast<double>(columns - 1), AColumnSpacing)),
          "the grid reaches beyond the range of a double");
  for (const TFloatArray& row : AHeights) {
    // Entries past row 0's length are never read.
    Require(row.size() >= columns, "a row is shorter than row 0");
    Require(AllFinite(row, columns), "a height is not finite");
    for (size_t i = 0; i < columns; ++i) {
      Require(std::isfinite(Product(row[i], AHeightScale)),
              "a scaled height is beyond the range of a double");
    }
  }
}

// Grid point (row k, column i) is vertex v = i·Rows + k: the grid is stored
// column by column. Rows advance along X, columns along Y, heights rise in Z.
//
//                column i        column i+1
//      row k       v ------------- v+Rows           face i·(Rows-1) + k =
//                  |    face       |                  (v, v+1, v+Rows+1, v+Rows)
//      row k+1     v+1 ----------- v+Rows+1          its edges: (v, v+1), (v, v+Rows)
//
//      Rows·Cols vertices, (Rows-1)·(Cols-1) faces,
//      (Rows-1)·Cols + (Cols-1)·Rows edges: two per face in face order, then
//      the last column's (v, v+1), then the last row's (v, v+Rows).
//      One row or one column: no faces, and the edges form one polyline.
void RaiseGrid(T3DModel& model, const T2DFloatArray& AHeights, TColor AColor,
               double ARowSpacing, double AColumnSpacing, double AHeightScale) {
  const THSL color = FaceColorOf(AColor);
  const int32_t rows = static_cast<int32_t>(AHeights.size());
  const int32_t columns = static_cast<int32_t>(AHeights[0].size());
  const size_t rowCount = static_cast<size_t>(rows);
  const size_t columnCount = static_cast<size_t>(columns);
  model.Vertices.resize(rowCount * columnCount);
  model.Edges.resize((rowCount - 1) * columnCount + (columnCount - 1) * rowCount);
  model.Faces.resize((rowCount - 1) * (columnCount - 1));

  size_t face = 0;
  size_t edge = 0;
  for (int32_t i = 0; i < columns; ++i) {
    for (int32_t k = 0; k < rows; ++k) {
      const int32_t v = i * rows + k;
      model.Vertices[static_cast<size_t>(v)].Position =
          MakeVector(Product(k, ARowSpacing), Product(i, AColumnSpacing),
                     Product(AHeights[static_cast<size_t>(k)][static_cast<size_t>(i)],
                             AHeightScale));
      if (i < columns - 1 && k < rows - 1) {
        TFace& cell = model.Faces[face++];
        cell.Vertices = {v, v + 1, v + rows + 1, v + rows};
        Paint(cell, color, true);
        model.Edges[edge++] = {v, v + 1};
        model.Edges[edge++] = {v, v + rows};
      }
    }
  }
  for (int32_t v = (columns - 1) * rows; v < columns * rows - 1; ++v) {
    model.Edges[edge++] = {v, v + 1};
  }
  for (int32_t v = rows - 1; v < (columns - 1) * rows; v += rows) {
    model.Edges[edge++] = {v, v + rows};
  }

  model.FaceNormal();
  model.ComputeVertexNormals();
  model.ComputeFaceCenters();
  model.ComputeBoundingSphere();
}

}  // namespace

void BuildSurface(T3DModel* AModel, const T2DFloatArray& AHeights, TColor AColor,
                  double ARowSpacing, double AColumnSpacing, double AHeightScale) {
  Guarded("Exception in BuildSurface Method", [&] {
    RequireGridInputs(AModel, AHeights, ARowSpacing, AColumnSpacing, AHeightScale);
    T3DModel surface = *AModel;
    RaiseGrid(surface, AHeights, AColor, ARowSpacing, AColumnSpacing, AHeightScale);
    *AModel = std::move(surface);
  });
}

}  // namespace world3d
