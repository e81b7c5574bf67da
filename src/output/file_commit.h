// Output files written all or nothing: each file goes to a temporary file
// beside its target, is flushed to the disk, and only then renamed over the
// target, so no partial file is ever left under a target's name and a
// failed write leaves no temporary file behind.
//
// It does not encode anything: the callers hand over finished bytes (or,
// for streaming writers, take a temporary file and commit it themselves).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace world3d {

// Opens a new file named after APath in the same folder, with the usual
// permissions (0666 less the umask). Returns the descriptor, or -1 with
// errno set; ATemporary receives the name used.
int CreateTemporaryBeside(const std::string& APath, std::string& ATemporary);

struct FileBytes {
  std::string Path;
  std::span<const uint8_t> Bytes;
};

// Writes every file in AFiles. All temporary files are written and flushed
// first; the renames follow in the given order, so the file listed last
// (the one that names the others) appears last. On failure returns false
// with a one-line AError "cannot write LAST: reason" (LAST is the file
// listed last; when another one failed, the reason begins with its path),
// and removes every temporary file and every target it had already renamed
// into place.
bool CommitFiles(const std::vector<FileBytes>& AFiles, std::string& AError);

}  // namespace world3d
