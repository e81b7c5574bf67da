// Existence, size and header counts of a model file, read from its first
// kilobytes only.
#include "engine/load_checks/file_precheck.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <utility>
#include <string_view>
#include <vector>

namespace world3d {

namespace {

// Headers are short; a PLY header with many comments still fits.
constexpr std::size_t HeaderBytes = 64 * 1024;
constexpr uint64_t StlHeaderBytes = 84;    // 80 bytes of text, then the count
constexpr uint64_t StlTriangleBytes = 50;  // normal, three corners, attribute

std::string CountText(uint64_t count) { return std::to_string(count); }

// A count too large for uint64_t reads as the largest: refused all the same.
uint64_t ReadCount(std::string_view token, bool& ok) {
  uint64_t value = 0;
  const auto [end, error] = std::from_chars(token.data(), token.data() + token.size(), value);
  ok = end == token.data() + token.size() && !token.empty();
  if (error == std::errc::result_out_of_range) {
    ok = true;
    return UINT64_MAX;
  }
  return ok && error == std::errc() ? value : 0;
}

// Each declared element takes at least one byte of the file.
bool CheckCounts(uint64_t vertices, uint64_t faces, uint64_t fileSize, const LoadBudget& budget,
                 const LoadCosts& costs, std::string& reason) {
  for (const auto& [count, what] : {std::pair{vertices, "vertices"}, std::pair{faces, "faces"}}) {
    if (count > fileSize) {
      reason = "its header declares " + CountText(count) + " " + what +
               ", more than a file of " + FormatBytes(fileSize) + " can hold";
      return false;
    }
  }
  if (!budget.Fits(vertices, faces, fileSize, costs)) {
    reason = "its header declares " + CountText(faces) + " faces and " + CountText(vertices) +
             " vertices, more than this machine can spare memory for (" +
             FormatBytes(budget.Bytes) + ")";
    return false;
  }
  return true;
}

std::vector<std::string_view> Tokens(std::string_view line) {
  std::vector<std::string_view> tokens;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
    const std::size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
    if (i > start) tokens.push_back(line.substr(start, i - start));
  }
  return tokens;
}

// "element vertex N" and "element face N" up to "end_header".
bool CheckPly(std::string_view head, uint64_t fileSize, const LoadBudget& budget,
              const LoadCosts& costs, std::string& reason) {
  uint64_t vertices = 0;
  uint64_t faces = 0;
  std::size_t start = 0;
  while (start < head.size()) {
    std::size_t end = head.find('\n', start);
    if (end == std::string_view::npos) end = head.size();
    const std::vector<std::string_view> tokens = Tokens(head.substr(start, end - start));
    start = end + 1;
    if (!tokens.empty() && tokens[0] == "end_header") break;
    if (tokens.size() != 3 || tokens[0] != "element") continue;
    bool ok = false;
    const uint64_t count = ReadCount(tokens[2], ok);
    if (!ok) continue;  // the importer reports the malformed line
    if (count > fileSize) {
      reason = "its header declares " + CountText(count) + " " + std::string(tokens[1]) +
               " elements, more than a file of " + FormatBytes(fileSize) + " can hold";
      return false;
    }
    if (tokens[1] == "vertex") vertices = count;
    if (tokens[1] == "face") faces = count;
  }
  return CheckCounts(vertices, faces, fileSize, budget, costs, reason);
}

// "[ST][C][N][4]OFF", then the vertex, face and edge counts, possibly on the
// same line; comment lines start with '#'.
bool CheckOff(std::string_view head, uint64_t fileSize, const LoadBudget& budget,
              const LoadCosts& costs, std::string& reason) {
  std::vector<std::string_view> tokens;
  std::size_t start = 0;
  while (start < head.size() && tokens.size() < 4) {
    std::size_t end = head.find('\n', start);
    if (end == std::string_view::npos) end = head.size();
    const std::string_view line = head.substr(start, end - start);
    start = end + 1;
    if (!line.empty() && line[0] == '#') continue;
    for (std::string_view token : Tokens(line)) tokens.push_back(token);
  }
  if (tokens.size() < 3 || tokens[0].find("OFF") == std::string_view::npos) return true;
  bool vertexOk = false;
  bool faceOk = false;
  const uint64_t vertices = ReadCount(tokens[1], vertexOk);
  const uint64_t faces = ReadCount(tokens[2], faceOk);
  if (!vertexOk || !faceOk) return true;  // the importer reports the malformed header
  return CheckCounts(vertices, faces, fileSize, budget, costs, reason);
}

// A binary STL (one that does not start as a text one does) holds exactly
// the triangles its count declares.
bool CheckStl(std::string_view head, uint64_t fileSize, const LoadBudget& budget,
              const LoadCosts& costs, std::string& reason) {
  if (head.substr(0, 5) == "solid" || fileSize < StlHeaderBytes) return true;
  uint32_t count = 0;
  for (int i = 3; i >= 0; --i) count = count << 8 | uint8_t(head[80 + i]);
  const uint64_t room = (fileSize - StlHeaderBytes) / StlTriangleBytes;
  if (count > room) {
    reason = "its header declares " + CountText(count) + " triangles, but the file has room for " +
             CountText(room);
    return false;
  }
  return CheckCounts(uint64_t{count} * 3, count, fileSize, budget, costs, reason);
}

}  // namespace

std::string LowerExtension(const std::string& APath) {
  std::string extension = std::filesystem::path(APath).extension().string();
  if (!extension.empty()) extension.erase(0, 1);
  for (char& c : extension) {
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  }
  return extension;
}

const LoadCosts& FastReaderCosts(const std::string& AExtension, std::string_view AHead,
                                 uint64_t AFileBytes) {
  if (AExtension == "obj") return ObjCosts;
  if (AExtension != "stl") return PlyCosts;  // a PLY file, by its extension or its first line
  // The STL reader's rule: records that fill the file exactly make it
  // binary, whatever its first bytes; else "solid" first makes it text.
  if (AHead.size() >= StlHeaderBytes && AFileBytes >= StlHeaderBytes) {
    uint32_t count = 0;
    for (int i = 3; i >= 0; --i) count = count << 8 | uint8_t(AHead[80 + std::size_t(i)]);
    if (StlHeaderBytes + uint64_t{count} * StlTriangleBytes == AFileBytes) return BinaryStlCosts;
  }
  const std::size_t text = AHead.find_first_not_of(" \t\r\n");
  return text != std::string_view::npos && AHead.substr(text, 5) == "solid" ? TextStlCosts
                                                                            : BinaryStlCosts;
}

bool PrecheckModelHead(const std::string& AExtension, std::string_view AHead, uint64_t AFileBytes,
                       LoadRoute ARoute, const LoadBudget& ABudget, std::string& AReason) {
  const LoadCosts& costs = ARoute == LoadRoute::Importer
                               ? ImporterCosts
                               : FastReaderCosts(AExtension, AHead, AFileBytes);
  if (AFileBytes > ABudget.MaxFileBytes(costs)) {
    AReason = "the file is " + FormatBytes(AFileBytes) + ", more than this machine can load (" +
              FormatBytes(ABudget.MaxFileBytes(costs)) + ")";
    return false;
  }
  if (AExtension == "off") return CheckOff(AHead, AFileBytes, ABudget, costs, AReason);
  if (AExtension == "stl") return CheckStl(AHead, AFileBytes, ABudget, costs, AReason);
  // A PLY file, also one the fast readers take by its first line alone.
  const bool plyHead = AHead.size() >= 4 && AHead.substr(0, 3) == "ply" &&
                       (AHead[3] == '\n' || AHead[3] == '\r');
  if (AExtension == "ply" || (ARoute == LoadRoute::FastReaders && AExtension != "obj" && plyHead)) {
    return CheckPly(AHead, AFileBytes, ABudget, costs, AReason);
  }
  return true;
}

bool PrecheckModelFile(const std::string& APath, LoadRoute ARoute, const LoadBudget& ABudget,
                       std::string& AReason) {
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::status(APath, error);
  if (status.type() == std::filesystem::file_type::not_found) {
    AReason = "no such file";
    return false;
  }
  if (error) {
    AReason = error.message();
    return false;
  }
  if (status.type() == std::filesystem::file_type::directory) {
    AReason = "it is a folder, not a file";
    return false;
  }
  if (status.type() != std::filesystem::file_type::regular) {
    AReason = "it is not a regular file";
    return false;
  }
  std::ifstream file(APath, std::ios::binary);
  if (!file) {
    AReason = std::strerror(errno);
    return false;
  }
  const uint64_t size = std::filesystem::file_size(APath, error);
  if (error) {
    AReason = error.message();
    return false;
  }
  if (size == 0) {
    AReason = "the file is empty";
    return false;
  }
  // The importer's cap comes before a byte is read; the fast readers' cap
  // depends on the body the first bytes announce.
  if (ARoute == LoadRoute::Importer && size > ABudget.MaxFileBytes()) {
    AReason = "the file is " + FormatBytes(size) + ", more than this machine can load (" +
              FormatBytes(ABudget.MaxFileBytes()) + ")";
    return false;
  }
  std::string head(std::min<uint64_t>(size, HeaderBytes), '\0');
  if (!file.read(head.data(), std::streamsize(head.size()))) {
    AReason = "it cannot be read";
    return false;
  }
  return PrecheckModelHead(LowerExtension(APath), head, size, ARoute, ABudget, AReason);
}

}  // namespace world3d
