// A mapped file's byte range watched for the file being cut short while it
// is read. Another program may truncate a file we have mapped; a read of a
// mapped page past the file's new end then raises SIGBUS, which would end
// the process. While any range is watched, a SIGBUS handler is installed:
// a fault inside a watched range is answered by mapping zero pages over the
// rest of that range (one mmap with MAP_FIXED, the one system call the
// handler makes) and noting the range as cut; the faulting read runs again
// and reads zeros, so the parse goes on to its end on whatever thread met
// the fault, and the caller, seeing Cut(), throws the result away.
//
// Why zero pages rather than a jump out of the parse (sigsetjmp and
// siglongjmp per thread): a jump would leave C++ frames without running
// their destructors (the parsers' strings and vectors, the pool's jobs),
// which is undefined behaviour, and would need a recovery point on every
// worker thread. Zeros are just bytes: the parsers already take any bytes
// safely, and nothing they build from them is kept.
//
// Any other SIGBUS (an address outside every watched range, or a signal
// sent by a program) is passed to the handler found when ours was
// installed; a default or ignored disposition becomes the default action,
// as if ours had never been there. When the last range is released, the
// handler found is put back, unless another was installed over ours since
// (that one may pass signals on to ours, which stays valid).
//
// Not here: mapping the file, or a cut the parse never reaches (a file cut
// inside its last page reads zeros without a fault): the caller compares
// the file's size after the parse too (mapped_file.h).
#pragma once

#include <cstddef>
#include <string>

namespace world3d {

class CutFileGuard {
 public:
  CutFileGuard() = default;
  ~CutFileGuard() { Release(); }
  CutFileGuard(const CutFileGuard&) = delete;
  CutFileGuard& operator=(const CutFileGuard&) = delete;

  // Watches [ABegin, ABegin + ABytes), a mapping that starts on a page
  // (the range held before is released). False with the reason when every
  // one of the guard's places is taken (64 files mapped at once).
  bool Watch(const void* ABegin, std::size_t ABytes, std::string& AReason);
  // Stops watching; call before the range is unmapped.
  void Release();
  // True when a read in the range met the file's end since Watch.
  bool Cut() const;

 private:
  int slot_ = -1;
};

}  // namespace world3d
