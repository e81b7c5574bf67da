// OBJ text parsed in three passes over line chunks.
#include "engine/readers/obj_reader.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <unordered_map>

#include "engine/load_checks/channel_byte.h"
#include "engine/readers/corner_attributes.h"
#include "engine/readers/line_chunks.h"
#include "engine/readers/text_numbers.h"
#include "engine/readers/up_axis_turn.h"

namespace world3d {

namespace {

// The colour of a vertex without a full colour of its own, in a file where some other vertex has
// one.
constexpr uint32_t kWhite = 0xFFFFFF;

std::string_view RestOfLine(const char* at, const char* end) {
  text::SkipBlanks(at, end);
  while (end > at && text::IsBlank(end[-1])) --end;
  return {at, std::size_t(end - at)};
}

// Tells text from binary data: a control character or a byte above 0x7E fails, whether char is
// signed or not. An unknown statement made of printable ASCII passes and is ignored by Read.
bool IsPrintableWord(std::string_view word) {
  for (const char c : word) {
    if (c < 0x21 || c > 0x7E) return false;
  }
  return true;
}

// Calls visit(keyword, rest, lineEnd, lineStart) for every line of the
// chunk that has a first word; stops when visit returns false.
template <class Visit>
void ForEachStatement(std::span<const char> text, std::size_t from, std::size_t to, Visit&& visit) {
  // The range must begin at the start of a line, or the tail of a cut line would be taken for a
  // statement. The views handed to visit point into text.
  const char* at = text.data() + from;
  const char* const end = text.data() + to;
  while (at < end) {
    const char* lineEnd = static_cast<const char*>(std::memchr(at, '\n', std::size_t(end - at)));
    if (lineEnd == nullptr) lineEnd = end;
    const char* cursor = at;
    const char* const line = at;
    at = lineEnd + (lineEnd < end);
    const std::string_view keyword = text::NextWord(cursor, lineEnd);
    if (keyword.empty() || keyword[0] == '#') continue;
    // Ends this chunk alone; the other chunks run on to their own ends or faults.
    if (!visit(keyword, cursor, lineEnd, line)) return;
  }
}

// A number in [from, to): from 1, or negative counted back from ABefore;
// -1 when it is empty, malformed or 0.
int64_t CornerNumber(const char* from, const char* to, std::size_t ABefore) {
  int64_t index = 0;
  // from_chars does not accept a leading plus, so it is stepped over; the from < to test keeps an
  // empty range from being read.
  const auto [last, error] = std::from_chars(from + (from < to && *from == '+'), to, index);
  if (error != std::errc() || last != to || index == 0) return -1;
  // With 5 items before the line, "3" gives 2 and "-1" gives 4. "-9" gives -4, so callers must
  // test for below 0 and not for -1 alone. The upper bound is not checked here.
  return index > 0 ? index - 1 : int64_t(ABefore) + index;
}

// What a corner names after its vertex (ptr at the character after the
// vertex number): VT and VN in V/VT, V/VT/VN or V//VN, each from 0, or -1
// where there is none or it is malformed.
struct CornerTail {
  int64_t TexCoord = -1, Normal = -1;
};

// For "7/2/5" ptr is at the first slash, and the result is TexCoord 1 and Normal 4. For "7//5" the
// range between the slashes is empty, so TexCoord is -1 and Normal 4. A plain "7" leaves both at
// -1.
CornerTail TailOf(const char* ptr, const char* end, std::size_t texCoordsBefore,
                  std::size_t normalsBefore) {
  CornerTail tail;
  if (ptr >= end || *ptr != '/') return tail;
  const char* const second =
      static_cast<const char*>(std::memchr(ptr + 1, '/', std::size_t(end - ptr - 1)));
  tail.TexCoord = CornerNumber(ptr + 1, second != nullptr ? second : end, texCoordsBefore);
  if (second != nullptr) tail.Normal = CornerNumber(second + 1, end, normalsBefore);
  return tail;
}

// Each triangle corner added since AFirst takes the attribute of the
// face's first corner at its vertex.
void CornersTake(const TriangleChunk& out, std::size_t AFirst, const std::vector<uint32_t>& AFace,
                 std::vector<uint32_t>& ACorners) {
  // AFace runs parallel to out.Corners, so this must be called before the next face clears them.
  // With corners 4, 7, 9, 7 and attributes 0, 1, 2, 3, each triangle corner at vertex 7 takes
  // attribute 1. The search stops at the last corner without comparing it, which keeps k in range.
  for (std::size_t i = AFirst; i < out.Indices.size(); ++i) {
    std::size_t k = 0;
    while (k + 1 < out.Corners.size() && out.Corners[k] != out.Indices[i]) ++k;
    ACorners.push_back(AFace[k]);
  }
}

}  // namespace

// The first pass counts statements per chunk, and running sums of the counts tell each chunk where
// its items belong in the shared arrays. The second pass can then fill those arrays from several
// threads without locks. Faces wait for the third pass, since cutting one needs the positions of
// its vertices, which may stand in another chunk or further down the file. Faults are collected
// per chunk and looked at after each pass, before its results are used.
bool ObjReader::Read(std::span<const char> ABytes, const std::string& APath, UpAxis AUp,
                     const LoadBudget& ABudget, WorkerPool& APool, TTriangleMeshData& AMesh,
                     std::string& AReason) {
  AMesh = TTriangleMeshData{};
  // Holds one entry more than there are chunks: chunk c spans chunkStarts_[c] to chunkStarts_[c +
  // 1].
  CutIntoLineChunks(ABytes, TextChunkBytes, chunkStarts_);
  const std::size_t chunks = chunkStarts_.size() - 1;
  counts_.assign(chunks, ChunkCounts{});
  faults_.assign(chunks, ChunkFault{});
  // Records the line's byte offset in the chunk's own slot, so chunks need no lock. It returns
  // false so that a visitor can write "return fault(...)" and stop its chunk in one step.
  const auto fault = [&](std::size_t chunk, const char* line, std::string what) {
    faults_[chunk].Set(std::size_t(line - ABytes.data()), std::move(what));
    return false;
  };
  // A chunk does not know how many lines come before it, so the passes keep byte offsets and the
  // line number is worked out here, once a fault is to be reported. The mesh is emptied too, as
  // later passes may have half filled it.
  const auto failed = [&]() {
    const ChunkFault* first = FirstFault(faults_);
    if (first == nullptr) return false;
    AReason = "line " + std::to_string(LineNumberAt(ABytes, first->Offset)) + ": " + first->Text;
    AMesh = TTriangleMeshData{};
    return true;
  };

  // 1. Counts, libraries and each chunk's last material.
  RunInChunks(APool, chunks, 1, [&](std::size_t chunk, std::size_t, std::size_t) {
    ChunkCounts& counts = counts_[chunk];
    ForEachStatement(
        ABytes, chunkStarts_[chunk], chunkStarts_[chunk + 1],
        [&](std::string_view keyword, const char* rest, const char* lineEnd, const char* line) {
          if (keyword == "v") {
            ++counts.Vertices;
            // More than four numbers: a colour follows the place.
            const char* at = rest;
            // Passes over X, Y, Z and one more word, so "v 1 2 3 1" does not count as coloured
            // while "v 1 2 3 0.5 0.5 0.5" does.
            for (int k = 0; k < 4; ++k) text::NextWord(at, lineEnd);
            if (!text::NextWord(at, lineEnd).empty()) ++counts.ColoredVertices;
          } else if (keyword == "f") {
            ++counts.Faces;
          } else if (keyword == "vn") {
            ++counts.Normals;
          } else if (keyword == "vt") {
            ++counts.TexCoords;
          } else if (keyword == "usemtl" && !RestOfLine(rest, lineEnd).empty()) {
            // A usemtl without a name is skipped here and in the third pass alike; the two must
            // agree, or a chunk would start with a different material from the one its predecessor
            // ended with.
            counts.Usemtl = true;
            counts.LastMaterial = RestOfLine(rest, lineEnd);
          } else if (keyword == "mtllib") {
            // Only noted here; the files are read after the pass, one at a time and in file order.
            counts.Libraries.emplace_back(RestOfLine(rest, lineEnd));
          } else if (!IsPrintableWord(keyword)) {
            return fault(chunk, line,
                         text::Quoted(keyword) + " is not an OBJ statement (is this a text file?)");
          }
          return true;
        });
  });
  if (failed()) return false;

  // Running sums: chunks with 3, 0 and 5 vertices give firstVertex 0, 3, 3, 8. Entry c is where
  // chunk c starts, and the last entry is the total.
  std::vector<std::size_t> firstVertex(chunks + 1, 0), firstFace(chunks + 1, 0),
      firstNormal(chunks + 1, 0), firstTexCoord(chunks + 1, 0);
  // The material in force where each chunk begins, null when no usemtl comes before it. The
  // pointers lead into counts_, which must not be resized before the third pass is done.
  std::vector<const std::string*> startMaterial(chunks, nullptr);
  bool usemtl = false, colored = false;
  materials_.Clear();
  for (std::size_t c = 0; c < chunks; ++c) {
    const ChunkCounts& counts = counts_[c];
    firstVertex[c + 1] = firstVertex[c] + counts.Vertices;
    firstFace[c + 1] = firstFace[c] + counts.Faces;
    firstNormal[c + 1] = firstNormal[c] + counts.Normals;
    firstTexCoord[c + 1] = firstTexCoord[c] + counts.TexCoords;
    // A chunk without a usemtl hands on what it was given: if chunk 0 ends in "red" and chunk 1
    // names none, chunks 1 and 2 both start in "red".
    if (c + 1 < chunks)
      startMaterial[c + 1] = counts.Usemtl ? &counts.LastMaterial : startMaterial[c];
    usemtl = usemtl || counts.Usemtl;
    colored = colored || counts.ColoredVertices > 0;
    // File order lets a later library replace a name from an earlier one. All are loaded before
    // any face is coloured, so a usemtl standing above its mtllib line still finds its colour.
    for (const std::string& library : counts.Libraries) {
      if (APath.empty()) continue;
      // The whole rest of the mtllib line is taken as one file name, so a name with spaces works.
      const std::filesystem::path folder = std::filesystem::path(APath).parent_path();
      if (!materials_.AddFile((folder / library).string(), ABudget.MaxFileBytes())) {
        // As the importer does: the OBJ file's own name with "mtl" for its
        // extension is tried in place of a library that cannot be read.
        materials_.AddFile(std::filesystem::path(APath).replace_extension("mtl").string(),
                           ABudget.MaxFileBytes());
      }
    }
  }
  const std::size_t vertices = firstVertex[chunks];
  const std::size_t faces = firstFace[chunks];
  const std::size_t normals = firstNormal[chunks];
  const std::size_t texCoords = firstTexCoord[chunks];
  // This return and the two after it need not clear AMesh, as nothing has been put into it yet.
  if (faces == 0) {
    AReason = "the file holds no faces";
    return false;
  }
  // Vertex indices and face numbers are stored as uint32_t, so this has to come before the casts
  // in the third pass.
  if (vertices >= UINT32_MAX || faces >= UINT32_MAX) {
    AReason = "it has more vertices or faces than 32-bit numbers can number";
    return false;
  }
  // Asked before the arrays are sized, so a mesh that is too large is refused with a reason and
  // not by a failed allocation.
  if (!ABudget.Fits(vertices, faces, ABytes.size(), ObjCosts)) {
    AReason = "its " + std::to_string(faces) + " faces and " + std::to_string(vertices) +
              " vertices need more memory than this machine can spare (" +
              FormatBytes(ABudget.Bytes) + ")";
    return false;
  }

  // 2. Vertices, normals and texture coordinates.
  AMesh.Positions.resize(vertices);
  if (colored) AMesh.VertexColors.resize(vertices);
  normals_.resize(normals);
  texCoords_.resize(texCoords);
  // Each chunk writes from its own first slot on and fills exactly as many as it counted, so the
  // ranges do not overlap. This holds only while both passes recognise the same statements.
  RunInChunks(APool, chunks, 1, [&](std::size_t chunk, std::size_t, std::size_t) {
    std::size_t vertex = firstVertex[chunk];
    std::size_t normal = firstNormal[chunk];
    std::size_t texCoord = firstTexCoord[chunk];
    ForEachStatement(
        ABytes, chunkStarts_[chunk], chunkStarts_[chunk + 1],
        [&](std::string_view keyword, const char* at, const char* lineEnd, const char* line) {
          if (keyword == "vn") {
            float xyz[3];
            for (float& value : xyz) {
              if (!text::ReadFloat(at, lineEnd, value)) {
                return fault(chunk, line, text::NotANumber(at, lineEnd, "a normal"));
              }
            }
            // The turn comes first so that the finite test sees the values that are stored. The
            // normal's length is left as the file gives it.
            const TPoint3f n = TurnUprightOf(xyz[0], xyz[1], xyz[2], AUp);
            if (!std::isfinite(n.X) || !std::isfinite(n.Y) || !std::isfinite(n.Z)) {
              return fault(chunk, line, "a normal coordinate is not finite");
            }
            normals_[normal++] = n;
            return true;
          }
          if (keyword == "vt") {
            // "vt U [V [W]]": V is 0 when it is left out, W is passed over.
            float uv[2] = {0.0f, 0.0f};
            if (!text::ReadFloat(at, lineEnd, uv[0])) {
              return fault(chunk, line, text::NotANumber(at, lineEnd, "a texture coordinate"));
            }
            // A copy of the cursor looks ahead for a second word: "vt 0.5" ends here with V 0,
            // while "vt 0.5 x" is a fault.
            const char* rest = at;
            if (!text::NextWord(rest, lineEnd).empty() && !text::ReadFloat(at, lineEnd, uv[1])) {
              return fault(chunk, line, text::NotANumber(at, lineEnd, "a texture coordinate"));
            }
            texCoords_[texCoord++] = TTexCoord{uv[0], uv[1]};
            return true;
          }
          if (keyword != "v") return true;
          float xyz[3];
          for (float& value : xyz) {
            if (!text::ReadFloat(at, lineEnd, value)) {
              return fault(chunk, line, text::NotANumber(at, lineEnd, "a vertex"));
            }
          }
          const TPoint3f p = TurnUprightOf(xyz[0], xyz[1], xyz[2], AUp);
          if (!std::isfinite(p.X) || !std::isfinite(p.Y) || !std::isfinite(p.Z)) {
            return fault(chunk, line, "a vertex coordinate is not finite");
          }
          if (colored) {
            float rgb[3];
            // Colour numbers are read straight after Z. Fewer than three readable ones are no
            // fault; the vertex stays white.
            const char* colorAt = at;
            uint32_t color = kWhite;
            if (text::ReadFloat(colorAt, lineEnd, rgb[0]) &&
                text::ReadFloat(colorAt, lineEnd, rgb[1]) &&
                text::ReadFloat(colorAt, lineEnd, rgb[2])) {
              color = uint32_t(ChannelByte(rgb[0])) << 16 | uint32_t(ChannelByte(rgb[1])) << 8 |
                      ChannelByte(rgb[2]);
            }
            // Must come before the line that stores the position, since that line moves vertex on
            // and both arrays use the same slot.
            AMesh.VertexColors[vertex] = color;
          }
          AMesh.Positions[vertex++] = p;
          return true;
        });
  });
  if (failed()) return false;

  // Materials with more than a colour (an image, an opacity, a highlight):
  // one each, by name, then one plain one for the rest.
  const bool withMaterials = materials_.AnyMaterial();
  // Filled before the third pass and only read during it, so chunks can look names up without a
  // lock.
  std::unordered_map<std::string, uint32_t> materialNumber;
  if (withMaterials) {
    for (const std::string& name : materials_.MaterialNames()) {
      materialNumber[name] = uint32_t(AMesh.Materials.size());
      AMesh.Materials.push_back(materials_.MaterialOf(name));
    }
    AMesh.Materials.emplace_back();
  }
  // The plain material is the last one: with two named materials they are 0 and 1, and it is 2.
  // Without any materials the subtraction wraps round, but the number is then not used, as
  // FaceMaterials is filled only under withMaterials.
  const uint32_t plainMaterial = uint32_t(AMesh.Materials.size()) - 1;
  const auto numberOf = [&](std::string_view name) {
    const auto found = materialNumber.find(std::string(name));
    return found == materialNumber.end() ? plainMaterial : found->second;
  };

  // 3. Faces, each chunk into its own lists.
  const bool faceColors = usemtl && !colored;
  // Grows and does not shrink, to keep the buffers of earlier files. It may therefore be longer
  // than this file needs, which is why JoinTriangleChunks is given the chunk count as well.
  if (chunks_.size() < chunks) chunks_.resize(chunks);
  RunInChunks(APool, chunks, 1, [&](std::size_t chunk, std::size_t, std::size_t) {
    TriangleChunk& out = chunks_[chunk];
    // The lists still hold the previous file's triangles.
    out.Clear();
    bool& withoutNormal = counts_[chunk].CornerWithoutNormal;
    bool& withoutTexCoord = counts_[chunk].CornerWithoutTexCoord;
    withoutNormal = withoutTexCoord = false;
    // These three start at the chunk's running sums and go up with each v, vn and vt line, because
    // a negative number counts back from the face's own line. After 10 vertices "f -3 -2 -1" names
    // 7, 8 and 9, counted from 0.
    std::size_t before = firstVertex[chunk];         // vertices before the line
    std::size_t normalsBefore = firstNormal[chunk];  // normals before the line
    std::size_t texCoordsBefore = firstTexCoord[chunk];
    uint32_t face = uint32_t(firstFace[chunk]);
    // Faces before the first usemtl of the file take the mesh's own colour, not the grey of an
    // undefined material.
    uint32_t color =
        startMaterial[chunk] == nullptr ? AMesh.Color : materials_.ColorOf(*startMaterial[chunk]);
    uint32_t material = startMaterial[chunk] == nullptr ? plainMaterial : numberOf(*startMaterial[chunk]);
    ForEachStatement(
        ABytes, chunkStarts_[chunk], chunkStarts_[chunk + 1],
        [&](std::string_view keyword, const char* at, const char* lineEnd, const char* line) {
          if (keyword == "v") {
            ++before;
            return true;
          }
          if (keyword == "vn") {
            ++normalsBefore;
            return true;
          }
          if (keyword == "vt") {
            ++texCoordsBefore;
            return true;
          }
          if (keyword == "usemtl") {
            const std::string_view name = RestOfLine(at, lineEnd);
            if (!name.empty()) {
              color = materials_.ColorOf(name);
              if (withMaterials) material = numberOf(name);
            }
            return true;
          }
          if (keyword != "f") return true;
          // These three are working lists for a single face; clearing them keeps their memory for
          // the next.
          out.Corners.clear();
          out.FaceNormals.clear();
          out.FaceTexCoords.clear();
          for (;;) {
            const std::string_view corner = text::NextWord(at, lineEnd);
            if (corner.empty()) break;
            int64_t index = 0;
            const char* start = corner.data() + (corner[0] == '+');
            const char* const cornerEnd = corner.data() + corner.size();
            const auto [ptr, error] = std::from_chars(start, cornerEnd, index);
            // Refuses "12abc" and a number too large for 64 bits, but lets "12/..." through; what
            // follows the slash is looked at further down.
            if (error != std::errc() || (ptr < cornerEnd && *ptr != '/')) {
              return fault(chunk, line, text::Quoted(corner) + " is not a face corner");
            }
            if (index == 0) {
              return fault(chunk, line, "a face names vertex 0 (OBJ numbers vertices from 1)");
            }
            const int64_t vertex = index > 0 ? index - 1 : int64_t(before) + index;
            // The bound is the whole file's vertex count, not the count before this line, so a
            // positive number may name a vertex defined later. A negative number reaching back
            // past the first vertex comes out below 0 and is refused.
            if (vertex < 0 || vertex >= int64_t(vertices)) {
              return fault(
                  chunk, line,
                  "a face names vertex " + std::to_string(index) + ", but the file has " +
                      std::to_string(vertices) + " vertices" +
                      (index < 0 ? " (" + std::to_string(before) + " before this line)" : ""));
            }
            out.Corners.push_back(uint32_t(vertex));
            if (normals > 0 || texCoords > 0) {
              const CornerTail tail = TailOf(ptr, cornerEnd, texCoordsBefore, normalsBefore);
              // A missing or out-of-range normal is not a fault. It sets the chunk's flag, and one
              // flag in any chunk makes the whole mesh go without normals; texture coordinates
              // work the same way.
              withoutNormal = withoutNormal || tail.Normal < 0 || tail.Normal >= int64_t(normals);
              withoutTexCoord = withoutTexCoord || tail.TexCoord < 0 ||
                                tail.TexCoord >= int64_t(texCoords);
              // Pushed even when it is -1, which turns into a huge unsigned number, so that the
              // list stays parallel to Corners. That number is not used to look up a normal, as
              // the flag set above drops them all.
              out.FaceNormals.push_back(uint32_t(tail.Normal));
              out.FaceTexCoords.push_back(uint32_t(tail.TexCoord));
            }
          }
          // Remembers where this face's triangles start, so that CornersTake handles these alone.
          const std::size_t first = out.Indices.size();
          const std::size_t added = out.Cutter.Append(AMesh.Positions, out.Corners, out.Indices);
          if (normals > 0) CornersTake(out, first, out.FaceNormals, out.CornerNormals);
          if (texCoords > 0) CornersTake(out, first, out.FaceTexCoords, out.CornerTexCoords);
          // One entry per triangle added, so a face cut into two triangles writes its number,
          // colour and material twice, and these lists keep the order of the triangles.
          out.FaceNumbers.insert(out.FaceNumbers.end(), added, face);
          if (faceColors) out.FaceColors.insert(out.FaceColors.end(), added, color);
          if (withMaterials) out.FaceMaterials.insert(out.FaceMaterials.end(), added, material);
          // Goes up even when the face gave no triangle; otherwise later faces would no longer
          // match firstFace, which counted every f line.
          ++face;
          return true;
        });
  });
  if (failed()) return false;
  // True when no chunk has the flag set. It is read after the pass has ended, when the chunks no
  // longer write their flags.
  const auto everyCorner = [&](bool ChunkCounts::*without) {
    return std::none_of(counts_.begin(), counts_.begin() + std::ptrdiff_t(chunks),
                        [&](const ChunkCounts& c) { return c.*without; });
  };
  const bool withNormals = normals > 0 && everyCorner(&ChunkCounts::CornerWithoutNormal);
  const bool withTexCoords = texCoords > 0 && everyCorner(&ChunkCounts::CornerWithoutTexCoord);
  // A null pointer is passed for each list the mesh is to go without. The corner lists go to
  // members and not into the mesh, because they are only input to GiveCornerAttributes.
  JoinTriangleChunks(chunks_, chunks, faceColors, APool, AMesh,
                     {withNormals ? &cornerNormals_ : nullptr,
                      withTexCoords ? &cornerTexCoords_ : nullptr,
                      withMaterials ? &AMesh.FaceMaterials : nullptr});
  CornerAttributes attributes;
  if (withNormals) attributes = {&normals_, &cornerNormals_};
  if (withTexCoords) {
    attributes.TexCoords = &texCoords_;
    attributes.CornerTexCoords = &cornerTexCoords_;
  }
  // Runs after the join because it needs the corner lists of the whole mesh. Corners that share a
  // place but differ in normal or texture coordinate need separate vertices, so the vertex count
  // can outgrow 32 bits here even though the earlier check passed.
  if ((withNormals || withTexCoords) && !GiveCornerAttributes(attributes, AMesh)) {
    AReason = "its normals and texture coordinates split its vertices past what 32-bit numbers "
              "can number";
    AMesh = TTriangleMeshData{};
    return false;
  }
  return true;
}

}  // namespace world3d
