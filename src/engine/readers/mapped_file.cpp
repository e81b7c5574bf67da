// A file mapped read-only with mmap; the kernel is told the whole file is
// wanted, so it reads ahead in large blocks. A file cut short by another
// program while it is mapped is caught two ways: a read past its new end
// faults, and the guard (cut_file_guard.h) turns the fault into zeros and a
// note; a cut inside the last page faults nowhere (the kernel gives zeros
// past the end of a page it holds), so the file's size is compared after
// the parse too, through the descriptor kept open. Either way the caller
// throws the parse away. A file rewritten in place, same size, while it is
// read is not detected.
#include "engine/readers/mapped_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

namespace world3d {

MappedFile::~MappedFile() { Release(); }

void MappedFile::Release() {
  guard_.Release();  // before the range can be mapped by anything else
  if (mapping_ != nullptr) munmap(mapping_, size_);
  if (file_ >= 0) close(file_);
  mapping_ = nullptr;
  data_ = nullptr;
  size_ = 0;
  file_ = -1;
}

bool MappedFile::CutShort() const {
  if (mapping_ == nullptr) return false;
  if (guard_.Cut()) return true;
  struct stat status {};
  return fstat(file_, &status) == 0 && uint64_t(status.st_size) < size_;
}

bool MappedFile::Map(const std::string& APath, std::string& AReason) {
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
  if (mapping == MAP_FAILED) {
    AReason = std::string("it cannot be mapped: ") + std::strerror(errno);
    close(file);
    return false;
  }
  mapping_ = mapping;
  data_ = static_cast<const char*>(mapping);
  size_ = size;
  file_ = file;
  if (!guard_.Watch(mapping, size, AReason)) {
    Release();
    return false;
  }
  madvise(mapping, size, MADV_WILLNEED);
  return true;
}

}  // namespace world3d
