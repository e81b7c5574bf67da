// The checks before a load, by the path the file takes: the fast readers'
// figures admit what they can read in the memory given (a 10-million-
// triangle binary STL in 12 GB, which the importer's figures refuse), and
// every path still refuses a file or header that cannot fit, before
// anything is read. Only first bytes and sizes are given: no large file is
// written.
#include "engine/load_checks/file_precheck.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace world3d {
namespace {

constexpr uint64_t kMB = 1000000, kGB = 1000000000;
const LoadBudget kTwelveGB{12 * kGB};

// The first 84 bytes of a binary STL declaring ATriangles.
std::string StlHead(uint32_t ATriangles) {
  std::string head(80, ' ');
  head.append(reinterpret_cast<const char*>(&ATriangles), 4);
  return head;
}

std::string PlyHead(const char* AFormat, uint64_t AVertices, uint64_t AFaces) {
  return std::string("ply\nformat ") + AFormat + " 1.0\nelement vertex " +
         std::to_string(AVertices) +
         "\nproperty float x\nproperty float y\nproperty float z\nelement face " +
         std::to_string(AFaces) + "\nproperty list uchar int vertex_indices\nend_header\n";
}

TEST(LoadBudget, EachPathIsCheckedWithItsOwnFigures) {
  const std::string textStl = "solid big\n  facet normal 0 0 1\n";
  const std::string obj = "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n";
  const struct {
    const char* name;
    std::string extension;
    std::string head;
    uint64_t bytes;
    LoadRoute route;
    std::string reason;  // "" when admitted
  } cases[] = {
      {"10M-triangle binary STL, fast", "stl", StlHead(10000000), 84 + 500 * kMB,
       LoadRoute::FastReaders, ""},
      {"10M-triangle binary STL, importer", "stl", StlHead(10000000), 84 + 500 * kMB,
       LoadRoute::Importer, "the file is 500.0 MB, more than this machine can load (300.0 MB)"},
      // Records that fill the file make it binary, whatever its first bytes:
      // the text figures would admit 3 GB.
      {"60M-triangle binary STL with a 'solid' header, fast", "stl",
       "solid" + StlHead(60000000).substr(5), 84 + 3000 * kMB, LoadRoute::FastReaders,
       "the file is 3.0 GB, more than this machine can load (2.4 GB)"},
      {"binary STL count past the file", "stl", StlHead(60000000), 84 + 500 * kMB,
       LoadRoute::FastReaders,
       "its header declares 60000000 triangles, but the file has room for 10000000"},
      {"3.9 GB text STL, fast", "stl", textStl, 3900 * kMB, LoadRoute::FastReaders, ""},
      {"4.1 GB text STL, fast", "stl", textStl, 4100 * kMB, LoadRoute::FastReaders,
       "the file is 4.1 GB, more than this machine can load (4.0 GB)"},
      {"binary PLY of 30M vertices and 40M faces, fast", "ply",
       PlyHead("binary_little_endian", 30000000, 40000000), 280 * kMB, LoadRoute::FastReaders, ""},
      {"the same PLY, importer", "ply", PlyHead("binary_little_endian", 30000000, 40000000),
       280 * kMB, LoadRoute::Importer,
       "its header declares 40000000 faces and 30000000 vertices, more than this machine can "
       "spare memory for (12.0 GB)"},
      {"PLY of counts past the budget, fast", "ply", PlyHead("ascii", 100000000, 150000000),
       2900 * kMB, LoadRoute::FastReaders,
       "its header declares 150000000 faces and 100000000 vertices, more than this machine can "
       "spare memory for (12.0 GB)"},
      {"PLY by its first line, fast", "model", PlyHead("ascii", 100000000, 150000000), 2900 * kMB,
       LoadRoute::FastReaders,
       "its header declares 150000000 faces and 100000000 vertices, more than this machine can "
       "spare memory for (12.0 GB)"},
      {"2.9 GB OBJ, fast", "obj", obj, 2900 * kMB, LoadRoute::FastReaders, ""},
      {"3.1 GB OBJ, fast", "obj", obj, 3100 * kMB, LoadRoute::FastReaders,
       "the file is 3.1 GB, more than this machine can load (3.0 GB)"},
      {"290 MB OBJ, importer", "obj", obj, 290 * kMB, LoadRoute::Importer, ""},
      {"310 MB OBJ, importer", "obj", obj, 310 * kMB, LoadRoute::Importer,
       "the file is 310.0 MB, more than this machine can load (300.0 MB)"},
  };
  for (const auto& c : cases) {
    std::string reason;
    const bool admitted =
        PrecheckModelHead(c.extension, c.head, c.bytes, c.route, kTwelveGB, reason);
    EXPECT_EQ(admitted, c.reason.empty()) << c.name;
    EXPECT_EQ(reason, c.reason) << c.name;
  }
}

TEST(LoadBudget, CountsAreAddedWithoutOverflow) {
  const struct {
    uint64_t vertices, faces, fileBytes;
    LoadCosts costs;
    bool fits;
  } cases[] = {
      // Exactly the budget, and one byte past it, on each term.
      {0, 0, 1000, BinaryStlCosts, true},
      {0, 0, 1001, BinaryStlCosts, false},
      {1, 1, 936, BinaryStlCosts, true},
      {1, 1, 937, BinaryStlCosts, false},
      {3, 3, 0, ImporterCosts, false},
      {2, 2, 999999, ImporterCosts, true},  // the importer holds no file bytes
      // Counts whose products do not fit 64 bits.
      {UINT64_MAX, 0, 0, PlyCosts, false},
      {0, UINT64_MAX / 2, 0, ObjCosts, false},
      {0, 0, UINT64_MAX, TextStlCosts, false},
  };
  const LoadBudget budget{1000};
  for (const auto& c : cases) {
    EXPECT_EQ(budget.Fits(c.vertices, c.faces, c.fileBytes, c.costs), c.fits)
        << c.vertices << " " << c.faces << " " << c.fileBytes;
  }
  EXPECT_EQ(budget.Fits(2, 2), budget.Fits(2, 2, 12345, ImporterCosts));
}

}  // namespace
}  // namespace world3d
