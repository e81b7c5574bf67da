// world3d-reader-memory-probe <folder> <triangles>: what the fast mesh
// readers take at their peak, per triangle and per byte of file, for the
// load budget's figures (load_checks/load_budget.h). It writes a grid of
// <triangles> triangles as binary STL (corners welded, and a soup of
// corners that never weld), text STL, binary and text PLY and OBJ into
// <folder>, reads each with a fresh MeshReader on all threads, and prints
// one line a file: the file's bytes, triangles, vertices and the peak of
// the heap during the read (every operator new counted, the arrays the
// reader hands back included), per triangle and per byte of file. The
// mapped file is not in the heap figure: its pages come from the file
// cache, one resident byte per byte of file, counted apart by the budget.
//
// Not here: timing (world3d-bench does) or the importer's path.
#include <malloc.h>

#include <atomic>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>
#include <string>
#include <vector>

#include "engine/load_checks/load_budget.h"
#include "engine/readers/mesh_reader.h"

namespace {

std::atomic<uint64_t> liveBytes{0};
std::atomic<uint64_t> peakBytes{0};

void Count(void* block) {
  const uint64_t now = liveBytes += malloc_usable_size(block);
  uint64_t peak = peakBytes.load();
  while (now > peak && !peakBytes.compare_exchange_weak(peak, now)) {
  }
}

}  // namespace

void* operator new(std::size_t bytes) {
  void* block = std::malloc(bytes == 0 ? 1 : bytes);
  if (block == nullptr) throw std::bad_alloc();
  Count(block);
  return block;
}
void operator delete(void* block) noexcept {
  if (block == nullptr) return;
  liveBytes -= malloc_usable_size(block);
  std::free(block);
}
void operator delete(void* block, std::size_t) noexcept { operator delete(block); }

namespace {

struct Corner {
  float X, Y, Z;
};

// A Side x Side grid of vertices, each cell two triangles; with `soup`,
// every triangle's corners are moved a little so that no two corners weld.
struct Grid {
  int Side;
  std::vector<Corner> Places;
  std::vector<std::array<int, 3>> Triangles;
};

Grid MakeGrid(uint64_t triangles) {
  Grid grid{2, {}, {}};
  while (uint64_t(grid.Side - 1) * uint64_t(grid.Side - 1) * 2 < triangles) ++grid.Side;
  for (int y = 0; y < grid.Side; ++y) {
    for (int x = 0; x < grid.Side; ++x) {
      grid.Places.push_back({float(x) * 0.25f, float((x * 7 + y * 3) % 11) * 0.125f,
                             float(y) * 0.25f});
    }
  }
  for (int y = 0; y + 1 < grid.Side; ++y) {
    for (int x = 0; x + 1 < grid.Side; ++x) {
      const int a = y * grid.Side + x, b = a + 1, c = a + grid.Side + 1, d = a + grid.Side;
      grid.Triangles.push_back({a, b, c});
      grid.Triangles.push_back({a, c, d});
    }
  }
  return grid;
}

Corner CornerOf(const Grid& grid, std::size_t t, int k, bool soup) {
  Corner p = grid.Places[std::size_t(grid.Triangles[t][std::size_t(k)])];
  if (soup) p.Y += float(t % 1000) * 1e-3f + float(k) * 1e-4f;
  return p;
}

template <class T>
void Put(std::string& out, T value) {
  out.append(reinterpret_cast<const char*>(&value), sizeof value);
}

std::string Stl(const Grid& grid, bool binary, bool soup) {
  std::string out;
  if (binary) {
    out.assign(80, ' ');
    Put<uint32_t>(out, uint32_t(grid.Triangles.size()));
  } else {
    out = "solid grid\n";
  }
  char line[128];
  for (std::size_t t = 0; t < grid.Triangles.size(); ++t) {
    if (binary) {
      for (int i = 0; i < 3; ++i) Put(out, 0.0f);
    } else {
      out += "  facet normal 0 1 0\n    outer loop\n";
    }
    for (int k = 0; k < 3; ++k) {
      const Corner p = CornerOf(grid, t, k, soup);
      if (binary) {
        Put(out, p.X), Put(out, p.Y), Put(out, p.Z);
      } else {
        std::snprintf(line, sizeof line, "      vertex %.9g %.9g %.9g\n", p.X, p.Y, p.Z);
        out += line;
      }
    }
    if (binary) {
      Put<uint16_t>(out, 0);
    } else {
      out += "    endloop\n  endfacet\n";
    }
  }
  if (!binary) out += "endsolid grid\n";
  return out;
}

std::string Ply(const Grid& grid, bool binary) {
  std::string out = std::string("ply\nformat ") + (binary ? "binary_little_endian" : "ascii") +
                    " 1.0\nelement vertex " + std::to_string(grid.Places.size()) +
                    "\nproperty float x\nproperty float y\nproperty float z\nelement face " +
                    std::to_string(grid.Triangles.size()) +
                    "\nproperty list uchar int vertex_indices\nend_header\n";
  char line[128];
  for (const Corner& p : grid.Places) {
    if (binary) {
      Put(out, p.X), Put(out, p.Y), Put(out, p.Z);
    } else {
      std::snprintf(line, sizeof line, "%.9g %.9g %.9g\n", p.X, p.Y, p.Z);
      out += line;
    }
  }
  for (const auto& t : grid.Triangles) {
    if (binary) {
      Put<uint8_t>(out, 3), Put<int32_t>(out, t[0]), Put<int32_t>(out, t[1]), Put<int32_t>(out, t[2]);
    } else {
      std::snprintf(line, sizeof line, "3 %d %d %d\n", t[0], t[1], t[2]);
      out += line;
    }
  }
  return out;
}

std::string Obj(const Grid& grid) {
  std::string out;
  char line[128];
  for (const Corner& p : grid.Places) {
    std::snprintf(line, sizeof line, "v %.9g %.9g %.9g\n", p.X, p.Y, p.Z);
    out += line;
  }
  for (const auto& t : grid.Triangles) {
    std::snprintf(line, sizeof line, "f %d %d %d\n", t[0] + 1, t[1] + 1, t[2] + 1);
    out += line;
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace world3d;
  if (argc != 3) {
    std::fprintf(stderr, "usage: world3d-reader-memory-probe <folder> <triangles>\n");
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  const uint64_t triangles = std::strtoull(argv[2], nullptr, 10);
  const struct {
    const char* name;
    const char* file;
  } cases[] = {{"binary STL, welded", "welded.stl"}, {"binary STL, soup", "soup.stl"},
               {"text STL, welded", "welded_text.stl"}, {"text STL, soup", "soup_text.stl"},
               {"binary PLY", "binary.ply"}, {"text PLY", "text.ply"}, {"OBJ", "grid.obj"}};
  {
    const Grid grid = MakeGrid(triangles);
    const std::string files[] = {Stl(grid, true, false), Stl(grid, true, true),
                                 Stl(grid, false, false), Stl(grid, false, true),
                                 Ply(grid, true), Ply(grid, false), Obj(grid)};
    for (std::size_t i = 0; i < std::size(cases); ++i) {
      std::ofstream(folder / cases[i].file, std::ios::binary) << files[i];
    }
  }
  std::printf("%-20s %12s %10s %10s %12s %9s %9s\n", "file", "bytes", "triangles", "vertices",
              "peak heap", "B/tri", "B/byte");
  for (const auto& c : cases) {
    const std::string path = (folder / c.file).string();
    TTriangleMeshData mesh;
    std::string reason;
    const uint64_t before = liveBytes.load();
    peakBytes = before;
    {
      MeshReader reader;
      if (reader.Read(path, {}, MachineLoadBudget(), mesh, reason) != ReadOutcome::Read) {
        std::fprintf(stderr, "%s: %s\n", path.c_str(), reason.c_str());
        return 1;
      }
    }
    const uint64_t peak = peakBytes.load() - before;
    const uint64_t bytes = std::filesystem::file_size(path);
    const uint64_t read = mesh.Indices.size() / 3;
    std::printf("%-20s %12" PRIu64 " %10" PRIu64 " %10zu %12" PRIu64 " %9.1f %9.2f\n", c.name,
                bytes, read, mesh.Positions.size(), peak, double(peak) / double(read),
                double(peak) / double(bytes));
  }
  return 0;
}
