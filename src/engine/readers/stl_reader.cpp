// Binary STL checked and welded straight from the mapped file; text STL
// parsed in line chunks, then welded the same way.
#include "engine/readers/stl_reader.h"

#include <bit>
#include <cmath>
#include <cstring>

#include "parallel/chunked_run.h"
#include "engine/readers/line_chunks.h"
#include "engine/readers/text_numbers.h"
#include "engine/readers/up_axis_turn.h"

namespace world3d {

namespace {

// Turns the bytes of an STL file into welded vertices and triangle indices. Read picks ReadBinary
// or ReadText through IsBinary; both check every corner in parallel chunks, each noting a fault in
// its own slot of faults_, and both finish in WeldCorners through a CornerSource. Binary corners
// are read in place, so the budget is checked before any is touched, while text corners must be
// parsed and counted first. The working lists are members reused between files, so one reader can
// serve only one Read at a time.
static_assert(sizeof(TPoint3f) == 12, "the text corners are read as three packed floats");

constexpr std::size_t kHeaderBytes = 84;    // 80 bytes of text, then the count
constexpr std::size_t kRecordBytes = 50;    // normal, three corners, attribute
constexpr std::size_t kCornersOffset = 12;  // the corners follow the normal
constexpr std::size_t kRecordsPerChunk = std::size_t{1} << 15;
// 32-bit vertex numbers: at most 2^32 - 1 corners.
constexpr uint64_t kMostTriangles = (uint64_t{1} << 32) / 3 - 1;

// Copies the bytes instead of casting the pointer, because the file gives no promise of alignment.
// Bytes 0C 00 00 00 give 12 on either kind of machine.
uint32_t LittleEndianUint32(const char* at) {
  uint32_t value;
  std::memcpy(&value, at, 4);
  if constexpr (std::endian::native == std::endian::big) value = __builtin_bswap32(value);
  return value;
}

bool IsFinite(const TPoint3f& p) {
  return std::isfinite(p.X) && std::isfinite(p.Y) && std::isfinite(p.Z);
}

bool StartsWithSolid(std::span<const char> bytes) {
  std::size_t i = 0;
  while (i < bytes.size() && (text::IsBlank(bytes[i]) || bytes[i] == '\n')) ++i;
  return bytes.size() - i >= 5 && std::memcmp(bytes.data() + i, "solid", 5) == 0;
}

bool FitsBudget(uint64_t triangles, uint64_t fileBytes, const LoadBudget& budget,
                const LoadCosts& costs, std::string& reason) {
  // The limit is 1431655764 triangles, whose 4294967292 corners still have numbers below 2^32 even
  // when no two of them weld.
  if (triangles > kMostTriangles) {
    reason = "its " + std::to_string(triangles) +
             " triangles are more than 32-bit vertex numbers can number";
    return false;
  }
  // Three vertices a triangle is the worst case, reached when no corners coincide; the real number
  // is known only after welding.
  if (!budget.Fits(triangles * 3, triangles, fileBytes, costs)) {
    reason = "its " + std::to_string(triangles) +
             " triangles need more memory than this machine can spare (" +
             FormatBytes(budget.Bytes) + ")";
    return false;
  }
  return true;
}

}  // namespace

bool StlReader::IsBinary(std::span<const char> ABytes) {
  // The length test must come first, since the count is read from bytes 80 to 83. The sum is
  // formed in 64 bits, so a count near 2^32 cannot wrap into a false match; a count of 12 matches
  // a file of exactly 684 bytes.
  if (ABytes.size() >= kHeaderBytes &&
      kHeaderBytes + uint64_t{LittleEndianUint32(ABytes.data() + 80)} * kRecordBytes ==
          ABytes.size()) {
    return true;
  }
  // An empty file also lands here and counts as binary, so ReadBinary refuses it as too short.
  return !StartsWithSolid(ABytes);
}

bool StlReader::Read(std::span<const char> ABytes, UpAxis AUp, const LoadBudget& ABudget,
                     WorkerPool& APool, TTriangleMeshData& AMesh, std::string& AReason) {
  AMesh = TTriangleMeshData{};
  const bool read = IsBinary(ABytes) ? ReadBinary(ABytes, AUp, ABudget, APool, AMesh, AReason)
                                     : ReadText(ABytes, AUp, ABudget, APool, AMesh, AReason);
  if (!read) AMesh = TTriangleMeshData{};
  return read;
}

bool StlReader::ReadBinary(std::span<const char> bytes, UpAxis up, const LoadBudget& budget,
                           WorkerPool& pool, TTriangleMeshData& mesh, std::string& reason) {
  if (bytes.size() < kHeaderBytes) {
    reason = "the file is " + std::to_string(bytes.size()) +
             " bytes, shorter than the 84-byte header of a binary STL file";
    return false;
  }
  const uint64_t count = LittleEndianUint32(bytes.data() + 80);
  // Whole records only: 684 bytes leave room for 12 triangles, and so do 700. The subtraction
  // cannot wrap because shorter files were refused above.
  const uint64_t room = (bytes.size() - kHeaderBytes) / kRecordBytes;
  if (count > room) {
    reason = "its header declares " + std::to_string(count) +
             " triangles, but the file has room for " + std::to_string(room);
    return false;
  }
  if (count == 0) {
    reason = "the file holds no triangles";
    return false;
  }
  if (!FitsBudget(count, bytes.size(), budget, BinaryStlCosts, reason)) return false;

  const CornerSource source{bytes.data() + kHeaderBytes, kRecordBytes, kCornersOffset, 3, true, up};
  const std::size_t corners = std::size_t(count) * 3;
  // The chunk length is a multiple of three, so no triangle is split between two chunks. The same
  // length must be passed to ChunksOf and RunInChunks, or a chunk number could fall outside
  // faults_.
  faults_.assign(ChunksOf(corners, kRecordsPerChunk * 3), ChunkFault{});
  RunInChunks(pool, corners, kRecordsPerChunk * 3,
              [&](std::size_t begin, std::size_t end, std::size_t chunk) {
                for (std::size_t i = begin; i < end; ++i) {
                  if (!IsFinite(source.At(i))) {
                    faults_[chunk].Set(i / 3, "triangle " + std::to_string(i / 3) +
                                                  " has a coordinate that is not finite");
                    return;
                  }
                }
              });
  if (const ChunkFault* fault = FirstFault(faults_)) {
    reason = fault->Text;
    return false;
  }
  WeldCorners(source, corners, pool, weld_, mesh.Positions, mesh.Indices);
  return true;
}

bool StlReader::ReadText(std::span<const char> bytes, UpAxis up, const LoadBudget& budget,
                         WorkerPool& pool, TTriangleMeshData& mesh, std::string& reason) {
  CutIntoLineChunks(bytes, TextChunkBytes, chunkStarts_);
  const std::size_t chunks = chunkStarts_.size() - 1;
  // The list only grows, which keeps the inner buffers of a larger earlier file. Entries past
  // chunks may hold that file's corners, so later loops must stop at chunks and not at the list's
  // size.
  if (chunkCorners_.size() < chunks) chunkCorners_.resize(chunks);
  faults_.assign(chunks, ChunkFault{});
  // With a chunk length of one, the first argument is itself the number of the text chunk.
  RunInChunks(pool, chunks, 1, [&](std::size_t chunk, std::size_t, std::size_t) {
    std::vector<TPoint3f>& out = chunkCorners_[chunk];
    out.clear();
    const char* at = bytes.data() + chunkStarts_[chunk];
    const char* const chunkEnd = bytes.data() + chunkStarts_[chunk + 1];
    while (at < chunkEnd) {
      const char* lineEnd =
          static_cast<const char*>(std::memchr(at, '\n', std::size_t(chunkEnd - at)));
      // The last line of a file may have no newline; it then ends with the chunk.
      if (lineEnd == nullptr) lineEnd = chunkEnd;
      const char* const lineStart = at;
      const std::string_view word = text::NextWord(at, lineEnd);
      // Only vertex lines add data. Other lines are judged by their first word alone, so solid
      // names and facet normals are passed over unread.
      if (word == "vertex") {
        float x, y, z;
        if (!text::ReadFloat(at, lineEnd, x) || !text::ReadFloat(at, lineEnd, y) ||
            !text::ReadFloat(at, lineEnd, z)) {
          // The failed read leaves at before the offending word, so the message can tell the cases
          // apart: "vertex 1 x 3" names 'x', while "vertex 1 2" says that three numbers are
          // needed.
          faults_[chunk].Set(std::size_t(lineStart - bytes.data()),
                             text::NotANumber(at, lineEnd, "a vertex"));
          return;
        }
        const TPoint3f p = TurnUprightOf(x, y, z, up);
        // ReadFloat accepts "inf" and "nan" as numbers, so they have to be caught here.
        if (!IsFinite(p)) {
          faults_[chunk].Set(std::size_t(lineStart - bytes.data()),
                             "a vertex coordinate is not finite");
          return;
        }
        out.push_back(p);
      } else if (!word.empty() && word != "solid" && word != "endsolid" && word != "facet" &&
                 word != "outer" && word != "endloop" && word != "endfacet") {
        faults_[chunk].Set(std::size_t(lineStart - bytes.data()),
                           text::Quoted(word) + " is not an STL keyword");
        return;
      }
      // Steps over the newline when there is one; otherwise at becomes chunkEnd and the loop ends.
      at = lineEnd + (lineEnd < chunkEnd);
    }
  });
  if (const ChunkFault* fault = FirstFault(faults_)) {
    // A chunk knows only byte offsets, not how many lines came before it, so the line number is
    // worked out here, once a fault is certain.
    reason = "line " + std::to_string(LineNumberAt(bytes, fault->Offset)) + ": " + fault->Text;
    return false;
  }
  // Running totals give each chunk its place in the joined list: chunks of 6, 3 and 9 corners
  // start at 0, 6 and 9, and the last entry is the total, 18.
  std::vector<std::size_t> firstCorner(chunks + 1, 0);
  for (std::size_t chunk = 0; chunk < chunks; ++chunk) {
    firstCorner[chunk + 1] = firstCorner[chunk] + chunkCorners_[chunk].size();
  }
  const std::size_t corners = firstCorner[chunks];
  // Tested on the total, because a triangle's three vertex lines may be spread over two chunks.
  // Zero passes this test and gets its own message below.
  if (corners % 3 != 0) {
    reason = "its " + std::to_string(corners) + " vertex lines do not make whole triangles";
    return false;
  }
  if (corners == 0) {
    reason = "the file holds no triangles";
    return false;
  }
  if (!FitsBudget(corners / 3, bytes.size(), budget, TextStlCosts, reason)) return false;
  // Sized before the parallel copy, so that each chunk writes its own range and the list never
  // moves meanwhile.
  corners_.resize(corners);
  RunInChunks(pool, chunks, 1, [&](std::size_t chunk, std::size_t, std::size_t) {
    std::copy(chunkCorners_[chunk].begin(), chunkCorners_[chunk].end(),
              corners_.begin() + std::ptrdiff_t(firstCorner[chunk]));
  });
  // These corners were already turned upright while parsing, so the source gets UpAxis::Y, which
  // leaves them as they are; passing up again would turn them twice.
  const CornerSource source{
      reinterpret_cast<const char*>(corners_.data()), sizeof(TPoint3f), 0, 1, false, UpAxis::Y};
  WeldCorners(source, corners, pool, weld_, mesh.Positions, mesh.Indices);
  return true;
}

}  // namespace world3d
