// Every reader gives the same mesh, bit for bit, on 1, 2 and 8 threads, for
// files of many chunks; one reader reading several files in turn (its
// buffers reused) gives what a fresh one gives. Also in the threaded test
// program, which runs under ThreadSanitizer.
#include <gtest/gtest.h>

#include <fstream>

#include "large_files.h"
#include "support/scratch_folder.h"

namespace world3d {
namespace {

using namespace world3d::testing;

TEST(ReaderThreads, EveryReaderGivesTheSameMeshOnAnyThreadCount) {
  ScratchFolder folder;
  std::ofstream(folder.File("grid.mtl")) << GridMtl;
  const TGrid grid = BumpyGrid(300);  // 89,401 vertices, about 120,000 faces
  const TGrid small = BumpyGrid(120);
  const struct {
    const char* name;
    std::string file;
    InputFormat format;
  } files[] = {
      {"binary STL", BinaryStl(FanTriangles(grid)), InputFormat::Stl},
      {"text STL", TextStl(FanTriangles(small)), InputFormat::Stl},
      {"text PLY", GridPly(grid, "ascii"), InputFormat::Ply},
      {"little-endian PLY", GridPly(grid, "binary_little_endian"), InputFormat::Ply},
      {"big-endian PLY", GridPly(grid, "binary_big_endian"), InputFormat::Ply},
      {"OBJ", GridObj(grid), InputFormat::Obj},
  };
  MeshReader reused;
  for (const auto& f : files) {
    SCOPED_TRACE(f.name);
    const TTriangleMeshData reference = ReadOk(f.file, f.format, 1, {}, folder.File("grid.obj"));
    ASSERT_FALSE(reference.Indices.empty());
    for (const int32_t threads : {2, 8}) {
      SCOPED_TRACE(threads);
      ExpectSameMesh(ReadOk(f.file, f.format, threads, {}, folder.File("grid.obj")), reference);
      TTriangleMeshData again;
      std::string reason;
      MeshReadChoices choices;
      choices.Threads = threads;
      ASSERT_TRUE(reused.ReadBytes(f.file, f.format, folder.File("grid.obj"), choices, Roomy, again,
                                   reason))
          << reason;
      ExpectSameMesh(again, reference);
    }
  }
}

TEST(ReaderThreads, TheFirstFaultIsReportedOnAnyThreadCount) {
  const TGrid grid = BumpyGrid(300);
  std::string obj = GridObj(grid);
  // Two faults in different chunks: the first one in the file is named.
  const std::size_t late = obj.find("\nf ", obj.size() * 3 / 4);
  const std::size_t early = obj.find("\nf ", obj.size() / 2);
  obj.insert(late + 2, " 0");
  obj.insert(early + 2, " x");
  const std::string reference = Refusal(obj, InputFormat::Obj, 1);
  EXPECT_NE(reference.find("is not a face corner"), std::string::npos) << reference;
  for (const int32_t threads : {2, 8})
    EXPECT_EQ(Refusal(obj, InputFormat::Obj, threads), reference);
}

}  // namespace
}  // namespace world3d
