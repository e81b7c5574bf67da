// All-or-nothing output files through POSIX calls: write, fsync, rename.
#include "output/file_commit.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace world3d {

int CreateTemporaryBeside(const std::string& APath, std::string& ATemporary) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    ATemporary = APath + ".tmp" + std::to_string(getpid()) + "-" + std::to_string(attempt);
    const int fd = open(ATemporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

namespace {

// Writes all of ABytes to a new temporary file beside APath and flushes it
// to the disk. Returns an empty string on success, else the reason; the
// temporary file is then already removed.
std::string WriteTemporary(const std::string& APath, std::span<const uint8_t> ABytes,
                           std::string& ATemporary) {
  const int fd = CreateTemporaryBeside(APath, ATemporary);
  if (fd < 0) return std::strerror(errno);
  std::size_t done = 0;
  std::string reason;
  while (done < ABytes.size()) {
    const ssize_t wrote = write(fd, ABytes.data() + done, ABytes.size() - done);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) {
      reason = wrote < 0 ? std::strerror(errno) : "nothing more could be written";
      break;
    }
    done += std::size_t(wrote);
  }
  if (reason.empty() && fsync(fd) != 0) reason = std::strerror(errno);
  if (close(fd) != 0 && reason.empty()) reason = "the file cannot be closed";
  if (!reason.empty()) unlink(ATemporary.c_str());
  return reason;
}

}  // namespace

bool CommitFiles(const std::vector<FileBytes>& AFiles, std::string& AError) {
  std::vector<std::string> temporaries;
  const auto fail = [&](const std::string& path, const std::string& reason) {
    for (const std::string& temporary : temporaries) unlink(temporary.c_str());
    const std::string& main = AFiles.back().Path;
    AError = "cannot write " + main + ": " + (path == main ? "" : path + ": ") + reason;
    return false;
  };
  if (AFiles.empty()) {
    AError = "cannot write: no file given";
    return false;
  }
  for (const FileBytes& file : AFiles) {
    std::string temporary;
    const std::string reason = WriteTemporary(file.Path, file.Bytes, temporary);
    if (!reason.empty()) return fail(file.Path, reason);
    temporaries.push_back(temporary);
  }
  for (std::size_t i = 0; i < AFiles.size(); ++i) {
    if (std::rename(temporaries[i].c_str(), AFiles[i].Path.c_str()) != 0) {
      const std::string reason = std::strerror(errno);
      // The targets renamed so far belong to this failed set: take them away.
      for (std::size_t done = 0; done < i; ++done) unlink(AFiles[done].Path.c_str());
      temporaries.erase(temporaries.begin(), temporaries.begin() + std::ptrdiff_t(i));
      return fail(AFiles[i].Path, reason);
    }
  }
  return true;
}

}  // namespace world3d
