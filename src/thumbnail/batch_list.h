// A batch's work: the inputs of a list (one a line) and the picture each one
// gets in the output folder, named after the input's file name with ".png"
// added ("parts/gear.stl" gives "OUTDIR/gear.stl.png", so "gear.stl" and
// "gear.obj" do not meet). Two inputs with the same file name would write
// the same picture: the first keeps it, each later one is refused with a
// line naming both, and the batch goes on.
//
// Not here: running the jobs (batch_run.h).
#pragma once

#include <istream>
#include <string>
#include <vector>

#include "thumbnail/thumbnail_options.h"

namespace world3d {

struct BatchItem {
  ThumbnailJob Job;
  std::string Refusal;  // non-empty: the item is not drawn, this line is reported
};

// The lines of AList, each a path or a file:// URI; empty lines are
// skipped and a line's trailing carriage return is dropped, nothing else
// (names may hold spaces).
std::vector<std::string> ReadListLines(std::istream& AList);

// One item per input, in order, its picture in AFolder.
std::vector<BatchItem> PlanBatch(const std::vector<std::string>& AInputs,
                                 const std::string& AFolder);

}  // namespace world3d
