// A text body cut into chunks of whole lines for parsing on several
// threads: each chunk starts at the beginning of a line and ends just after
// a line end ('\n') or at the end of the text. The cuts depend on the text
// and the chunk size only, never on the thread count, so per-chunk results
// joined in chunk order are the same on any number of threads.
//
//   text:   |line 1\nline 2\n......\nline k\n|line k+1\n ... |... last line|
//   chunks: [0                                [1               [n-1         ]
//
// A line longer than a chunk (a megabyte-long face) makes its chunk longer;
// a chunk never cuts a line.
//
// Not here: what the lines hold.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

namespace world3d {

// About a megabyte a chunk: large enough that starting a chunk costs
// nothing, small enough that 8 threads share a 20 MB file evenly.
inline constexpr std::size_t TextChunkBytes = std::size_t{1} << 20;

// The offset of each chunk's first byte in AText, plus AText.size() at the
// end (so chunk i is [AStarts[i], AStarts[i + 1])). An empty text has no
// chunks (AStarts holds just 0).
void CutIntoLineChunks(std::span<const char> AText, std::size_t AChunkBytes,
                       std::vector<std::size_t>& AStarts);

// 1 + the number of line ends before AOffset: the line AOffset lies on.
std::size_t LineNumberAt(std::span<const char> AText, std::size_t AOffset);

}  // namespace world3d
