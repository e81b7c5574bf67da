// A file cut short by another program while it is mapped: the load ends
// with one line, no signal ends the process, and nothing of the parse is
// kept, whatever the format, the place of the cut and the thread count.
// The cut is made between mapping and parsing, so that every read past the
// new end happens, on the pool's threads too. And the SIGBUS handler
// leaves every other bus error to the handler installed before it.
#include "engine/readers/cut_file_guard.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <fstream>

#include "large_files.h"
#include "engine/readers/mapped_file.h"
#include "support/scratch_folder.h"

namespace world3d {
namespace {

using testing::TGrid;

const char kCutShort[] = "the file was cut short while it was read";

TEST(CutFile, AFileCutWhileMappedFailsWithOneLineAndNoMesh) {
  testing::ScratchFolder folder;
  const TGrid grid = testing::BumpyGrid(200);  // several chunks in every format
  const struct {
    const char* name;
    InputFormat format;
    std::string bytes;
  } files[] = {
      {"binary.stl", InputFormat::Stl, testing::BinaryStl(testing::FanTriangles(grid))},
      {"text.stl", InputFormat::Stl, testing::TextStl(testing::FanTriangles(grid))},
      {"binary.ply", InputFormat::Ply, testing::GridPly(grid, "binary_little_endian")},
      {"text.ply", InputFormat::Ply, testing::GridPly(grid, "ascii")},
      {"grid.obj", InputFormat::Obj, testing::GridObj(grid)},
  };
  MeshReader reader;
  for (const auto& file : files) {
    const std::string path = folder.File(file.name);
    // Cut to nothing, a third of the way (every page past it faults), and
    // inside the last page (no read faults: the size tells).
    for (const std::size_t keep : {std::size_t{0}, file.bytes.size() / 3, file.bytes.size() - 10}) {
      for (const int32_t threads : {1, 3}) {
        SCOPED_TRACE(std::string(file.name) + " cut to " + std::to_string(keep) + " bytes, " +
                     std::to_string(threads) + " threads");
        std::ofstream(path, std::ios::binary | std::ios::trunc) << file.bytes;
        MeshReadChoices choices;
        choices.Threads = threads;
        MappedFile mapped;
        std::string reason;
        ASSERT_TRUE(mapped.Map(path, reason)) << reason;
        TTriangleMeshData mesh;
        EXPECT_TRUE(reader.ReadMapped(mapped, file.format, path, choices, testing::Roomy, mesh,
                                      reason))
            << reason;  // whole, it reads
        ASSERT_EQ(truncate(path.c_str(), off_t(keep)), 0);
        mesh.Positions.resize(7);  // what the caller held before is cleared too
        EXPECT_FALSE(reader.ReadMapped(mapped, file.format, path, choices, testing::Roomy, mesh,
                                       reason));
        EXPECT_EQ(reason, kCutShort);
        EXPECT_TRUE(mesh.Positions.empty() && mesh.Indices.empty() && mesh.FaceNumbers.empty() &&
                    mesh.FaceColors.empty() && mesh.VertexColors.empty());
      }
    }
  }
  // The reader is whole again for the next file.
  std::ofstream(folder.File("again.stl"), std::ios::binary) << files[0].bytes;
  TTriangleMeshData mesh;
  std::string reason;
  EXPECT_EQ(reader.Read(folder.File("again.stl"), {}, testing::Roomy, mesh, reason),
            ReadOutcome::Read)
      << reason;
  EXPECT_EQ(mesh.Indices.size(), testing::FanTriangles(grid).size() * 3);
}

// The handler a program had before ours: counts what reaches it, and puts
// zero pages over a faulting page so that the read can go on.
std::atomic<int> passedOn{0};
std::atomic<int> passedOnFaults{0};
void EarlierHandler(int, siginfo_t* info, void*) {
  ++passedOn;
  if (info->si_code > 0) {
    ++passedOnFaults;
    const uintptr_t page = reinterpret_cast<uintptr_t>(info->si_addr) & ~uintptr_t(4095);
    mmap(reinterpret_cast<void*>(page), 4096, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED,
         -1, 0);
  }
}

TEST(CutFile, OtherBusErrorsGoToTheHandlerInstalledBefore) {
  testing::ScratchFolder folder;
  struct sigaction earlier {}, saved {}, now {};
  earlier.sa_sigaction = EarlierHandler;
  earlier.sa_flags = SA_SIGINFO;
  sigemptyset(&earlier.sa_mask);
  ASSERT_EQ(sigaction(SIGBUS, &earlier, &saved), 0);
  passedOn = 0;
  passedOnFaults = 0;

  std::ofstream(folder.File("watched.stl"), std::ios::binary) << std::string(3 * 4096, 'w');
  std::ofstream(folder.File("other.bin"), std::ios::binary) << std::string(3 * 4096, 'o');
  {
    MappedFile watched;
    std::string reason;
    ASSERT_TRUE(watched.Map(folder.File("watched.stl"), reason)) << reason;
    // A mapping not watched, cut short and read: the fault is not ours.
    const int file = open(folder.File("other.bin").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(file, 0);
    void* other = mmap(nullptr, 3 * 4096, PROT_READ, MAP_PRIVATE, file, 0);
    close(file);
    ASSERT_NE(other, MAP_FAILED);
    ASSERT_EQ(truncate(folder.File("other.bin").c_str(), 4096), 0);
    const volatile char* bytes = static_cast<const char*>(other);
    EXPECT_EQ(bytes[100], 'o');
    EXPECT_EQ(bytes[2 * 4096], 0);  // zeros from the earlier handler
    EXPECT_EQ(passedOnFaults.load(), 1);
    munmap(other, 3 * 4096);
    // A bus error sent, not met: passed on as well.
    raise(SIGBUS);
    EXPECT_EQ(passedOn.load(), 2);
    EXPECT_FALSE(watched.CutShort());
  }
  // The last mapping let go: the earlier handler is back in place.
  ASSERT_EQ(sigaction(SIGBUS, &saved, &now), 0);
  EXPECT_TRUE((now.sa_flags & SA_SIGINFO) != 0 && now.sa_sigaction == EarlierHandler);
}

}  // namespace
}  // namespace world3d
