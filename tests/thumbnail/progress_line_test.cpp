// The progress line: redrawn in place, wiped before report text and at the
// end, so the report lines come out whole, each on its own line; and the
// batch reports its progress as jobs end, up to the last one.
#include "thumbnail/progress_line.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "thumbnail/batch_run.h"

namespace world3d {
namespace {

TEST(ProgressLine, IsWipedBeforeReportTextAndAtTheEnd) {
  std::stringbuf terminal;
  {
    ProgressLine progress("prog", 3, &terminal);
    progress.Report() << "before any progress\n";
    progress.Show(1);
    progress.Report() << "cannot load 'b': broken\n";
    progress.Report().flush();
    progress.Show(2);
    progress.Show(3);
  }
  const std::string wipe = "\r\033[K";
  EXPECT_EQ("before any progress\n" + wipe + "prog: 1 of 3 files" + wipe +
                "cannot load 'b': broken\n" + wipe + "prog: 2 of 3 files" + wipe +
                "prog: 3 of 3 files" + wipe,
            terminal.str());
}

TEST(ProgressLine, TheBatchReportsEveryEndedJobUpToTheLast) {
  std::vector<std::size_t> ended;
  std::ostringstream report;
  const auto job = [](std::size_t) { return 0; };
  const auto line = [](std::size_t, const std::string& reason) { return reason; };
  RunInChildProcesses(12, 3, job, line, report, [&](std::size_t n) { ended.push_back(n); });
  ASSERT_FALSE(ended.empty());
  EXPECT_EQ(12u, ended.back());
  for (std::size_t i = 1; i < ended.size(); ++i) EXPECT_LT(ended[i - 1], ended[i]);
}

}  // namespace
}  // namespace world3d
