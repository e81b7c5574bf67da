// PLY bodies parsed in chunks of records (binary) or of lines (text):
// vertices first, then faces, so a polygon can be cut with its corners'
// places known whichever element the file puts first.
#include "engine/readers/ply_reader.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <utility>

#include "engine/load_checks/channel_byte.h"
#include "engine/readers/line_chunks.h"
#include "engine/readers/narrow_float.h"
#include "engine/readers/text_numbers.h"
#include "engine/readers/up_axis_turn.h"

namespace world3d {

namespace {

// Reads a PLY body into the mesh. Read parses the header, has FindLayout choose the elements and
// properties to use, checks the declared counts, then calls ReadBinary or ReadText. Both fill the
// vertex arrays first, because cutting a polygon reads its corners' positions, then collect
// triangles in per-chunk lists that JoinTriangleChunks puts into the mesh. Values travel as
// doubles through Layout::Take into a VertexValues, which Layout::Store converts. Chunks write to
// their own vertex slots, lists and fault entry, so they share no written data, but the members
// are working storage for one Read at a time.
constexpr std::size_t kRecordsPerChunk = std::size_t{1} << 15;

template <class T>
T Swapped(T value, bool swap) {
  // A 16-bit 0x0102 becomes 0x0201 when swapped; one-byte types come out unchanged.
  if (!swap) return value;
  auto bits = std::bit_cast<std::array<uint8_t, sizeof(T)>>(value);
  std::reverse(bits.begin(), bits.end());
  return std::bit_cast<T>(bits);
}

template <class T>
double Load(const char* at, bool swap) {
  T value;
  // Records are packed, so a float after a uchar can start at an odd address; copying the bytes
  // avoids a misaligned read.
  std::memcpy(&value, at, sizeof(T));
  return double(Swapped(value, swap));
}

// A binary value as a double (exact for every type).
double BinaryValue(const char* at, PlyType type, bool swap) {
  switch (type) {
    case PlyType::Int8:
      return Load<int8_t>(at, swap);
    case PlyType::Uint8:
      return Load<uint8_t>(at, swap);
    case PlyType::Int16:
      return Load<int16_t>(at, swap);
    case PlyType::Uint16:
      return Load<uint16_t>(at, swap);
    case PlyType::Int32:
      return Load<int32_t>(at, swap);
    case PlyType::Uint32:
      return Load<uint32_t>(at, swap);
    case PlyType::Float32:
      return Load<float>(at, swap);
    case PlyType::Float64:
      break;
  }
  return Load<double>(at, swap);
}

bool IsFloatType(PlyType type) { return type == PlyType::Float32 || type == PlyType::Float64; }

// A text value of the property's type: integers as integers, so "3.5" is
// no index.
bool TextValue(const char*& at, const char* end, PlyType type, double& value) {
  if (IsFloatType(type)) return text::ReadDouble(at, end, value);
  text::SkipBlanks(at, end);
  // from_chars takes a minus sign but no plus sign, so "+7" needs its plus stepped over.
  const char* start = at < end && *at == '+' ? at + 1 : at;
  int64_t integer = 0;
  const auto [ptr, error] = std::from_chars(start, end, integer);
  // The number must end at a blank or at the line's end: "3.5" stops at the point and fails. On
  // failure the cursor has moved past blanks at most, so NotANumber can still quote the word.
  if (error != std::errc() || (ptr < end && !text::IsBlank(*ptr))) return false;
  at = ptr;
  value = double(integer);
  return true;
}

// How many values a property of a text record holds: 1, or for a list the
// length read first. False when a list's length is missing or negative.
bool TextItemCount(const char*& at, const char* end, const PlyProperty& property, uint64_t& items) {
  items = 1;
  if (!property.IsList) return true;
  double length = 0;
  if (!TextValue(at, end, property.CountType, length) || length < 0) return false;
  items = uint64_t(length);  // an integer type's value, below 2^63
  return true;
}

// Integer channels are clamped, so 300 gives 255 and -4 gives 0. Store relies on that range when
// it packs three channels into one number.
uint32_t ChannelOf(double value, PlyType type) {
  if (IsFloatType(type)) return ChannelByte(NarrowToFloat(value));
  return uint32_t(std::clamp(value, 0.0, 255.0));
}

// One binary record walked property by property: visit(property, at,
// items) for each, `items` 1 for a scalar. Returns the byte after the
// record, or nullptr with the fault in `problem`.
template <class Visit>
const char* WalkRecord(const PlyElement& element, const char* at, const char* end, bool swap,
                       const char*& problem, Visit&& visit) {
  for (std::size_t i = 0; i < element.Properties.size(); ++i) {
    const PlyProperty& property = element.Properties[i];
    const std::size_t itemBytes = PlyTypeBytes(property.Type);
    uint64_t items = 1;
    if (property.IsList) {
      const std::size_t countBytes = PlyTypeBytes(property.CountType);
      // The count's own bytes must be there before they are read.
      if (std::size_t(end - at) < countBytes) {
        problem = "the file ends inside it";
        return nullptr;
      }
      const double count = BinaryValue(at, property.CountType, swap);
      at += countBytes;
      // The header accepts signed count types, so a negative length can turn up here; converting
      // it to unsigned would not give a usable count.
      if (count < 0) {
        problem = "a list has a negative length";
        return nullptr;
      }
      items = uint64_t(count);
    }
    // Dividing the room avoids the overflow that multiplying a huge count could cause. With 10
    // bytes left and 4-byte items there is room for 2, so a count of 3 is refused. Past this test
    // the visitor may read the whole run of items.
    if (items > std::size_t(end - at) / itemBytes) {
      problem = "the file ends inside it";
      return nullptr;
    }
    // The pointer is at the first item, past a list's count. The visitor has no way to stop the
    // walk; it has to note a fault and let the caller look at it afterwards.
    visit(i, at, items);
    at += items * itemBytes;
  }
  return at;
}

// Why a text value could not be read at `at`.
std::string NotANumber(const char* at, const char* end, const PlyProperty& property) {
  // The cursor is this function's own copy, so the caller's stays where the reading failed. No
  // word left means the line holds fewer values than the header declares.
  const std::string_view word = text::NextWord(at, end);
  if (word.empty()) return "the line ends before its property " + property.Name;
  return text::Quoted(word) + " is not a number of its property " + property.Name;
}

std::string RecordName(const PlyElement& element, uint64_t record) {
  return element.Name + " " + std::to_string(record);
}

}  // namespace

// Property numbers start at 0, so a field that is -1 for an absent property matches nothing.
// FindLayout leaves no field pointing at a list, so a list's value is ignored here.
void PlyReader::Layout::Take(int32_t property, double value, PlyType type,
                             VertexValues& out) const {
  if (property == X) out.Xyz[0] = value;
  if (property == Y) out.Xyz[1] = value;
  if (property == Z) out.Xyz[2] = value;
  if (property == Nx) out.Normal[0] = value;
  if (property == Ny) out.Normal[1] = value;
  if (property == Nz) out.Normal[2] = value;
  if (property == U) out.Uv[0] = value;
  if (property == V) out.Uv[1] = value;
  if (property == Red) out.Rgb[0] = ChannelOf(value, type);
  if (property == Green) out.Rgb[1] = ChannelOf(value, type);
  if (property == Blue) out.Rgb[2] = ChannelOf(value, type);
}

bool PlyReader::Layout::Store(const VertexValues& values, UpAxis up, std::size_t r,
                              TTriangleMeshData& mesh, std::string& problem) const {
  const TPoint3f p = TurnUprightOf(NarrowToFloat(values.Xyz[0]), NarrowToFloat(values.Xyz[1]),
                                   NarrowToFloat(values.Xyz[2]), up);
  // Tests the values as the mesh will hold them, after narrowing and turning, and before they are
  // stored, as the polygon cutter later works from these positions.
  if (!std::isfinite(p.X) || !std::isfinite(p.Y) || !std::isfinite(p.Z)) {
    problem = "vertex " + std::to_string(r) + " has a coordinate that is not finite";
    return false;
  }
  // The arrays already have their full length, and r belongs to one chunk, so threads can store
  // here without a lock.
  mesh.Positions[r] = p;
  if (Normals()) {
    // A normal turns upright as the positions do.
    const TPoint3f n = TurnUprightOf(NarrowToFloat(values.Normal[0]),
                                     NarrowToFloat(values.Normal[1]),
                                     NarrowToFloat(values.Normal[2]), up);
    if (!std::isfinite(n.X) || !std::isfinite(n.Y) || !std::isfinite(n.Z)) {
      problem = "vertex " + std::to_string(r) + " has a normal that is not finite";
      return false;
    }
    mesh.Normals[r] = n;
  }
  if (TexCoords()) mesh.TexCoords[r] = {float(values.Uv[0]), float(values.Uv[1])};
  // Packs red, green and blue from the high byte down: 255, 128, 0 gives 0xFF8000.
  if (Colors()) mesh.VertexColors[r] = values.Rgb[0] << 16 | values.Rgb[1] << 8 | values.Rgb[2];
  return true;
}

bool PlyReader::FindLayout(std::string& reason) {
  // The layout is kept in the reader, so numbers found for an earlier file must not remain.
  layout_ = Layout{};
  bool vertexFound = false, faceFound = false;
  for (std::size_t e = 0; e < header_.Elements.size(); ++e) {
    const PlyElement& element = header_.Elements[e];
    // The first element of the name counts; a later one of the same name is passed over like an
    // unknown element.
    if (element.Name == "vertex" && !vertexFound) {
      vertexFound = true;
      layout_.Vertex = e;
      layout_.X = element.Find("x");
      layout_.Y = element.Find("y");
      layout_.Z = element.Find("z");
      layout_.Red = element.Find("red");
      layout_.Green = element.Find("green");
      layout_.Blue = element.Find("blue");
      layout_.Nx = element.Find("nx");
      layout_.Ny = element.Find("ny");
      layout_.Nz = element.Find("nz");
      // The names texture coordinates go by, the first pair present.
      for (const auto& [u, v] : {std::pair{"u", "v"}, std::pair{"s", "t"},
                                 std::pair{"texture_u", "texture_v"},
                                 std::pair{"texture_s", "texture_t"}}) {
        // Both halves of a pair must be present: a file with "u", "s" and "t" but no "v" takes "s"
        // and "t".
        if (element.Find(u) >= 0 && element.Find(v) >= 0) {
          layout_.U = element.Find(u);
          layout_.V = element.Find(v);
          break;
        }
      }
    } else if (element.Name == "face" && !faceFound) {
      faceFound = true;
      layout_.Face = e;
      layout_.Corners = element.Find("vertex_indices");
      // The second spelling is tried when the first is absent.
      if (layout_.Corners < 0) layout_.Corners = element.Find("vertex_index");
    }
  }
  if (!vertexFound) {
    reason = "its PLY header declares no vertex element";
    return false;
  }
  const PlyElement& vertex = header_.Elements[layout_.Vertex];
  // Positions are required, so a missing or list axis refuses the file. The optional colours,
  // texture coordinates and normals below are dropped instead, and the file still loads.
  for (const int32_t axis : {layout_.X, layout_.Y, layout_.Z}) {
    if (axis < 0 || vertex.Properties[std::size_t(axis)].IsList) {
      reason = "its vertex element lacks a scalar x, y or z";
      return false;
    }
  }
  // The braces copy the three numbers before the loop starts, so clearing the fields inside it
  // does not change what is looped over. One list among the channels drops the whole colour.
  for (const int32_t channel : {layout_.Red, layout_.Green, layout_.Blue}) {
    if (channel >= 0 && vertex.Properties[std::size_t(channel)].IsList) {
      layout_.Red = layout_.Green = layout_.Blue = -1;  // not a colour we know
    }
  }
  for (const int32_t axis : {layout_.U, layout_.V}) {
    if (axis >= 0 && vertex.Properties[std::size_t(axis)].IsList) layout_.U = layout_.V = -1;
  }
  for (const int32_t axis : {layout_.Nx, layout_.Ny, layout_.Nz}) {
    if (axis >= 0 && vertex.Properties[std::size_t(axis)].IsList) {
      layout_.Nx = layout_.Ny = layout_.Nz = -1;  // not a normal we know
    }
  }
  // Tested before the corner list, so a file of points alone is told that it has no faces and not
  // that its face element is wrong.
  if (!faceFound || header_.Elements[layout_.Face].Count == 0) {
    reason = "the file holds no faces";
    return false;
  }
  const PlyElement& face = header_.Elements[layout_.Face];
  // The test for a missing property comes first because -1 must not be used as an index. Integer
  // items are required, so ReadBinary can convert an index without losing a fraction.
  if (layout_.Corners < 0 || !face.Properties[std::size_t(layout_.Corners)].IsList ||
      IsFloatType(face.Properties[std::size_t(layout_.Corners)].Type)) {
    reason = "its face element lacks an integer list vertex_indices";
    return false;
  }
  return true;
}

bool PlyReader::Read(std::span<const char> ABytes, UpAxis AUp, const LoadBudget& ABudget,
                     WorkerPool& APool, TTriangleMeshData& AMesh, std::string& AReason) {
  AMesh = TTriangleMeshData{};
  // The order matters: FindLayout reads the header that the first call fills. The mesh was cleared
  // above, so it is empty on return.
  if (!ParsePlyHeader(ABytes, header_, AReason) || !FindLayout(AReason)) return false;
  // Every record takes at least a byte of the body: a count past that is
  // refused before anything is allocated.
  const std::size_t body = ABytes.size() - header_.BodyOffset;
  // With 100 bytes of body, 101 records of any element are refused, even of one this reader does
  // not use. The limit also keeps the counts small for the sums ReadText makes of them.
  for (const PlyElement& element : header_.Elements) {
    if (element.Count > body) {
      AReason = "its header declares " + std::to_string(element.Count) + " " + element.Name +
                " elements, more than the " + std::to_string(body) +
                " bytes after its header can hold";
      return false;
    }
  }
  const uint64_t vertices = header_.Elements[layout_.Vertex].Count;
  const uint64_t faces = header_.Elements[layout_.Face].Count;
  // Vertex indices and face numbers are stored as uint32_t. As UINT32_MAX itself is refused as a
  // count, the highest number in use is UINT32_MAX - 2 and the casts below lose nothing.
  if (vertices >= UINT32_MAX || faces >= UINT32_MAX) {
    AReason = "it has more vertices or faces than 32-bit numbers can number";
    return false;
  }
  // Asked before either body reader runs, since they size the vertex arrays straight from the
  // header's count.
  if (!ABudget.Fits(vertices, faces, ABytes.size(), PlyCosts)) {
    AReason = "its header declares " + std::to_string(faces) + " faces and " +
              std::to_string(vertices) +
              " vertices, more than this machine can spare memory for (" +
              FormatBytes(ABudget.Bytes) + ")";
    return false;
  }
  const bool read = header_.Format == PlyFormat::Ascii
                        ? ReadText(ABytes, AUp, APool, AMesh, AReason)
                        : ReadBinary(ABytes, AUp, APool, AMesh, AReason);
  if (!read) {
    // A fault can be found after some arrays are filled; the caller must not see a partial mesh.
    AMesh = TTriangleMeshData{};
    return false;
  }
  // An image is of use when the vertices say where to read it. The name goes in as the header
  // gives it; no file is opened here.
  if (!header_.TextureFile.empty() && !AMesh.TexCoords.empty()) {
    TMeshMaterial material;
    material.BaseColorTextureFile = header_.TextureFile;
    AMesh.Materials.push_back(std::move(material));
  }
  return true;
}

bool PlyReader::ReadBinary(std::span<const char> bytes, UpAxis up, WorkerPool& pool,
                           TTriangleMeshData& mesh, std::string& reason) {
  // True when the file's byte order differs from the machine's: a big-endian file on a
  // little-endian machine gives true != false, and a little-endian one there gives false != false.
  const bool swap =
      (header_.Format == PlyFormat::BinaryBigEndian) != (std::endian::native == std::endian::big);
  const char* const end = bytes.data() + bytes.size();
  const char* at = bytes.data() + header_.BodyOffset;

  // Each element's place: fixed records by arithmetic, varying ones walked
  // record by record, the vertex and face elements noting where each chunk
  // of records starts.
  for (std::size_t e = 0; e < header_.Elements.size(); ++e) {
    const PlyElement& element = header_.Elements[e];
    // Offsets of chunk starts are collected for the two elements that are read; the others are
    // measured just to find where the next element begins.
    std::vector<std::size_t>* starts = e == layout_.Vertex ? &vertexChunkStart_
                                       : e == layout_.Face ? &faceChunkStart_
                                                           : nullptr;
    if (starts != nullptr) starts->clear();
    // FixedBytes would give 0 here as it does for a list, and the walk below would then loop over
    // the count without moving.
    if (element.Properties.empty()) continue;  // records of no bytes
    const std::size_t fixed = element.FixedBytes();
    if (fixed > 0) {
      // Comparing the count with the room keeps the later product count * fixed within the file.
      // With 100 bytes left and records of 15, there is room for 6.
      const uint64_t room = uint64_t(end - at) / fixed;
      if (element.Count > room) {
        reason = "the file ends inside its " + element.Name + " elements: it has room for " +
                 std::to_string(room) + " of " + std::to_string(element.Count);
        return false;
      }
      if (starts != nullptr) {
        for (uint64_t r = 0; r < element.Count; r += kRecordsPerChunk) {
          // For 12-byte records, chunk 1 starts 32768 * 12 = 393216 bytes after the element's
          // first byte.
          starts->push_back(std::size_t(at - bytes.data()) + std::size_t(r) * fixed);
        }
      }
      at += element.Count * fixed;
      continue;
    }
    // A record's start depends on the list lengths before it, so this walk cannot be split among
    // threads. It also proves that the records end inside the file, which is why the parallel
    // passes below do not test WalkRecord's result.
    for (uint64_t r = 0; r < element.Count; ++r) {
      if (starts != nullptr && r % kRecordsPerChunk == 0) {
        starts->push_back(std::size_t(at - bytes.data()));
      }
      const char* problem = nullptr;
      at = WalkRecord(element, at, end, swap, problem, [](std::size_t, const char*, uint64_t) {});
      if (at == nullptr) {
        reason = RecordName(element, r) + ": " + problem;
        return false;
      }
    }
  }

  // Vertices.
  const PlyElement& vertex = header_.Elements[layout_.Vertex];
  const std::size_t vertices = std::size_t(vertex.Count);
  mesh.Positions.resize(vertices);
  if (layout_.Colors()) mesh.VertexColors.resize(vertices);
  if (layout_.Normals()) mesh.Normals.resize(vertices);
  if (layout_.TexCoords()) mesh.TexCoords.resize(vertices);
  // One set of faults serves both passes, so it has room for the longer element. It needs no reset
  // between them, as a fault among the vertices returns before the faces start.
  faults_.assign(ChunksOf(std::max(vertices, std::size_t(header_.Elements[layout_.Face].Count)),
                          kRecordsPerChunk),
                 ChunkFault{});
  RunInChunks(pool, vertices, kRecordsPerChunk,
              [&](std::size_t begin, std::size_t last, std::size_t chunk) {
                // The chunk number picks the start noted above, so this pass must use the same
                // kRecordsPerChunk as the loop that noted it.
                const char* record = bytes.data() + vertexChunkStart_[chunk];
                for (std::size_t r = begin; r < last; ++r) {
                  VertexValues values;
                  const char* problem = nullptr;
                  record = WalkRecord(vertex, record, end, swap, problem,
                                      [&](std::size_t p, const char* value, uint64_t) {
                                        const PlyType type = vertex.Properties[p].Type;
                                        layout_.Take(int32_t(p), BinaryValue(value, type, swap),
                                                     type, values);
                                      });
                  std::string fault;
                  if (!layout_.Store(values, up, r, mesh, fault)) {
                    faults_[chunk].Set(r, fault);
                    // Ends this chunk alone; the others are not told and may note faults of their
                    // own.
                    return;
                  }
                }
              });
  // The faces must not start before the positions are complete and known to be finite.
  if (const ChunkFault* fault = FirstFault(faults_)) {
    reason = fault->Text;
    return false;
  }

  // Faces.
  const PlyElement& face = header_.Elements[layout_.Face];
  const PlyType indexType = face.Properties[std::size_t(layout_.Corners)].Type;
  const std::size_t faces = std::size_t(face.Count);
  const std::size_t faceChunks = ChunksOf(faces, kRecordsPerChunk);
  // The vector grows but does not shrink, so entries past faceChunks may still hold an earlier
  // file's triangles. The join is therefore given the count.
  if (chunks_.size() < faceChunks) chunks_.resize(faceChunks);
  RunInChunks(
      pool, faces, kRecordsPerChunk, [&](std::size_t begin, std::size_t last, std::size_t chunk) {
        TriangleChunk& out = chunks_[chunk];
        out.Clear();
        const char* record = bytes.data() + faceChunkStart_[chunk];
        const std::size_t itemBytes = PlyTypeBytes(indexType);
        for (std::size_t r = begin; r < last; ++r) {
          // Holds the corners of one face at a time, reusing the same storage.
          out.Corners.clear();
          bool inRange = true;
          double bad = 0;
          const char* problem = nullptr;
          record = WalkRecord(face, record, end, swap, problem,
                              [&](std::size_t p, const char* items, uint64_t count) {
                                // Other properties of the face are walked over but not used.
                                if (int32_t(p) != layout_.Corners) return;
                                for (uint64_t k = 0; k < count; ++k) {
                                  const double index =
                                      BinaryValue(items + k * itemBytes, indexType, swap);
                                  // With 8 vertices the valid indices are 0 to 7. Signed types can
                                  // bring a negative index, and a double holds every 32-bit value
                                  // exactly, so the comparison loses nothing.
                                  if (!(index >= 0 && index < double(vertices))) {
                                    inRange = false;
                                    bad = index;
                                    return;
                                  }
                                  out.Corners.push_back(uint32_t(index));
                                }
                              });
          // The walk went on to the record's end after the bad index; the face is dropped before
          // its incomplete corner list reaches the cutter.
          if (!inRange) {
            faults_[chunk].Set(r, "face " + std::to_string(r) + " names vertex " +
                                      std::to_string(int64_t(bad)) + ", but the file has " +
                                      std::to_string(vertices) + " vertices");
            return;
          }
          const std::size_t added = out.Cutter.Append(mesh.Positions, out.Corners, out.Indices);
          // Keeps one face number per triangle: when the cutter reports 2 triangles for face 7,
          // the number 7 is added twice.
          out.FaceNumbers.insert(out.FaceNumbers.end(), added, uint32_t(r));
        }
      });
  if (const ChunkFault* fault = FirstFault(faults_)) {
    reason = fault->Text;
    return false;
  }
  JoinTriangleChunks(chunks_, faceChunks, false, pool, mesh);
  return true;
}

bool PlyReader::ReadText(std::span<const char> bytes, UpAxis up, WorkerPool& pool,
                         TTriangleMeshData& mesh, std::string& reason) {
  const std::span<const char> body = bytes.subspan(header_.BodyOffset);
  CutIntoLineChunks(body, TextChunkBytes, lineChunkStart_);
  // The list has one more entry than there are chunks: the last is the end of the body.
  const std::size_t chunks = lineChunkStart_.size() - 1;
  const auto forEachLine = [&](std::size_t chunk, auto&& visit) {
    const char* at = body.data() + lineChunkStart_[chunk];
    const char* const chunkEnd = body.data() + lineChunkStart_[chunk + 1];
    while (at < chunkEnd) {
      const char* lineEnd =
          static_cast<const char*>(std::memchr(at, '\n', std::size_t(chunkEnd - at)));
      // The file's last line may lack a line end; it then runs to the end of the chunk.
      if (lineEnd == nullptr) lineEnd = chunkEnd;
      const char* cursor = at;
      text::SkipBlanks(cursor, lineEnd);
      // Blank lines are no records. The counting pass and the parsing passes share this walk, so
      // they number the records alike.
      if (cursor < lineEnd && !visit(cursor, lineEnd)) return;
      // Steps over the line end if there is one; without it, the cursor stops at the chunk's end
      // and not one byte past it.
      at = lineEnd + (lineEnd < chunkEnd);
    }
  };
  // Records (lines that are not blank) per chunk, then each chunk's first.
  chunkFirstRecord_.assign(chunks + 1, 0);
  RunInChunks(pool, chunks, 1, [&](std::size_t chunk, std::size_t, std::size_t) {
    std::size_t records = 0;
    forEachLine(chunk, [&](const char*, const char*) { return ++records, true; });
    // Stored one place up, so that the running sum below turns counts into first record numbers:
    // counts 3, 5, 2 are kept as 0, 3, 5, 2 and become 0, 3, 8, 10, the last being the total.
    chunkFirstRecord_[chunk + 1] = records;
  });
  for (std::size_t c = 0; c < chunks; ++c) chunkFirstRecord_[c + 1] += chunkFirstRecord_[c];
  std::vector<uint64_t> elementFirst(header_.Elements.size() + 1, 0);
  for (std::size_t e = 0; e < header_.Elements.size(); ++e) {
    // For 8 vertices followed by 6 faces this gives 0, 8, 14: the faces are records 8 to 13.
    elementFirst[e + 1] = elementFirst[e] + header_.Elements[e].Count;
  }
  // Records are needed up to the end of the later of the two elements; a shortage in elements
  // after that does not refuse the file.
  const uint64_t needed = elementFirst[std::max(layout_.Vertex, layout_.Face) + 1];
  if (chunkFirstRecord_[chunks] < needed) {
    reason = "the file ends after " + std::to_string(chunkFirstRecord_[chunks]) + " of the " +
             std::to_string(needed) + " records its header declares";
    return false;
  }

  // Runs parse(line, lineEnd, number within the element, chunk) over the
  // records of element `e`, chunk by chunk; parse returns false at a fault.
  const auto forEachRecord = [&](std::size_t e, auto&& parse) {
    const uint64_t first = elementFirst[e], last = elementFirst[e + 1];
    RunInChunks(pool, chunks, 1, [&](std::size_t chunk, std::size_t, std::size_t) {
      // Chunks that hold no record of this element are left without looking at their lines.
      if (chunkFirstRecord_[chunk + 1] <= first || chunkFirstRecord_[chunk] >= last) return;
      uint64_t record = chunkFirstRecord_[chunk];
      forEachLine(chunk, [&](const char* line, const char* lineEnd) {
        const uint64_t r = record++;
        // A record before the element returns true and the walk goes on; one past it returns false
        // and ends the chunk. With first 8 and last 14, record 3 is skipped and record 14 stops.
        if (r < first || r >= last) return r < last;
        return bool(parse(line, lineEnd, std::size_t(r - first), chunk));
      });
    });
  };
  faults_.assign(chunks, ChunkFault{});
  const auto fault = [&](std::size_t chunk, const char* line, const std::string& what) {
    // The offset is taken from the start of the file and not of the body, so the line number made
    // from it counts the header's lines too. The false returned stops the chunk.
    faults_[chunk].Set(header_.BodyOffset + std::size_t(line - body.data()), what);
    return false;
  };
  const auto report = [&]() {
    const ChunkFault* first = FirstFault(faults_);
    if (first == nullptr) return true;
    // Lines are counted here, once a fault is known, so a file that reads well does not pay for
    // it.
    reason = "line " + std::to_string(LineNumberAt(bytes, first->Offset)) + ": " + first->Text;
    return false;
  };

  // Vertices.
  const PlyElement& vertex = header_.Elements[layout_.Vertex];
  const std::size_t vertices = std::size_t(vertex.Count);
  mesh.Positions.resize(vertices);
  if (layout_.Colors()) mesh.VertexColors.resize(vertices);
  if (layout_.Normals()) mesh.Normals.resize(vertices);
  if (layout_.TexCoords()) mesh.TexCoords.resize(vertices);
  forEachRecord(layout_.Vertex, [&](const char* line, const char* lineEnd, std::size_t r,
                                    std::size_t chunk) {
    VertexValues values;
    const char* at = line;
    for (std::size_t p = 0; p < vertex.Properties.size(); ++p) {
      const PlyProperty& property = vertex.Properties[p];
      double value = 0;
      uint64_t items = 1;
      if (!TextItemCount(at, lineEnd, property, items)) {
        return fault(chunk, line, "vertex " + std::to_string(r) + ": a list needs its length");
      }
      // The length is not used to reserve anything: one larger than the line's words ends the loop
      // at the first missing value. A length of 5 before 4 numbers fails at the fifth.
      for (uint64_t k = 0; k < items; ++k) {
        if (!TextValue(at, lineEnd, property.Type, value)) {
          return fault(chunk, line,
                       "vertex " + std::to_string(r) + ": " + NotANumber(at, lineEnd, property));
        }
      }
      // For a list this passes its last item, which Take ignores. Words left on the line after the
      // last property are not read.
      layout_.Take(int32_t(p), value, property.Type, values);
    }
    std::string problem;
    if (!layout_.Store(values, up, r, mesh, problem)) return fault(chunk, line, problem);
    return true;
  });
  // Faces are cut using the positions, so a fault among the vertices ends the read here.
  if (!report()) return false;

  // Faces, into the chunks' own lists.
  const PlyElement& face = header_.Elements[layout_.Face];
  if (chunks_.size() < chunks) chunks_.resize(chunks);
  // Done for all chunks up front, because forEachRecord skips those without faces while the join
  // below goes over the full count; a skipped chunk would otherwise bring in triangles of an
  // earlier file.
  for (std::size_t c = 0; c < chunks; ++c) chunks_[c].Clear();
  forEachRecord(
      layout_.Face, [&](const char* line, const char* lineEnd, std::size_t r, std::size_t chunk) {
        TriangleChunk& out = chunks_[chunk];
        out.Corners.clear();
        const char* at = line;
        for (std::size_t p = 0; p < face.Properties.size(); ++p) {
          const PlyProperty& property = face.Properties[p];
          const bool corners = int32_t(p) == layout_.Corners;
          double value = 0;
          uint64_t items = 1;
          if (!TextItemCount(at, lineEnd, property, items)) {
            return fault(chunk, line, "face " + std::to_string(r) + ": a list needs its length");
          }
          for (uint64_t k = 0; k < items; ++k) {
            if (!TextValue(at, lineEnd, property.Type, value)) {
              return fault(chunk, line,
                           "face " + std::to_string(r) + ": " + NotANumber(at, lineEnd, property));
            }
            // Values of other properties are still read, since the cursor has to pass them to
            // reach the next property, and a malformed one is still a fault.
            if (!corners) continue;
            // Negative indices and those from the vertex count up are refused before the cast to
            // uint32_t, which would turn them into other numbers or name a missing position.
            if (!(value >= 0 && value < double(vertices))) {
              return fault(chunk, line,
                           "face " + std::to_string(r) + " names vertex " +
                               std::to_string(int64_t(value)) + ", but the file has " +
                               std::to_string(vertices) + " vertices");
            }
            out.Corners.push_back(uint32_t(value));
          }
        }
        const std::size_t added = out.Cutter.Append(mesh.Positions, out.Corners, out.Indices);
        out.FaceNumbers.insert(out.FaceNumbers.end(), added, uint32_t(r));
        return true;
      });
  if (!report()) return false;
  // The count is that of the body's line chunks, so chunks holding just vertices take part with
  // empty lists.
  JoinTriangleChunks(chunks_, chunks, false, pool, mesh);
  return true;
}

}  // namespace world3d
