// Cutting text at line ends with memchr, which scans a megabyte in tens of
// microseconds.
#include "engine/readers/line_chunks.h"

#include <algorithm>
#include <cstring>

namespace world3d {

// Finds the cuts front to back, each search starting at the last byte a chunk of AChunkBytes would
// hold, and turns an offset back into a line number by counting line ends.
void CutIntoLineChunks(std::span<const char> AText, std::size_t AChunkBytes,
                       std::vector<std::size_t>& AStarts) {
  AStarts.clear();
  AStarts.push_back(0);
  const std::size_t size = AText.size();
  std::size_t start = 0;
  while (start < size) {
    std::size_t cut = size;
    if (size - start > AChunkBytes) {
      // With AChunkBytes 4, "ab\ncd\nef" is searched from offset 3, and the starts become 0, 6 and
      // 8.
      const char* from = AText.data() + start + AChunkBytes - 1;
      const void* newline = std::memchr(from, '\n', size - (start + AChunkBytes - 1));
      if (newline != nullptr)
        cut = std::size_t(static_cast<const char*>(newline) - AText.data()) + 1;
    }
    AStarts.push_back(cut);
    start = cut;
  }
}

std::size_t LineNumberAt(std::span<const char> AText, std::size_t AOffset) {
  const std::size_t end = std::min(AOffset, AText.size());
  return 1 + std::size_t(std::count(AText.data(), AText.data() + end, '\n'));
}

}  // namespace world3d
