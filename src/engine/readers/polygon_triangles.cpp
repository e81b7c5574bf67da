// Polygons cut by the splitter on their own corners, numbered 0 .. n-1, and
// numbered back afterwards.
#include "engine/readers/polygon_triangles.h"

namespace world3d {

// Cuts one polygon into triangles by letting the splitter work on a local copy of its corners,
// then translating the pieces back to mesh vertex numbers.
std::size_t PolygonTriangles::Append(std::span<const TPoint3f> APositions,
                                     std::span<const uint32_t> ACorners,
                                     std::vector<uint32_t>& AIndices) {
  const std::size_t n = ACorners.size();
  if (n < 3) return 0;
  if (n == 3) {
    AIndices.insert(AIndices.end(), ACorners.begin(), ACorners.end());
    return 1;
  }
  placed_.resize(n);
  local_.resize(n);
  for (std::size_t k = 0; k < n; ++k) {
    const TPoint3f& p = APositions[ACorners[k]];
    placed_[k] = {p.X, p.Y, p.Z};
    local_[k] = uint32_t(k);
  }
  splitter_.Split(placed_, local_);
  std::size_t added = 0;
  // Pieces lie back to back in one list, so piece advances by each size. A piece of five corners
  // becomes the fan (0,1,2), (0,2,3), (0,3,4).
  const uint32_t* piece = splitter_.Faces().data();
  for (const uint32_t size : splitter_.FaceSizes()) {
    for (uint32_t j = 1; j + 1 < size; ++j) {
      AIndices.insert(AIndices.end(),
                      {ACorners[piece[0]], ACorners[piece[j]], ACorners[piece[j + 1]]});
      ++added;
    }
    piece += size;
  }
  return added;
}

}  // namespace world3d
