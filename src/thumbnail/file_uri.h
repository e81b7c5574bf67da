// The input as a file manager names it: a path (the thumbnailer entry's %i)
// or a file:// URI (%u), percent-encoded, which is decoded to a local path.
// Any other scheme, or a file URI naming another host, is not a local file
// and is refused.
//
// Not here: whether the file exists or can be read (the loader says).
#pragma once

#include <string>

namespace world3d {

// True when AInput is written as a URI: SCHEME://... or file:/...
bool LooksLikeUri(const std::string& AInput);

// The local path AInput names. Returns false with the reason (without the
// input itself) in AReason when it is a URI that names no local file or is
// malformed.
bool LocalPathOf(const std::string& AInput, std::string& APath, std::string& AReason);

}  // namespace world3d
