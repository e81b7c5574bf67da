// A file mapped read-only with mmap; the kernel is told the whole file is
// wanted, so it reads ahead in large blocks. A file cut short by another
// program while it is mapped is outside what this guards against.
#include "engine/readers/mapped_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace world3d {

TMappedFile::~TMappedFile() { Release(); }

void TMappedFile::Release() {
  if (mapping_ != nullptr) munmap(mapping_, size_);
  mapping_ = nullptr;
  data_ = nullptr;
  size_ = 0;
}

bool TMappedFile::Map(const std::string& APath, std::string& AReason) {
  Release();
  const int file = open(APath.c_str(), O_RDONLY | O_CLOEXEC);
  if (file < 0) {
    AReason = std::strerror(errno);
    return false;
  }
  struct stat status {};
  if (fstat(file, &status) != 0) {
    AReason = std::strerror(errno);
    close(file);
    return false;
  }
  if (!S_ISREG(status.st_mode)) {
    AReason = "it is not a regular file";
    close(file);
    return false;
  }
  const std::size_t size = std::size_t(status.st_size);
  if (size == 0) {
    close(file);
    return true;
  }
  void* mapping = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, file, 0);
  const int mapError = errno;
  close(file);  // the mapping keeps the file
  if (mapping == MAP_FAILED) {
    AReason = std::string("it cannot be mapped: ") + std::strerror(mapError);
    return false;
  }
  madvise(mapping, size, MADV_WILLNEED);
  mapping_ = mapping;
  data_ = static_cast<const char*>(mapping);
  size_ = size;
  return true;
}

}  // namespace world3d
