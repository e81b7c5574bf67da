// The fast readers against the importer's path over Assimp's own STL, PLY
// and OBJ test models (Debian's assimp-testmodels): for every file both
// read, the same triangles at the same places (so the same up axis) with
// the same colours (and, where both bring the file's normals, the same
// normal at each corner); for every file only one of them reads, what the other
// says is recorded in the table below and checked.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>

#include "engine/load_checks/file_precheck.h"
#include "engine/import/mesh_file_reading.h"
#include "reader_files.h"
#include "engine/readers/mapped_file.h"
#include "engine/readers/stl_reader.h"

namespace world3d {
namespace {

namespace fs = std::filesystem;

constexpr char kModels[] = "/usr/share/assimp/models";

// Files on which the two paths part, by name: what our reader says (""
// when it reads the file) and why they differ.
struct TParting {
  const char* ours;
  const char* why;
};
const std::map<std::string, TParting> kPartings = {
    {"OBJ/number_formats.obj",
     {"line 11: '3.1+e2' is not a number",
      "the importer reads '3.1+e2' as 3.1 and passes over the rest; ours names the line"}},
    {"STL/triangle_with_empty_solid.stl",
     {"", "the importer refuses a solid without facets; ours reads the other solid's triangle"}},
};

std::string Describe(const testing::TPlacedTriangle& t) {
  std::string text;
  for (const auto& corner : t.Corners) {
    text += "(" + std::to_string(corner[0]) + " " + std::to_string(corner[1]) + " " +
            std::to_string(corner[2]) + ")";
  }
  return text + " face colour " + std::to_string(t.FaceColor) + " corner colours " +
         std::to_string(t.CornerColors[0]) + " " + std::to_string(t.CornerColors[1]) + " " +
         std::to_string(t.CornerColors[2]);
}

// Equal within ATolerance per coordinate, corner colours and face colour
// equal, starting at corner `shift` of B.
bool Near(const testing::TPlacedTriangle& a, const testing::TPlacedTriangle& b, int shift,
          float tolerance) {
  if (a.FaceColor != b.FaceColor) return false;
  for (int k = 0; k < 3; ++k) {
    const std::size_t j = std::size_t((k + shift) % 3);
    if (a.CornerColors[std::size_t(k)] != b.CornerColors[j]) return false;
    for (int axis = 0; axis < 3; ++axis) {
      if (std::fabs(a.Corners[std::size_t(k)][std::size_t(axis)] -
                    b.Corners[j][std::size_t(axis)]) > tolerance) {
        return false;
      }
    }
  }
  return true;
}

// The same triangles at the same places with the same colours, each of
// ours matched to one of the importer's. Binary files must agree to the
// bit; text files within a millionth of the mesh's size, since the
// importer's own number parser does not always round to the nearest float
// (fast_float does).
void ExpectSameTriangles(const TTriangleMeshData& ours, const TTriangleMeshData& theirs,
                         bool exact) {
  const auto a = testing::PlacedTriangles(ours);
  const auto b = testing::PlacedTriangles(theirs);
  ASSERT_EQ(a.size(), b.size());
  if (exact) {
    for (std::size_t i = 0; i < a.size(); ++i) {
      ASSERT_TRUE(a[i] == b[i]) << "triangle " << i << " of the sorted lists: ours "
                                << Describe(a[i]) << ", the importer's " << Describe(b[i]);
    }
    return;
  }
  float size = 1.0f;
  for (const TPoint3f& p : theirs.Positions) {
    size = std::max({size, std::fabs(p.X), std::fabs(p.Y), std::fabs(p.Z)});
  }
  const float tolerance = size * 1e-6f;
  // The importer's triangles by the cell of their centre, cells of a
  // thousandth of the size; a match lies in the same or a neighbouring cell.
  const float cell = size * 1e-3f;
  const auto cellOf = [&](const testing::TPlacedTriangle& t) {
    std::array<int64_t, 3> c{};
    for (int axis = 0; axis < 3; ++axis) {
      const float centre = (t.Corners[0][std::size_t(axis)] + t.Corners[1][std::size_t(axis)] +
                            t.Corners[2][std::size_t(axis)]) /
                           3.0f;
      c[std::size_t(axis)] = int64_t(std::floor(centre / cell));
    }
    return c;
  };
  std::map<std::array<int64_t, 3>, std::vector<std::size_t>> cells;
  for (std::size_t i = 0; i < b.size(); ++i) cells[cellOf(b[i])].push_back(i);
  std::vector<bool> used(b.size(), false);
  for (const auto& t : a) {
    const auto c = cellOf(t);
    bool found = false;
    for (int64_t dx = -1; dx <= 1 && !found; ++dx) {
      for (int64_t dy = -1; dy <= 1 && !found; ++dy) {
        for (int64_t dz = -1; dz <= 1 && !found; ++dz) {
          const auto near = cells.find({c[0] + dx, c[1] + dy, c[2] + dz});
          if (near == cells.end()) continue;
          for (const std::size_t i : near->second) {
            if (used[i]) continue;
            for (int shift = 0; shift < 3 && !found; ++shift)
              found = Near(t, b[i], shift, tolerance);
            if (found) {
              used[i] = true;
              break;
            }
          }
        }
      }
    }
    ASSERT_TRUE(found) << "ours " << Describe(t) << " is not among the importer's triangles";
  }
}

// Where both paths bring the file's normals: every corner of ours has, at
// its place, a normal of the importer's at the same place pointing the
// same way (and the same texture coordinate where both bring them) (each path numbers its vertices its own way, so the corners are
// matched by place: within a millionth of the mesh's size).
void ExpectSameCornerNormals(const TTriangleMeshData& ours, const TTriangleMeshData& theirs) {
  float size = 1.0f;
  for (const TPoint3f& p : theirs.Positions) {
    size = std::max({size, std::fabs(p.X), std::fabs(p.Y), std::fabs(p.Z)});
  }
  const float tolerance = size * 1e-6f;
  const auto unit = [](const TPoint3f& n) {
    const double length = std::sqrt(double(n.X) * n.X + double(n.Y) * n.Y + double(n.Z) * n.Z);
    return length > 0 ? std::array<double, 3>{n.X / length, n.Y / length, n.Z / length}
                      : std::array<double, 3>{0, 0, 0};
  };
  std::size_t checked = 0;
  for (const uint32_t v : ours.Indices) {
    const TPoint3f& p = ours.Positions[v];
    const auto n = unit(ours.Normals[v]);
    bool found = false;
    for (std::size_t w = 0; w < theirs.Positions.size() && !found; ++w) {
      const TPoint3f& q = theirs.Positions[w];
      if (std::fabs(p.X - q.X) > tolerance || std::fabs(p.Y - q.Y) > tolerance ||
          std::fabs(p.Z - q.Z) > tolerance) {
        continue;
      }
      const auto m = unit(theirs.Normals[w]);
      found = std::fabs(n[0] - m[0]) < 1e-5 && std::fabs(n[1] - m[1]) < 1e-5 &&
              std::fabs(n[2] - m[2]) < 1e-5;
      if (found && !ours.TexCoords.empty() && !theirs.TexCoords.empty()) {
        found = std::fabs(ours.TexCoords[v].U - theirs.TexCoords[w].U) < 1e-6f &&
                std::fabs(ours.TexCoords[v].V - theirs.TexCoords[w].V) < 1e-6f;
      }
    }
    ASSERT_TRUE(found) << "a corner at (" << p.X << " " << p.Y << " " << p.Z
                       << ") whose normal the importer does not give there";
    ++checked;
  }
  std::printf("  normals of %zu corners agree\n", checked);
}

// Whether a file's numbers are binary (STL, PLY) rather than text.
bool IsBinaryFile(const fs::path& file) {
  MappedFile bytes;
  std::string reason;
  if (!bytes.Map(file.string(), reason)) return false;
  const std::string extension = LowerExtension(file.string());
  if (extension == "stl") return StlReader::IsBinary(bytes.Bytes());
  const std::string_view head(bytes.Bytes().data(),
                              std::min<std::size_t>(bytes.Bytes().size(), 200));
  return extension == "ply" && head.find("format binary") != std::string_view::npos;
}

TEST(AssimpAgreement, EveryTestModelReadsAsTheImporterReadsIt) {
  if (!fs::is_directory(kModels)) {
    GTEST_SKIP() << "Assimp's test models are not installed (apt-get install assimp-testmodels)";
  }
  std::vector<fs::path> files;
  for (const char* folder : {"STL", "PLY", "OBJ", "invalid"}) {
    if (!fs::is_directory(fs::path(kModels) / folder)) continue;
    for (const auto& entry : fs::directory_iterator(fs::path(kModels) / folder)) {
      const std::string extension = LowerExtension(entry.path().string());
      if (extension == "stl" || extension == "ply" || extension == "obj")
        files.push_back(entry.path());
    }
  }
  std::sort(files.begin(), files.end());
  ASSERT_FALSE(files.empty());
  const LoadBudget budget = MachineLoadBudget();
  for (const fs::path& file : files) {
    const std::string name =
        file.parent_path().filename().string() + "/" + file.filename().string();
    SCOPED_TRACE(name);
    TTriangleMeshData theirs, ours;
    std::string theirReason, ourReason;
    const bool theyRead = ImportTriangleMeshFile(file.string(), {}, budget, theirs, theirReason);
    const ReadOutcome outcome = ReadMeshFile(file.string(), {}, budget, ours, ourReason);
    ASSERT_NE(outcome, ReadOutcome::NotMine);
    const bool weRead = outcome == ReadOutcome::Read;
    std::printf("%-45s importer: %-50s ours: %s\n", name.c_str(),
                theyRead ? "reads" : theirReason.substr(0, 50).c_str(),
                weRead ? "reads" : ourReason.c_str());
    const auto parting = kPartings.find(name);
    if (parting != kPartings.end()) {
      EXPECT_EQ(weRead ? "" : ourReason, parting->second.ours);
      continue;
    }
    if (!theyRead && !weRead) continue;  // both refuse: the lines are printed above
    if (!theyRead || !weRead) {
      ADD_FAILURE() << "importer: " << theirReason << "; ours: " << ourReason;
      continue;
    }
    ExpectSameTriangles(ours, theirs, IsBinaryFile(file));
    if (!ours.Normals.empty() && !theirs.Normals.empty()) ExpectSameCornerNormals(ours, theirs);
  }
}

}  // namespace
}  // namespace world3d
